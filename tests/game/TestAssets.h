// The game's assets for tests, found as the game finds them: an asset loader registered as
// "AssetLoader" with a small project, the objects attached by hand (collision boxes of +-0.3
// for "Pimbly" and "Ghost", buffers and textures told apart by address; the sections
// "Floor.Earth", "Floor.Brick", "Floor.Glass", "Floor.Water" on textures "Tiles.<name>" of
// their own and "Floor.GhostEarth" on Earth's; the fonts "GUI" and "Display"), and a recording
// sound registered as "Sound".
#pragma once

#include "app/AssetLoader.h"
#include "app/KRenderer.h"
#include "math/ImageSection.h"
#include "support/TempFolder.h"
#include "support/FakeFont.h"
#include "support/FakeSound.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TestAssets {
public:
    TestAssets();
    ~TestAssets();

    KVertexBuffer* BufferOf(const std::string& mesh);
    KTexture* TextureOf(const std::string& image);
    // The section asset as the game gets it; texture coordinates differ between sections.
    const tImageSection& SectionOf(const std::string& name) { return sections[name]; }
    KFont* FontOf(const std::string& name);
    // The names of the sounds played, in order.
    std::vector<std::string> Played() const;
    FakeSound& Sound() { return sound; }

private:
    class Object;
    void Attach(int type, const std::string& name, Kelvra::Asset::KAsset* object);

    TempFolder folder;
    Kelvra::Asset::KAssetLoader loader;
    FakeSound sound;
    std::vector<std::unique_ptr<Kelvra::Asset::KAsset>> objects;
    std::map<std::string, tTextureHeader> textures;
    std::map<std::string, tImageSection> sections;
    std::map<std::string, FakeFont> fonts;
    std::map<std::string, int> buffers;
    std::map<tSoundHandle, std::string> soundNames;
};
