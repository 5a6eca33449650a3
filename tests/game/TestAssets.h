// The game's assets for tests, found as the game finds them: an asset loader registered as
// "AssetLoader" with a small project, the objects attached by hand (collision boxes of +-0.3
// for "Pimbly" and "Ghost", buffers and textures told apart by address), and a recording
// sound registered as "Sound".
#pragma once

#include "app/AssetLoader.h"
#include "app/KRenderer.h"
#include "support/TempFolder.h"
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
    // The names of the sounds played, in order.
    std::vector<std::string> Played() const;

private:
    class Object;
    void Attach(int type, const std::string& name, Kelvra::Asset::KAsset* object);

    TempFolder folder;
    Kelvra::Asset::KAssetLoader loader;
    FakeSound sound;
    std::vector<std::unique_ptr<Kelvra::Asset::KAsset>> objects;
    std::map<std::string, tTextureHeader> textures;
    std::map<std::string, int> buffers;
    std::map<tSoundHandle, std::string> soundNames;
};
