// tGameEvent: what the level reports to whoever plays it (the play state), delivered at once
// through the level's event channel.
#pragma once

#include "core/Delegate.h"

#include <cstdint>

enum { GAME_EVENT_CAUGHT = 1, GAME_EVENT_POINTS = 2 };

struct tGameEvent {
    int32_t type = 0;
    int32_t player = 0;  // player index, 1 to 4
    int32_t value = 0;   // points of a GAME_EVENT_POINTS
    int32_t spare[2] = {0, 0};
};

typedef CDelegate<void(const tGameEvent&)> GameEventChannel;

inline void SendGameEvent(const GameEventChannel& channel, int32_t type, int32_t player, int32_t value)
{
    tGameEvent event;
    event.type = type;
    event.player = player;
    event.value = value;
    channel.Invoke(event);
}
