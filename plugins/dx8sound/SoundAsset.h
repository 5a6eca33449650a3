// CSoundAsset: the object the sound plug-in attaches to a "Sound" asset. Its property "Sound"
// is the handle KSound::Play takes: the object's own address.
#pragma once

#include "dx8sound/core/WavFile.h"

#include "app/Asset.h"

#include <cstring>
#include <memory>
#include <string>

class CSoundAsset : public Kelvra::Asset::KAsset {
public:
    CSoundAsset(const std::string& assetName, std::shared_ptr<const tWavSound> samples)
        : name(assetName), sound(std::move(samples))
    {
    }

    void* GetProperty(const char* property) override
    {
        return property && std::strcmp(property, "Sound") == 0 ? this : nullptr;
    }

    const std::string name;
    const std::shared_ptr<const tWavSound> sound;
};
