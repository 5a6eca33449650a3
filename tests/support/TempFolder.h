// Test helper: a fresh folder under the system's temporary folder, removed with everything in it
// at the end of a test. A folder that cannot be made fails the test (nothing is written to the
// temporary folder itself then).
//
// Tests whose children act as the user nobody (when the tests run as root) ask for a folder
// that user can reach. A private temporary folder (TMPDIR of mode 0700, as pam_tmpdir sets it)
// cannot be one: such a folder is then made in the first of /tmp, /var/tmp and /dev/shm that
// every user may pass through, and where there is none, NobodyReaches() says so and the test
// skips what needs it.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempFolder {
public:
    enum class Reach { TestUser, Nobody };

    explicit TempFolder(Reach reach = Reach::TestUser)
    {
        std::error_code error;
        const std::filesystem::path system = std::filesystem::temp_directory_path(error);
        std::string tried;
        // Without root the children that act as nobody run as the test's user: any folder does.
        if (reach == Reach::Nobody && geteuid() == 0) {
            for (const std::filesystem::path& base :
                 {system, std::filesystem::path("/tmp"), std::filesystem::path("/var/tmp"),
                  std::filesystem::path("/dev/shm")})
                if (EveryUserPasses(base) && Make(base, tried)) {
                    chmod(folder.c_str(), 0755);
                    return;
                }
        }
        nobodyReaches = geteuid() != 0;
        if (!Make(system, tried)) {
            ADD_FAILURE() << "no temporary folder from" << tried;
            nobodyReaches = false;
        }
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder itself, without a trailing '/'.
    const std::string& Folder() const { return folder; }
    // A native path inside the folder (name uses '/'); under a folder that cannot exist when
    // none could be made.
    std::string PathOf(const std::string& name) const
    {
        return (folder.empty() ? std::string("/nonexistent-qvtest") : folder) + "/" + name;
    }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path());
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }

    // Whether the children that act as nobody can reach the folder: always without root (they
    // run as the test's user then), as root only for a folder made for Reach::Nobody where one
    // could be.
    bool NobodyReaches() const { return nobodyReaches; }

    // Whether every user may pass through the folder at `path` and all the folders above it.
    static bool EveryUserPasses(const std::filesystem::path& path)
    {
        std::error_code error;
        std::filesystem::path at = std::filesystem::canonical(path, error);
        if (error)
            return false;
        for (;; at = at.parent_path()) {
            struct stat info;
            if (stat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !(info.st_mode & S_IXOTH))
                return false;
            if (at == at.root_path())
                return true;
        }
    }

private:
    // A fresh folder in `base`; false, with its pattern added to `tried`, when none can be made.
    bool Make(const std::filesystem::path& base, std::string& tried)
    {
        std::string pattern = (base / "qvtest-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        if (!mkdtemp(name.data())) {
            tried += " " + pattern;
            return false;
        }
        folder = name.data();
        return true;
    }

    std::string folder;
    bool nobodyReaches = true;
};
