/*
 * Helpers shared by the image-file tests: whole-file byte reads and writes, little-endian field
 * access, a builder for the 14-byte engine header, and a bridge to ImageMagick's convert.
 * WriteWithImageMagick turns a MakePattern picture into a file through a raw RGBA side file.
 * DecodeWithImageMagick reads any file back as a PAM and expands it to RGBA, and SamePixels
 * compares that against an ImageData. Every convert run goes through RunConvert, which finds the
 * program with ConvertProgram and captures its output in a temporary log file.
 */
#include "Grafik/ImageFiles.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

// The process environment, handed unchanged to posix_spawn so convert sees the same variables as
// the tests.
extern char** environ;

namespace imagefiles {

// A missing or unreadable file yields an empty vector, because the stream opens nothing and the
// iterator range is empty at once; the loader tests rely on this to show that a file was never
// written.
Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // trunc makes a shorter write replace an older file at the same path instead of overlaying it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// bytes.at throws std::out_of_range when fewer than four bytes follow offset, so short files fail
// loudly instead of reading past the vector.
uint32_t U32At(const Bytes& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes.at(offset)) | static_cast<uint32_t>(bytes.at(offset + 1)) << 8 |
           static_cast<uint32_t>(bytes.at(offset + 2)) << 16 | static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
}

