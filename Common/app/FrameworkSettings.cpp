// The framework's stored settings: the key map and both volumes, written and read as one file
// chunk, and the steps through the language list.
#include "app/Framework.h"
#include "app/LanguageList.h"
#include "core/Log.h"
#include "io/FileChunk.h"

#include "plat/locale.h"

namespace QV::Gamebase {

namespace {

// Count, then the two volumes: the bytes of a payload without key-map entries.
const uint32_t FIXED_PAYLOAD = 12;
const uint32_t ENTRY_SIZE = 8;

}  // namespace

int Framework::GetKeyMapping(int key) const
{
    auto found = keyMap.find(key);
    return found == keyMap.end() ? 0 : found->second;
}

void Framework::SetKeyMapping(int key, int value)
{
    keyMap[key] = value;
}

bool Framework::RemoveKeyMapping(int key)
{
    return keyMap.erase(key) != 0;
}

void Framework::ResetSettings()
{
    keyMap.clear();
    musicVolume = 80;
    effectsVolume = 100;
}

bool Framework::WriteSettings(IIOStream* stream)
{
    if (!stream)
        return false;
    QV::IO::FileChunk chunk(SETTINGS_CHUNK_ID);
    chunk.AppendU32(static_cast<uint32_t>(keyMap.size()));
    for (const auto& entry : keyMap) {
        chunk.AppendS32(entry.first);
        chunk.AppendS32(entry.second);
    }
    chunk.AppendS32(effectsVolume);
    chunk.AppendS32(musicVolume);
    return chunk.Write(*stream);
}

bool Framework::ReadSettings(IIOStream* stream)
{
    ResetSettings();
    if (!stream)
        return false;
    QV::IO::FileChunk chunk;
    // A payload cut short reads as zeros; that is no stored setting either.
    if (!chunk.Read(*stream) || stream->Failed())
        return false;
    if (chunk.Id() != SETTINGS_CHUNK_ID)
        return false;
    if (chunk.Size() < FIXED_PAYLOAD) {
        LogWarning("Framework::ReadSettings  Settings chunk of %u bytes is too short", chunk.Size());
        return false;
    }

    MemoryStream payload = chunk.AsMemoryStream();
    uint32_t count = payload.ReadU32();
    // A corrupt count must not walk past the entries the payload holds.
    uint32_t room = (chunk.Size() - FIXED_PAYLOAD) / ENTRY_SIZE;
    if (count > room) {
        LogWarning("Framework::ReadSettings  Key count %u exceeds the %u entries the chunk holds", count, room);
        count = room;
    }
    for (uint32_t i = 0; i < count; ++i) {
        int32_t key = payload.ReadS32();
        int32_t value = payload.ReadS32();
        SetKeyMapping(key, value);
    }
    effectsVolume = payload.ReadS32();
    musicVolume = payload.ReadS32();
    return true;
}

int Framework::GetDefaultLanguage() const
{
    int user = PRIMARYLANGID(GetUserDefaultLangID());
    if (languageList) {
        for (int i = 0; i < languageList->GetLanguageCount(); ++i)
            if (languageList->GetLanguage(i) == user)
                return languageList->GetLanguage(i);
    }
    return user;
}

bool Framework::SetLanguage(int id)
{
    return languageList && languageList->SelectLanguage(id);
}

int Framework::NextLanguage(int id) const
{
    int count = languageList ? languageList->GetLanguageCount() : 0;
    for (int i = 0; i < count; ++i)
        if (languageList->GetLanguage(i) == id)
            return languageList->GetLanguage(i + 1 < count ? i + 1 : 0);
    return id;
}

int Framework::PreviousLanguage(int id) const
{
    int count = languageList ? languageList->GetLanguageCount() : 0;
    for (int i = 0; i < count; ++i)
        if (languageList->GetLanguage(i) == id)
            return languageList->GetLanguage(i > 0 ? i - 1 : count - 1);
    return id;
}

}  // namespace QV::Gamebase
