// pimble-assetgen: paints, models and synthesises every asset the game ships and writes them,
// with the asset project naming them, into the program folder.
//   pimble-assetgen <program folder>
#include "AssetCatalog.h"
#include "ObjText.h"
#include "ProjectText.h"
#include "SoundArt.h"
#include "WavBytes.h"
#include "WholeFile.h"

#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

using namespace AssetArt;

namespace {

// The engine's own TGA writer, asked for by name: the manager would pick the first handler
// that can save the format, which need not write TGA.
CAbstractFormatInterface* TgaWriter()
{
    const auto& formats = ImageFormatManager::Instance()->GetFormats();
    auto found = formats.find("TGA Image");
    return found == formats.end() ? nullptr : found->second;
}

bool WriteTga(const std::string& path, const Canvas& canvas)
{
    CAbstractFormatInterface* writer = TgaWriter();
    QV::Graphic::ImageData image;
    if (!writer || !image.CreateData(canvas.Width(), canvas.Height(), QV::Graphic::A8R8G8B8))
        return false;
    for (int32_t y = 0; y < canvas.Height(); ++y)
        std::memcpy(image.GetRow(y), &canvas.Pixels()[static_cast<size_t>(y) * canvas.Width()],
                    static_cast<size_t>(canvas.Width()) * 4);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string temporary = path + ".part";
    if (!writer->Save(temporary.c_str(), &image, nullptr) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Report(bool ok, const std::string& path)
{
    if (!ok)
        std::fprintf(stderr, "pimble-assetgen: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pimble-assetgen <program folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = true;
    for (const ImageAsset& image : Images()) {
        const std::string path = folder + image.file;
        ok = Report(WriteTga(path, image.paint ? image.paint() : PaintAtlas()), path) && ok;
    }
    for (const MeshAsset& mesh : Meshes()) {
        const std::string path = folder + mesh.file;
        ok = Report(WriteWholeFile(path, ObjText(mesh.make(), mesh.name)), path) && ok;
    }
    for (const SoundAsset& sound : Sounds()) {
        const std::string path = folder + sound.file;
        ok = Report(WriteWholeFile(path, WavBytes(sound.make(), kSoundRate)), path) && ok;
    }
    const std::string project = folder + kProjectFile;
    ok = Report(WriteWholeFile(project, ProjectText()), project) && ok;
    return ok ? 0 : 1;
}
