// LoadLibraryA on files that are no complete library: a built plug-in cut short at lengths
// inside each part its headers place in the file (an interrupted copy), a file of text and a
// folder are refused with ERROR_BAD_EXE_FORMAT before anything maps them, and a missing file
// gives ERROR_MOD_NOT_FOUND.
#include "support/TempFolder.h"

#include "plat/error.h"
#include "plat/library.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const PLUGIN = QV_TEST_DIR "/qvrelocplugin.so";

struct tCut {
    std::string where;
    size_t length;
};

// Lengths that end inside the file header, the segment table, each loaded segment, the
// section header table, and one byte short of the whole.
std::vector<tCut> CutsOf(const std::string& bytes)
{
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<tCut> cuts = {{"empty", 0},
                              {"inside the magic", 3},
                              {"inside the file header", sizeof header - 1},
                              {"inside the segment table", header.e_phoff + header.e_phnum * header.e_phentsize - 1}};
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + size_t(i) * header.e_phentsize, sizeof segment);
        if (segment.p_type == PT_LOAD && segment.p_filesz > 1) {
            cuts.push_back({"inside loaded segment " + std::to_string(i), segment.p_offset + segment.p_filesz / 2});
            cuts.push_back({"at the end of loaded segment " + std::to_string(i) + " less one",
                            segment.p_offset + segment.p_filesz - 1});
        }
    }
    cuts.push_back({"inside the section header table", header.e_shoff + header.e_shentsize + 1});
    cuts.push_back({"one byte short", bytes.size() - 1});
    return cuts;
}

}  // namespace

TEST(LibraryFile, APluginCutShortAnywhereIsRefusedAsABadFormatAndTheWholeOneLoads)
{
    TempFolder folder;
    std::filesystem::copy_file(PLUGIN, folder.PathOf("whole.so"));
    const std::string bytes = folder.Read("whole.so");
    ASSERT_GT(bytes.size(), sizeof(ElfW(Ehdr)));

    for (const tCut& cut : CutsOf(bytes)) {
        SCOPED_TRACE(cut.where + ", " + std::to_string(cut.length) + " of " + std::to_string(bytes.size()) + " bytes");
        ASSERT_LT(cut.length, bytes.size());
        std::string name = "cut" + std::to_string(cut.length) + ".so";
        folder.Write(name, bytes.substr(0, cut.length));
        HMODULE library = LoadLibraryA(folder.PathOf(name).c_str());
        EXPECT_EQ(nullptr, library);
        EXPECT_EQ(DWORD(ERROR_BAD_EXE_FORMAT), GetLastError());
        if (library)
            FreeLibrary(library);
    }

    HMODULE whole = LoadLibraryA(folder.PathOf("whole.dll").c_str());
    ASSERT_NE(nullptr, whole);
    EXPECT_NE(nullptr, GetProcAddress(whole, "GetInterface"));
    FreeLibrary(whole);
}

TEST(LibraryFile, TextAFolderOrNothingUnderTheNameIsNoLibrary)
{
    TempFolder folder;
    folder.Write("text.so", "not a library\n");
    std::filesystem::create_directory(folder.PathOf("folder.so"));
    struct Case {
        const char* name;
        DWORD error;
    } cases[] = {
        {"text.dll", ERROR_BAD_EXE_FORMAT},
        {"folder.dll", ERROR_BAD_EXE_FORMAT},
        {"missing.dll", ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, LoadLibraryA(folder.PathOf(c.name).c_str()));
        EXPECT_EQ(c.error, GetLastError());
    }
}