uint16_t U16At(const Bytes& bytes, size_t offset)
{
    // Low byte first, so bytes {0x34, 0x12} give 0x1234. The bytes promote to int before the
    // shift, and the cast keeps the low 16 bits.
    return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

// Writes the lowest byte first, so 0x11223344 becomes 44 33 22 11; the vector must already hold
// offset + 4 bytes, or at() throws.
void PutU32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

void PutU16(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

Bytes ZmtHeader(uint8_t kind, uint8_t depth, uint16_t width, uint16_t height, uint32_t transparent)
{
    // Layout by offset: 0 kind, 1 depth, 2 to 5 the value 1, 6 to 7 width, 8 to 9 height, 10 to 13
    // the transparent colour, which fills exactly the 14 bytes allocated.
    Bytes file(14, 0);
    file[0] = kind;
    file[1] = depth;
    PutU32(file, 2, 1);
    PutU16(file, 6, width);
    PutU16(file, 8, height);
    PutU32(file, 10, transparent);
    return file;
}

std::string ConvertProgram()
{
    // /usr/bin first: the Debian package's program, ahead of any wrapper earlier on PATH.
    for (const char* candidate : {"/usr/bin/convert", "/usr/bin/convert-im6.q16", "/usr/local/bin/convert"}) {
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    return "";
}

bool RunConvert(const std::vector<std::string>& arguments, std::string* messages)
{
    std::string program = ConvertProgram();
    if (program.empty()) {
        if (messages)
            *messages = "ImageMagick's convert is missing (Debian package imagemagick)";
        return false;
    }
    // argv borrows the strings' buffers, so program and arguments must outlive the spawn. Element
    // 0 is the program path, and the list ends with the null pointer that posix_spawn requires.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    char logName[] = "/tmp/qvgrafik-convert-XXXXXX";
    // mkstemp fills in the X's and opens the file. When it fails, logFile is negative, no
    // redirection is added, and convert's output goes to the test's own streams.
    int logFile = mkstemp(logName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (logFile >= 0) {
        // Both stdout and stderr land in the one log, so messages holds everything convert
        // printed, in order.
        posix_spawn_file_actions_adddup2(&actions, logFile, 1);
        posix_spawn_file_actions_adddup2(&actions, logFile, 2);
    }
    pid_t child = 0;
    int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // status stays -1 if the spawn fails. The return below tests started first, so status is only
    // decoded after a successful wait.
    int status = -1;
    if (started == 0)
        waitpid(child, &status, 0);
    if (logFile >= 0)
        close(logFile);
    if (messages) {
        Bytes text = ReadBytes(logName);
        *messages = std::string(text.begin(), text.end());
    }
    unlink(logName);
    return started == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Bytes MakePattern(int width, int height, int colours)
{
    static const uint8_t kColours[][3] = {
        {0, 0, 0},      {255, 255, 255}, {200, 16, 40},   {16, 160, 72},  {40, 56, 232}, {248, 208, 24},
        {120, 24, 168}, {8, 200, 216},   {136, 136, 136}, {248, 120, 16}, {64, 64, 64},  {176, 232, 152},
        {96, 40, 16},   {232, 152, 200}, {24, 88, 120},   {192, 192, 48},
    };
    Bytes rgba;
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs of three across each row, shifted from row to row.
            int index = ((x / 3) + y) % colours;
            uint8_t r, g, b;
            // Up to 16 colours come from the 16-entry table. Larger counts are computed so that
            // any count works, with index * 37 and the other products wrapping modulo 256 through
            // the casts.
            if (colours <= 16) {
                r = kColours[index][0];
                g = kColours[index][1];
                b = kColours[index][2];
            } else {
                r = static_cast<uint8_t>(index * 37);
                g = static_cast<uint8_t>(index * 11 + 90);
                b = static_cast<uint8_t>(255 - index * 5);
            }
            rgba.push_back(r);
            rgba.push_back(g);
            rgba.push_back(b);
            // Alpha falls from 255 at the left edge to 128 at the right edge. For width 6, x = 5
            // gives 255 - 255 / 2 = 128. A one-pixel row divides by 1 and stays at 255.
            rgba.push_back(static_cast<uint8_t>(255 - (x * 255) / (width > 1 ? width - 1 : 1) / 2));
        }
    }
    return rgba;
}

void WriteWithImageMagick(const Bytes& rgba, int width, int height, const std::vector<std::string>& options,
                          const std::string& coder, const std::string& path)
{
    // convert reads the rgba: coder from a file, so the pixels go to a side file beside the
    // target. The -size and -depth arguments tell it how to cut that headerless data.
    std::string raw = path + ".rgba";
    WriteBytes(raw, rgba);
    std::vector<std::string> arguments = {"-size", std::to_string(width) + "x" + std::to_string(height), "-depth", "8",
                                          "rgba:" + raw};
    // The options follow the input, so they act on the loaded picture before the coder prefix,
    // such as bmp3:, chooses the output format.
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(coder + path);
    std::string messages;
    // ASSERT_TRUE returns from this function on failure, which is why the function returns void;
    // convert's output becomes the failure message.
    ASSERT_TRUE(RunConvert(arguments, &messages)) << messages;
    std::remove(raw.c_str());
}

Decoded DecodeWithImageMagick(const std::string& path)
{
    Decoded decoded;
    std::string out = path + ".pam";
    std::string messages;
    // ImageMagick records a file's row order as an orientation; -auto-orient applies it.
    if (!RunConvert({path, "-auto-orient", "-depth", "8", "pam:" + out}, &messages)) {
        ADD_FAILURE() << "ImageMagick cannot read " << path << ": " << messages;
        return decoded;
    }
    Bytes pam = ReadBytes(out);
    std::remove(out.c_str());
    std::string text(pam.begin(), pam.end());
    // The header is text up to ENDHDR and its newline, seven bytes in all, and the pixel data
    // begins right after it.
    size_t end = text.find("ENDHDR\n");
    if (end == std::string::npos) {
        ADD_FAILURE() << "no PAM header";
        return decoded;
    }
    std::istringstream header(text.substr(0, end));
    std::string key;
    int depth = 0, maxValue = 0;
    // Words other than the four wanted keys, such as the leading P7 and the TUPLTYPE line, are
    // read as keys and skipped.
    while (header >> key) {
        if (key == "WIDTH")
            header >> decoded.width;
        else if (key == "HEIGHT")
            header >> decoded.height;
        else if (key == "DEPTH")
            header >> depth;
        else if (key == "MAXVAL")
            header >> maxValue;
    }
    size_t pixels = static_cast<size_t>(decoded.width) * decoded.height;
    const uint8_t* data = pam.data() + end + 7;
    // Accepts depth 1 to 4 with one byte per sample and enough bytes for every pixel; for example,
    // a 6x4 RGB file needs 72 bytes after the header. On any failure rgba stays empty.
    if (maxValue != 255 || depth < 1 || depth > 4 || pam.size() < end + 7 + pixels * depth) {
        ADD_FAILURE() << "unexpected PAM form: depth " << depth << " max " << maxValue;
        return decoded;
    }
    decoded.rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = data + i * depth;
        uint8_t* q = &decoded.rgba[i * 4];
        // Depth 1 is grey and depth 2 is grey plus alpha, so the grey byte fills red, green and
        // blue. Depths 3 and 4 are RGB and RGBA. A missing alpha becomes opaque 255.
        if (depth <= 2) {
            q[0] = q[1] = q[2] = p[0];
            q[3] = depth == 2 ? p[1] : 255;
        } else {
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = depth == 4 ? p[3] : 255;
        }
    }
    return decoded;
}

testing::AssertionResult SamePixels(const QV::Graphic::ImageData& image, const Decoded& theirs, Precision precision)
{
    // Packed indices are compared through their index bytes.
    std::unique_ptr<QV::Graphic::ImageData> unpacked;
    // P4 and P1 are converted to one index byte per pixel. unpacked owns that copy and frees it
    // when the function returns.
    if (image.GetFormat() == QV::Graphic::P4 || image.GetFormat() == QV::Graphic::P1)
        unpacked.reset(image.ConvertTo(QV::Graphic::P8));
    const QV::Graphic::ImageData& ours = unpacked ? *unpacked : image;
    if (ours.GetWidth() != theirs.width || ours.GetHeight() != theirs.height)
        return testing::AssertionFailure() << "size " << ours.GetWidth() << "x" << ours.GetHeight() << " against "
                                           << theirs.width << "x" << theirs.height;
    int mismatches = 0;
    std::ostringstream first;
    for (int y = 0; y < theirs.height; ++y) {
        for (int x = 0; x < theirs.width; ++x) {
            tColor colour = ours.GetPixelARGB(x, y);
            const uint8_t* q = &theirs.rgba[(static_cast<size_t>(y) * theirs.width + x) * 4];
            // Keeps only the top bits of a channel. With 5 bits, both 0xF8 and 0xFF give 31, so
            // values that a 5-bit channel cannot tell apart count as equal.
            auto top = [](uint32_t channel, int bits) { return (channel & 0xFF) >> (8 - bits); };
            // GetPixelARGB packs alpha in the top byte, then red, green and blue. Alpha is
            // compared only when the precision asks for it, and then exactly.
            bool same = top(colour >> 16, precision.redBits) == top(q[0], precision.redBits) &&
                        top(colour >> 8, precision.greenBits) == top(q[1], precision.greenBits) &&
                        top(colour, precision.blueBits) == top(q[2], precision.blueBits) &&
                        (!precision.alpha || (colour >> 24) == q[3]);
            // Every mismatch is counted, but only the first is described. Both colours are printed
            // as alpha, red, green, blue so they line up.
            if (!same && mismatches++ == 0) {
                char text[96];
                std::snprintf(text, sizeof(text), "(%d,%d): ours %08X, theirs %02X%02X%02X%02X", x, y,
                              static_cast<unsigned>(colour), q[3], q[0], q[1], q[2]);
                first << text;
            }
        }
    }
    if (mismatches)
        return testing::AssertionFailure() << mismatches << " pixels differ, first " << first.str();
    return testing::AssertionSuccess();
}

}  // namespace imagefiles
