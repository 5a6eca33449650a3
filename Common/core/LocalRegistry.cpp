// The settings store: entries, typed access, change listeners, merge and the two file forms.
#include "core/LocalRegistry.h"

#include "io/AtomicFile.h"
#include "io/FileStream.h"
#include "io/IOStream.h"
#include "text/StringConversion.h"
#include "text/XML.h"
#include "win/Helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using QV::Strings::XMLElement;

void LocalRegistry::NotifyListeners(int code, const std::string& key)
{
    // By index over the live list: a listener may add or remove listeners while it runs,
    // and a removed one is never called.
    for (size_t i = 0; i < listeners.size(); ++i) {
        // Takes a copy, so the delegate being run stays intact if the call grows or shrinks the
        // vector and moves its elements. Empty delegates are skipped rather than called.
        Listener listener = listeners[i];
        if (!listener.IsEmpty())
            listener.Invoke(code, key);
    }
}

void LocalRegistry::SetVar(const std::string& key, const std::string& value)
{
    auto found = vars.find(key);
    // Setting a key to the value it already holds still reports VAR_CHANGED; only a key that is
    // new reports VAR_ADDED.
    if (found != vars.end()) {
        found->second = value;
        NotifyListeners(VAR_CHANGED, key);
    } else {
        vars.emplace(key, value);
        NotifyListeners(VAR_ADDED, key);
    }
}

std::string LocalRegistry::GetVar(const std::string& key) const
{
    // A missing key reads as an empty string, the same as a key stored with an empty value; HasVar
    // tells the two apart.
    auto found = vars.find(key);
    return found == vars.end() ? std::string() : found->second;
}

void LocalRegistry::RemoveVar(const std::string& key)
{
    auto found = vars.find(key);
    // Removing a missing key does nothing and notifies no one. Listeners hear VAR_REMOVED only
    // after the entry is gone.
    if (found == vars.end())
        return;
    vars.erase(found);
    NotifyListeners(VAR_REMOVED, key);
}

void LocalRegistry::Clear()
{
    // Keys first: listeners run while their entry still exists and may change the map.
    std::vector<std::string> keys;
    keys.reserve(vars.size());
    for (const auto& entry : vars)
        keys.push_back(entry.first);
    for (const std::string& key : keys)
        NotifyListeners(VAR_REMOVED, key);
    // This final clear notifies no one. Keys that a listener added during the reports are dropped
    // here without a VAR_REMOVED.
    vars.clear();
}

void LocalRegistry::SetVarI(const std::string& key, int value)
{
    // 16 bytes hold any 32-bit int, such as "-2147483648", together with its terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetVar(key, text);
}

void LocalRegistry::AddVarI(const std::string& key, int delta)
{
    // Wraps at 32 bits, as the sum of two ints on the original platform did.
    long sum = static_cast<int32_t>(static_cast<uint32_t>(GetVarI(key)) + static_cast<uint32_t>(delta));
    // 24 bytes hold any long, including a 64-bit one of 20 characters.
    char text[24];
    std::snprintf(text, sizeof text, "%ld", sum);
    SetVar(key, text);
}

int LocalRegistry::GetVarI(const std::string& key) const
{
    auto found = vars.find(key);
    // A missing key reads as 0.
    return found == vars.end() ? 0 : static_cast<int>(StringToUInt(found->second, 10));
}

void LocalRegistry::SetVarL(const std::string& key, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    SetVar(key, text);
}

void LocalRegistry::AddVarL(const std::string& key, int32_t delta)
{
    // Only the low 32 bits of the stored value take part, so 2147483647 plus 1 is written as
    // "-2147483648".
    uint32_t low = static_cast<uint32_t>(GetVarL(key));
    SetVarL(key, static_cast<int32_t>(low + static_cast<uint32_t>(delta)));
}

int64_t LocalRegistry::GetVarL(const std::string& key) const
{
    auto found = vars.find(key);
    return found == vars.end() ? 0 : static_cast<int64_t>(StringToUInt64(found->second, 10));
}

void LocalRegistry::SetVarU(const std::string& key, unsigned value)
{
    // Goes through 64 bits so that values above INT_MAX keep their unsigned text: 4294967295 is
    // written as "4294967295", not "-1".
    SetVar(key, Int64ToString(static_cast<int64_t>(static_cast<uint64_t>(value))));
}

