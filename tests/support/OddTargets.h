// Test helper: the odd things a save may find in its file's place (named pipes, a device,
// folders, links to them and loops of them, files the writer may not write), each made in a
// folder that the user nobody may write into, and the checks that a save left each as it was
// or wrote through it as it should. Devices are private nodes made in the folder (as root), so
// that a faulty save can never replace the machine's /dev/null.
#pragma once

#include "support/ChildProcess.h"

#include "plat/error.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

enum class OddKind {
    Regular,
    ReadOnly,
    OthersFile,
    LinkToFile,
    Fifo,
    LinkToFifo,
    LinkToDevice,
    Folder,
    DanglingLink,
    LinkLoop
};

struct OddTarget {
    const char* what;
    OddKind kind;
    DWORD asRoot;    // the error of a save by the superuser; ERROR_SUCCESS: it saves
    DWORD asNobody;  // the same for the user nobody
};

// Every kind, and what a save of each gets.
const OddTarget kOddTargets[] = {
    {"a regular file", OddKind::Regular, ERROR_SUCCESS, ERROR_SUCCESS},
    {"a file of mode 0444", OddKind::ReadOnly, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
    {"a file of root's, mode 0644", OddKind::OthersFile, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
    {"a link to a regular file", OddKind::LinkToFile, ERROR_SUCCESS, ERROR_SUCCESS},
    {"a named pipe", OddKind::Fifo, ERROR_BAD_FILE_TYPE, ERROR_BAD_FILE_TYPE},
    {"a link to a named pipe", OddKind::LinkToFifo, ERROR_BAD_FILE_TYPE, ERROR_BAD_FILE_TYPE},
    {"a link to a null device", OddKind::LinkToDevice, ERROR_BAD_FILE_TYPE, ERROR_BAD_FILE_TYPE},
    {"a folder", OddKind::Folder, ERROR_DIRECTORY_NOT_SUPPORTED, ERROR_DIRECTORY_NOT_SUPPORTED},
    {"a link that names nothing", OddKind::DanglingLink, ERROR_SUCCESS, ERROR_SUCCESS},
    {"a loop of links", OddKind::LinkLoop, ERROR_CANT_RESOLVE_FILENAME, ERROR_CANT_RESOLVE_FILENAME},
};

// One odd target at folder/name, with what it was made of to compare with afterwards.
class OddTargetPlace {
public:
    // Makes `kind` at folder/name; a file holds `content` and belongs to `owner` (the user who
    // saves) unless the kind says otherwise. The folder is opened to everyone, so that any user
    // may replace what is in it. False when the kind cannot be made here (a device node needs
    // root: tests then link to the system's /dev/null instead, which nobody but root could
    // replace).
    OddTargetPlace(const std::string& folder, const std::string& name, OddKind kind, const std::string& content,
                   uid_t owner)
        : folder(folder), path(folder + "/" + name), kind(kind), content(content)
    {
        chmod(folder.c_str(), 0777);
        device = folder + "/null";
        made = Make(owner);
    }
    ~OddTargetPlace()
    {
        if (watch >= 0)
            close(watch);
    }
    OddTargetPlace(const OddTargetPlace&) = delete;
    OddTargetPlace& operator=(const OddTargetPlace&) = delete;

    bool Made() const { return made; }
    const std::string& Path() const { return path; }
    // Where a save through the path writes: the file a link names, else the path.
    std::string SavedFile() const
    {
        return kind == OddKind::DanglingLink ? folder + "/made.bin"
               : kind == OddKind::LinkToFile ? folder + "/real.bin"
                                             : path;
    }

    // Starts noting every open of the pipe or the device, to be called before the save: a save
    // may learn what they are, but must not open them for reading or writing.
    void WatchOpens()
    {
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(watch, (folder + "/pipe").c_str(), IN_OPEN);
        if (device != "/dev/null")  // the system's is opened by everyone all the time
            inotify_add_watch(watch, device.c_str(), IN_OPEN);
        if (kind == OddKind::Fifo)
            inotify_add_watch(watch, path.c_str(), IN_OPEN);
    }

    // The place is as it was made: the refused save replaced, opened and left nothing.
    void ExpectUntouched(const std::string& what) const
    {
        struct stat info = {};
        switch (kind) {
        case OddKind::Regular:
        case OddKind::ReadOnly:
        case OddKind::OthersFile:
            ASSERT_EQ(lstat(path.c_str(), &info), 0) << what;
            EXPECT_TRUE(S_ISREG(info.st_mode)) << what;
            EXPECT_EQ(info.st_mode & 07777, mode) << what;
            EXPECT_EQ(info.st_uid, owner) << what;
            EXPECT_EQ(Read(path), content) << what;
            break;
        case OddKind::LinkToFile:
            EXPECT_EQ(LinkText(path), "real.bin") << what;
            EXPECT_EQ(Read(SavedFile()), content) << what;
            break;
        case OddKind::Fifo:
            ASSERT_EQ(lstat(path.c_str(), &info), 0) << what;
            EXPECT_TRUE(S_ISFIFO(info.st_mode)) << what;
            break;
        case OddKind::LinkToFifo:
            EXPECT_EQ(LinkText(path), "pipe") << what;
            ASSERT_EQ(lstat((folder + "/pipe").c_str(), &info), 0) << what;
            EXPECT_TRUE(S_ISFIFO(info.st_mode)) << what;
            break;
        case OddKind::LinkToDevice:
            EXPECT_EQ(LinkText(path), device) << what;
            ASSERT_EQ(lstat(device.c_str(), &info), 0) << what;
            EXPECT_TRUE(S_ISCHR(info.st_mode)) << what;
            EXPECT_EQ(info.st_rdev, makedev(1, 3)) << what;
            break;
        case OddKind::Folder:
            EXPECT_TRUE(std::filesystem::is_directory(path)) << what;
            EXPECT_EQ(Read(path + "/inside"), content) << what;
            break;
        case OddKind::DanglingLink:
            EXPECT_EQ(LinkText(path), "made.bin") << what;
            EXPECT_FALSE(std::filesystem::exists(folder + "/made.bin")) << what;
            break;
        case OddKind::LinkLoop:
            EXPECT_EQ(LinkText(path), "loop") << what;
            EXPECT_EQ(LinkText(folder + "/loop"), path) << what;
            break;
        }
        ExpectNothingElse(what);
    }

    // A save went through: the file it writes is a regular file with the old one's mode and
    // owner, and the links are as they were. What it holds is the caller's to check.
    void ExpectSaved(const std::string& what) const
    {
        struct stat info = {};
        ASSERT_EQ(lstat(SavedFile().c_str(), &info), 0) << what;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << what;
        if (kind == OddKind::DanglingLink || kind == OddKind::LinkToFile) {
            EXPECT_EQ(LinkText(path), kind == OddKind::DanglingLink ? "made.bin" : "real.bin") << what;
        }
        if (kind != OddKind::DanglingLink) {
            EXPECT_EQ(info.st_mode & 07777, mode) << what;
            EXPECT_EQ(info.st_uid, owner) << what;
        }
        ExpectNothingElse(what);
    }

    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    bool Make(uid_t saver)
    {
        const std::string pipe = folder + "/pipe";
        owner = saver;
        switch (kind) {
        case OddKind::Regular: return MakeFile(path, 0644, saver);
        case OddKind::ReadOnly: return MakeFile(path, 0444, saver);
        case OddKind::OthersFile: owner = 0; return geteuid() == 0 && MakeFile(path, 0644, 0);
        case OddKind::LinkToFile:
            return MakeFile(folder + "/real.bin", 0640, saver) && symlink("real.bin", path.c_str()) == 0;
        case OddKind::Fifo: return mkfifo(path.c_str(), 0666) == 0;
        case OddKind::LinkToFifo: return mkfifo(pipe.c_str(), 0666) == 0 && symlink("pipe", path.c_str()) == 0;
        case OddKind::LinkToDevice:
            if (geteuid() != 0 || mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                device = "/dev/null";
            return symlink(device.c_str(), path.c_str()) == 0;
        case OddKind::Folder: return mkdir(path.c_str(), 0777) == 0 && MakeFile(path + "/inside", 0644, saver);
        case OddKind::DanglingLink: return symlink("made.bin", path.c_str()) == 0;
        case OddKind::LinkLoop:
            return symlink(path.c_str(), (folder + "/loop").c_str()) == 0 && symlink("loop", path.c_str()) == 0;
        }
        return false;
    }

    bool MakeFile(const std::string& file, mode_t fileMode, uid_t fileOwner)
    {
        std::ofstream(file, std::ios::binary) << content;
        mode = fileMode;
        return chown(file.c_str(), fileOwner, fileOwner == 0 ? 0 : fileOwner) == 0 &&
               chmod(file.c_str(), fileMode) == 0;
    }

    static std::string LinkText(const std::string& link)
    {
        std::error_code error;
        return std::filesystem::read_symlink(link, error).string();
    }

    // No temporary file stays, and nothing opened the pipe or the device.
    void ExpectNothingElse(const std::string& what) const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos)
                << what << ": " << entry.path().filename();
        if (watch >= 0) {
            alignas(inotify_event) char events[4096];
            const ssize_t length = read(watch, events, sizeof events);
            bool opened = false;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                opened = opened || (event->mask & IN_OPEN);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
            EXPECT_FALSE(opened) << what << ": something opened the pipe or the device";
        }
        struct stat system = {};
        EXPECT_TRUE(stat("/dev/null", &system) == 0 && S_ISCHR(system.st_mode));
    }

    std::string folder;
    std::string path;
    std::string device;
    OddKind kind;
    std::string content;
    mode_t mode = 0;
    uid_t owner = 0;
    bool made = false;
    int watch = -1;
};
