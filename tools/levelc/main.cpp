// pimble-levelc: compiles level text maps into level files, or prints a level file as a map.
//   pimble-levelc <map.txt> <stage.lev> [<map.txt> <stage.lev> ...]
//   pimble-levelc --dump <stage.lev>
#include "LevelText.h"
#include "WholeFile.h"

#include "io/FileStream.h"
#include "io/MemoryStream.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: pimble-levelc <map.txt> <stage.lev> [<map.txt> <stage.lev> ...]\n"
                 "       pimble-levelc --dump <stage.lev>\n");
    return 2;
}

// Prints a level file as map text on stdout; returns 1 with no output when the file cannot be
// opened or loaded.
int Dump(const char* path)
{
    QV::IO::FileStream in;
    CLevel level;
    if (!in.Open(path, STREAM_READ) || !level.Load(in)) {
        std::fprintf(stderr, "pimble-levelc: %s is not a level file\n", path);
        return 1;
    }
    std::fputs(DumpLevelText(level).c_str(), stdout);
    return 0;
}

int Compile(const char* source, const char* target)
{
    // Read in binary so the text reaches the compiler byte for byte; Lines drops any '\r'.
    std::ifstream file(source, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "pimble-levelc: cannot read %s\n", source);
        return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();
    CLevel level;
    LevelTextResult result = CompileLevelText(text.str(), level);
    // Warnings and errors are printed with the source path; warnings alone do not fail the
    // compile.
    for (const std::string& warning : result.warnings)
        std::fprintf(stderr, "%s: warning: %s\n", source, warning.c_str());
    for (const std::string& error : result.errors)
        std::fprintf(stderr, "%s: %s\n", source, error.c_str());
    // Nothing is written on failure, so an existing target file is left as it was.
    if (!result.ok)
        return 1;

    MemoryStream bytes;
    bytes.Open(2);
    level.Save(bytes);
    ByteBuffer content = bytes.GetBuffer();
    // The target is replaced only once the whole level is written.
    if (!WriteWholeFile(target, content.Data(), content.Size())) {
        std::fprintf(stderr, "pimble-levelc: cannot write %s\n", target);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--dump")
        return Dump(argv[2]);
    // Source and target pairs need an odd argc; a first argument starting with '-' is refused so a
    // mistyped option is not read as a map file.
    if (argc < 3 || argc % 2 == 0 || argv[1][0] == '-')
        return Usage();
    int failed = 0;
    // Each pair compiles even after an earlier one failed; OR-ing the 0 or 1 results exits 1 if
    // any failed.
    for (int i = 1; i + 1 < argc; i += 2)
        failed |= Compile(argv[i], argv[i + 1]);
    return failed;
}