void LocalRegistry::AddVarU(const std::string& key, unsigned delta)
{
    // The sum wraps as unsigned arithmetic: 4294967295 plus 1 stores "0".
    SetVarU(key, GetVarU(key) + delta);
}

unsigned LocalRegistry::GetVarU(const std::string& key) const
{
    auto found = vars.find(key);
    return found == vars.end() ? 0u : static_cast<unsigned>(StringToInt(found->second, 10));
}

void LocalRegistry::SetVarF(const std::string& key, float value)
{
    // The general form with 30 significant digits; atof reads it back exactly.
    char text[64];
    std::snprintf(text, sizeof text, "%.30g", static_cast<double>(value));
    SetVar(key, text);
}

void LocalRegistry::AddVarF(const std::string& key, float delta)
{
    SetVarF(key, GetVarF(key) + delta);
}

float LocalRegistry::GetVarF(const std::string& key) const
{
    auto found = vars.find(key);
    // Text that atof cannot read gives 0.
    return found == vars.end() ? 0.0f : static_cast<float>(std::atof(found->second.c_str()));
}

void LocalRegistry::AddListener(const Listener& listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void LocalRegistry::RemoveListener(const Listener& listener)
{
    // Removes every equal entry; removing a listener that is not present does nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void LocalRegistry::Merge(const LocalRegistry& other, bool overwrite)
{
    // Merging a store with itself would change nothing, so the method returns at once.
    if (&other == this)
        return;
    for (const auto& entry : other.vars)
        if (overwrite || !vars.count(entry.first))
            vars[entry.first] = entry.second;
}

// ---------------------------------------------------------------------------------------
// Byte form

bool LocalRegistry::WriteToStream(IIOStream* stream)
{
    if (!stream)
        return false;
    // The count comes first so a reader knows how many key/value pairs follow. Entries are written
    // in ascending key order.
    stream->WriteU32(static_cast<uint32_t>(vars.size()));
    for (const auto& entry : vars) {
        stream->WriteString(entry.first);
        stream->WriteString(entry.second);
    }
    // Returns true whenever a stream was given; whether the writes reached it is left to the
    // stream.
    return true;
}

bool LocalRegistry::ReadFromStream(IIOStream* stream)
{
    // Clears first, so listeners hear every old key removed, and the store stays empty even when
    // the stream is null or bad.
    Clear();
    if (!stream || !stream->IsGood())
        return false;
    uint32_t count = stream->ReadU32();
    // A count larger than the data stops at the first short read instead of running on.
    for (uint32_t i = 0; i < count && !stream->Failed(); ++i) {
        std::string key = stream->ReadStringCopy();
        std::string value = stream->ReadStringCopy();
        // Entries go straight into the map without notifying listeners, and a key that occurs
        // twice keeps its later value. Entries read before a failure stay in the store even though
        // false is returned.
        vars[key] = value;
    }
    // What ended early (an empty file, a file of another kind) was not read.
    return !stream->Failed();
}

bool LocalRegistry::SaveBinary(const char* fileName)
{
    if (!fileName)
        return false;
    // The old file stays until the new one is wholly on disk.
    QV::IO::AtomicFile file(fileName);
    if (!file.IsGood())
        return false;
    // The result is not needed here because it is false only for a null stream; Commit's result
    // decides.
    WriteToStream(&file);
    return file.Commit();
}

bool LocalRegistry::LoadBinary(const char* fileName)
{
    // Clears before checking the name, so a null name or an unopenable file leaves the store
    // empty.
    Clear();
    if (!fileName)
        return false;
    QV::IO::FileStream stream(fileName, STREAM_READ);
    if (!stream.IsGood())
        return false;
    return ReadFromStream(&stream);
}

// ---------------------------------------------------------------------------------------
// XML form

namespace {

XMLElement* ChildNamed(XMLElement* parent, const std::string& name)
{
    // A linear search of direct children. It returns the first match, so a name repeated among
    // siblings resolves to the earliest one.
    for (XMLIterator it(parent->FirstChild()); it != XMLIterator::End(); it = it.NextSibling())
        if ((*it)->GetName() == name)
            return *it;
    return nullptr;
}

// The chain of a walk that reached parent from outside it (after the "Registry" element's
// subtree): parent's ancestors below the document's root container, outermost first.
void StartChain(XMLElement* parent, XMLElement* registry, std::string& key,
                std::vector<std::pair<XMLElement*, size_t>>& chain)
{
    std::vector<XMLElement*> ancestors;
    // The walk stops at registry and at the parentless top container, so neither adds a part to
    // the key.
    for (XMLElement* up = parent; up && up != registry && up->GetParent(); up = up->GetParent())
        ancestors.push_back(up);
    key.clear();
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (!key.empty())
            key += '.';
        key += (*it)->GetName();
        // Each ancestor records the key length up to its own name: for ancestors A then B, the key
        // is "A.B" and the lengths are 1 and 3.
        chain.emplace_back(*it, key.size());
    }
}

}  // namespace

bool LocalRegistry::SaveXML(const char* fileName)
{
    XML document(false);
    XMLElement* registry = new XMLElement("Registry", "");
    document.AddTopElement(registry);
    for (const auto& entry : vars) {
        XMLElement* current = registry;
        const std::string& key = entry.first;
        size_t start = 0;
        // Each dot-separated part before the last becomes a nested element, or reuses an existing
        // one. For example, "FX.Volume" = "0.5" gives Registry > FX > Volume with content 0.5, and
        // a later "FX.Pitch" reuses the same FX.
        for (size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', start)) {
            std::string part = key.substr(start, dot - start);
            start = dot + 1;
            // Empty parts from doubled, leading or trailing dots are skipped, so "A..B" nests as A
            // > B.
            if (part.empty())
                continue;
            XMLElement* child = ChildNamed(current, part);
            if (!child) {
                child = new XMLElement(part, "");
                current->AddChild(child);
            }
            current = child;
        }
        std::string last = key.substr(start);
        // A key that ends in a dot has an empty last part, and no element is written for its
        // value.
        if (!last.empty())
            current->AddChild(new XMLElement(last, entry.second));
    }
    return document.Save(fileName);
}

bool LocalRegistry::LoadXML(const char* fileName)
{
    // Clears first, so a file that fails to load or has no Registry element leaves the store
    // empty.
    Clear();
    XML document(false);
    if (!document.Load(fileName))
        return false;
    XMLElement* registry = document.FindElement("Registry");
    if (!registry)
        return false;
    // The key is built once per element from its parent's: the chain holds the current
    // element's ancestors below "Registry" with the key length up to each, so deep documents
    // cost no more than the keys they make.
    std::string key;
    std::vector<std::pair<XMLElement*, size_t>> chain;
    // Every element under Registry becomes an entry with its own content, nesting elements
    // included. A file written by SaveXML therefore also yields an entry "FX" alongside
    // "FX.Volume".
    for (XMLIterator it(registry->FirstChild()); it != XMLIterator::End(); ++it) {
        XMLElement* element = *it;
        XMLElement* parent = element->GetParent();
        // Drops chain entries until the parent is on top. For Registry > FX > Volume followed by
        // its sibling Pitch, Volume is dropped and the key is later cut back to "FX" before
        // ".Pitch" is added.
        while (!chain.empty() && chain.back().first != parent)
            chain.pop_back();
        // An empty chain means the parent is Registry itself, for which StartChain yields an empty
        // key, or an element the chain no longer holds.
        if (chain.empty())
            StartChain(parent, registry, key, chain);
        // For FX directly under Registry the chain is empty, so the key is just "FX". For Volume
        // under FX the key is cut to length 2 and becomes "FX.Volume".
        key.resize(chain.empty() ? 0 : chain.back().second);
        if (!chain.empty())
            key += '.';
        key += element->GetName();
        chain.emplace_back(element, key.size());
        // Uses SetVar, so unlike ReadFromStream, each loaded key is reported to listeners.
        SetVar(key, element->GetContent());
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// RegistryVar

RegistryVar::RegistryVar(LocalRegistry* registry, const std::string& key, const std::string& initialValue)
    : key(key), registry(registry)
{
    // Replaces any value already stored under the key, so listeners hear VAR_CHANGED or VAR_ADDED
    // during construction.
    Write(initialValue);
}

std::string RegistryVar::Current() const
{
    // Only copies returned by postfix ++ and -- hold a snapshot. CurrentInt, CurrentFloat and the
    // compound operators read the live entry even on such a copy.
    if (hasSnapshot)
        return snapshot;
    // Without a registry every read is empty text, which the int and float conversions turn into
    // 0.
    return registry ? registry->GetVar(key) : std::string();
}

void RegistryVar::Write(const std::string& value)
{
    if (registry)
        registry->SetVar(key, value);
}

float RegistryVar::CurrentFloat() const
{
    return static_cast<float>(std::atof(registry ? registry->GetVar(key).c_str() : ""));
}

int RegistryVar::CurrentInt() const
{
    return std::atoi(registry ? registry->GetVar(key).c_str() : "");
}

RegistryVar& RegistryVar::ApplyFloat(double value)
{
    // Writes six decimals, so 0.5 is stored as "0.500000".
    Write(FormatStatic("%f", value));
    return *this;
}

// Only the low 32 bits of the int64 result are kept: 2147483647 + 1 = 2147483648 is stored as
// "-2147483648".
RegistryVar& RegistryVar::ApplyInt(int64_t value)
{
    // 32-bit int arithmetic wraps.
    Write(FormatStatic("%d", static_cast<int32_t>(static_cast<uint32_t>(value))));
    return *this;
}

RegistryVar& RegistryVar::operator=(const std::string& value)
{
    Write(value);
    return *this;
}

RegistryVar& RegistryVar::operator+=(const std::string& text)
{
    Write((registry ? registry->GetVar(key) : std::string()) + text);
    return *this;
}

RegistryVar& RegistryVar::operator=(float value)
{
    return ApplyFloat(value);
}

RegistryVar& RegistryVar::operator+=(float value)
{
    // Computed in double from the float that was read, then written through ApplyFloat's "%f".
    return ApplyFloat(static_cast<double>(CurrentFloat()) + value);
}

RegistryVar& RegistryVar::operator-=(float value)
{
    return ApplyFloat(static_cast<double>(CurrentFloat()) - value);
}

RegistryVar& RegistryVar::operator*=(float value)
{
    return ApplyFloat(static_cast<double>(CurrentFloat()) * value);
}

RegistryVar& RegistryVar::operator/=(float value)
{
    return ApplyFloat(static_cast<double>(CurrentFloat()) / value);
}

RegistryVar& RegistryVar::operator=(int value)
{
    return ApplyInt(value);
}

RegistryVar& RegistryVar::operator+=(int value)
{
    return ApplyInt(static_cast<int64_t>(CurrentInt()) + value);
}

RegistryVar& RegistryVar::operator-=(int value)
{
    return ApplyInt(static_cast<int64_t>(CurrentInt()) - value);
}

RegistryVar& RegistryVar::operator*=(int value)
{
    return ApplyInt(static_cast<int64_t>(CurrentInt()) * value);
}

RegistryVar& RegistryVar::operator/=(int value)
{
    if (value == 0)
        return *this;
    // Dividing in 64 bits cannot overflow: -2147483648 / -1 = 2147483648, which ApplyInt then
    // writes as "-2147483648".
    return ApplyInt(static_cast<int64_t>(CurrentInt()) / value);
}

RegistryVar& RegistryVar::operator++()
{
    // Wraps through uint32, so 2147483647 incremented becomes -2147483648. Without a registry
    // nothing is written.
    if (registry)
        registry->SetVarI(key, static_cast<int32_t>(static_cast<uint32_t>(CurrentInt()) + 1u));
    return *this;
}

RegistryVar& RegistryVar::operator--()
{
    if (registry)
        registry->SetVarI(key, static_cast<int32_t>(static_cast<uint32_t>(CurrentInt()) - 1u));
    return *this;
}

RegistryVar RegistryVar::operator++(int)
{
    // The copy keeps this key and registry, so writing through it still changes the live entry;
    // only its reads show the old text.
    RegistryVar before(*this);
    before.hasSnapshot = 1;
    // Holds the raw stored text from before the change: "7.5" stays "7.5" in the snapshot while
    // the entry becomes "8", and a missing key gives empty text.
    before.snapshot = registry ? registry->GetVar(key) : std::string();
    ++*this;
    return before;
}

RegistryVar RegistryVar::operator--(int)
{
    RegistryVar before(*this);
    before.hasSnapshot = 1;
    before.snapshot = registry ? registry->GetVar(key) : std::string();
    --*this;
    return before;
}

RegistryVar::operator int() const
{
    // Uses atoi on the current text, so "7.9" gives 7 and non-numeric text gives 0.
    return std::atoi(Current().c_str());
}

RegistryVar::operator float() const
{
    return static_cast<float>(std::atof(Current().c_str()));
}
