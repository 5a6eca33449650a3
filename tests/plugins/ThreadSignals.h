// Test helper: which threads of this process could take SIGINT or SIGTERM, read from /proc.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

// The threads other than the main one that leave SIGINT or SIGTERM unblocked.
inline std::set<pid_t> ThreadsTakingTermination()
{
    std::set<pid_t> taking;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return taking;
    const unsigned long long both = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
    while (dirent* entry = readdir(tasks)) {
        pid_t thread = pid_t(std::atoi(entry->d_name));
        if (thread <= 0 || thread == getpid())
            continue;
        std::string path = "/proc/self/task/" + std::string(entry->d_name) + "/status";
        FILE* status = std::fopen(path.c_str(), "r");
        if (!status)
            continue;  // ended meanwhile
        char line[256];
        unsigned long long blocked = 0;
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "SigBlk: %llx", &blocked) == 1)
                break;
        std::fclose(status);
        if ((blocked & both) != both)
            taking.insert(thread);
    }
    closedir(tasks);
    return taking;
}

// How many threads the process has.
inline size_t ThreadCount()
{
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}
