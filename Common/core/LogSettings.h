// Process-wide settings of the three log channels: which are enabled, and a line prefix.
#pragma once

#include <cstdint>
#include <string>

enum eLogChannel : uint32_t {
    LOG_CHANNEL_WARNING = 1,
    LOG_CHANNEL_ERROR = 2,
    LOG_CHANNEL_LOG = 8,
};

struct LogSettings {
    uint32_t mask = LOG_CHANNEL_WARNING | LOG_CHANNEL_ERROR | LOG_CHANNEL_LOG;
    std::string prefix;

    // Never destroyed: destructors of other statics still log at exit.
    static LogSettings* Instance();
};
