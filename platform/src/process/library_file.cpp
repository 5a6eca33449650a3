// Library files checked before the loader maps them. The loader maps each segment at the size
// its header gives; a file cut short (an interrupted copy) is then mapped past its end, and the
// first touch of a missing page ends the process with SIGBUS, or the library runs with parts
// missing. So the headers are read within the file's bounds, and the file must reach the end
// of everything they place in it. Only a regular file is opened at all: a named pipe in a
// library's place would hold the open until a writer comes, and a device may act on an open.
#include "process/library_model.h"

#include "files/replacement.h"

#include "plat/error.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plat {

namespace {

typedef ElfW(Ehdr) FileHeader;
typedef ElfW(Phdr) SegmentHeader;
typedef ElfW(Shdr) SectionHeader;

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const unsigned char NATIVE_DATA = ELFDATA2LSB;
#else
const unsigned char NATIVE_DATA = ELFDATA2MSB;
#endif
const unsigned char NATIVE_CLASS = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// True when `count` records of `size` bytes from `offset` lie within a file of `fileSize`.
bool Within(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize)
{
    if (offset > fileSize)
        return false;
    uint64_t room = fileSize - offset;
    return size == 0 || count <= room / size;
}

// Exactly `size` bytes at `offset`; false when the file ends first.
bool ReadAt(int file, uint64_t offset, void* into, size_t size)
{
    char* at = static_cast<char*>(into);
    while (size > 0) {
        ssize_t got = pread(file, at, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        offset += uint64_t(got);
        size -= size_t(got);
    }
    return true;
}

// The records of one header table, read after its extent was found to lie within the file.
template <typename Record>
bool ReadTable(int file, uint64_t offset, uint64_t count, uint64_t fileSize, std::vector<Record>& out)
{
    if (!Within(offset, count, sizeof(Record), fileSize))
        return false;
    out.resize(size_t(count));
    return ReadAt(file, offset, out.data(), out.size() * sizeof(Record));
}

bool IsComplete(int file, uint64_t fileSize)
{
    FileHeader header;
    if (fileSize < sizeof header || !ReadAt(file, 0, &header, sizeof header))
        return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != NATIVE_CLASS ||
        header.e_ident[EI_DATA] != NATIVE_DATA || header.e_type != ET_DYN)
        return false;

    // Counts too large for their fields are kept in the first section header.
    uint64_t segmentCount = header.e_phnum;
    uint64_t sectionCount = header.e_shnum;
    if (header.e_shoff != 0) {
        if (header.e_shentsize != sizeof(SectionHeader))
            return false;
        SectionHeader first;
        if (!Within(header.e_shoff, 1, sizeof first, fileSize) || !ReadAt(file, header.e_shoff, &first, sizeof first))
            return false;
        if (sectionCount == 0)
            sectionCount = first.sh_size;
        if (segmentCount == PN_XNUM)
            segmentCount = first.sh_info;
    }

    if (segmentCount > 0 && header.e_phentsize != sizeof(SegmentHeader))
        return false;
    std::vector<SegmentHeader> segments;
    if (!ReadTable(file, header.e_phoff, segmentCount, fileSize, segments))
        return false;
    for (const SegmentHeader& segment : segments)
        if (!Within(segment.p_offset, segment.p_filesz, 1, fileSize))
            return false;

    std::vector<SectionHeader> sections;
    if (header.e_shoff != 0 && !ReadTable(file, header.e_shoff, sectionCount, fileSize, sections))
        return false;
    for (const SectionHeader& section : sections)
        if (section.sh_type != SHT_NOBITS && !Within(section.sh_offset, section.sh_size, 1, fileSize))
            return false;
    return true;
}

// The verdict on what is not a regular file.
tLibraryFile OtherKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return LIBRARY_FILE_FOLDER;
    if (S_ISFIFO(mode))
        return LIBRARY_FILE_PIPE;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return LIBRARY_FILE_DEVICE;
    if (S_ISSOCK(mode))
        return LIBRARY_FILE_SOCKET;
    return LIBRARY_FILE_DAMAGED;
}

}  // namespace

tLibraryFile CheckLibraryFile(const std::string& path)
{
    // The kind is learnt before the file is opened, and only a regular file is opened.
    struct stat status;
    DWORD error = ERROR_SUCCESS;
    int file = OpenRegularFile(path, O_RDONLY, status, error);
    if (file < 0) {
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return LIBRARY_FILE_MISSING;
        case ERROR_CANT_RESOLVE_FILENAME: return LIBRARY_FILE_LINK_LOOP;
        case ERROR_DIRECTORY_NOT_SUPPORTED:
        case ERROR_BAD_FILE_TYPE: return OtherKind(status.st_mode);
        default: return LIBRARY_FILE_UNREADABLE;
        }
    }
    tLibraryFile verdict = IsComplete(file, uint64_t(status.st_size)) ? LIBRARY_FILE_COMPLETE : LIBRARY_FILE_DAMAGED;
    close(file);
    return verdict;
}

const char* OtherKindOfFile(tLibraryFile file)
{
    switch (file) {
    case LIBRARY_FILE_FOLDER: return "a folder";
    case LIBRARY_FILE_PIPE: return "a named pipe";
    case LIBRARY_FILE_DEVICE: return "a device";
    case LIBRARY_FILE_SOCKET: return "a socket";
    case LIBRARY_FILE_LINK_LOOP: return "a loop of symbolic links";
    default: return nullptr;
    }
}

}  // namespace plat
