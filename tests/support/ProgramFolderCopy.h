// A copy of the program folder for tests that run or move it. Tests running at the same time
// make and remove scratch files there, so entries that vanish during the walk are passed
// over and the tests' own scratch folders ("qvtest-*") are left out.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

enum tProgramEntry { PROGRAM_ENTRY_SKIP, PROGRAM_ENTRY_COPY, PROGRAM_ENTRY_LINK };

// Copies `from` into `to`; `choose` decides for each file by its path relative to `from`.
// False when a file that still exists could not be copied or linked.
inline bool CopyProgramFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                              const std::function<tProgramEntry(const std::filesystem::path&)>& choose)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(to, error);
    fs::recursive_directory_iterator walk(from, fs::directory_options::skip_permission_denied, error);
    bool complete = !error;
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::path relative = walk->path().lexically_relative(from);
        // Never descend into a scratch folder or one that is gone: it may vanish before it is
        // opened, which would end the walk.
        if (relative.begin()->string().rfind("qvtest-", 0) == 0) {
            walk.disable_recursion_pending();
            continue;
        }
        std::error_code vanished;
        fs::file_status status = walk->symlink_status(vanished);
        if (vanished) {
            walk.disable_recursion_pending();
            continue;
        }
        if (fs::is_directory(status)) {
            fs::create_directories(to / relative, error);
            continue;
        }
        tProgramEntry how = choose(relative);
        if (how == PROGRAM_ENTRY_SKIP)
            continue;
        std::error_code failed;
        fs::create_directories((to / relative).parent_path(), failed);
        if (how == PROGRAM_ENTRY_COPY)
            fs::copy_file(walk->path(), to / relative, fs::copy_options::overwrite_existing, failed);
        else
            fs::create_symlink(walk->path(), to / relative, failed);
        if (failed && fs::exists(walk->path()))
            complete = false;
    }
    return complete && !error;
}
