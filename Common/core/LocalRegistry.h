// LocalRegistry: the in-memory settings store. Dotted keys ("FX.Volume") map to text values
// in byte-wise key order; typed accessors convert numbers to and from text; change listeners
// hear (code, key) after every change: 0 added, 1 changed, 2 removed. Two file forms: a byte
// form (u32 count, then length-prefixed key and value per entry) and an XML form with the
// root "Registry", where the parts of a key become nested elements.
//
// RegistryVar names one key and lets it be used like a variable.
#pragma once

#include "core/Delegate.h"
#include "core/Service.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct IIOStream;

class LocalRegistry : public QV::Service::Service {
public:
    typedef CDelegate<void(int, const std::string&)> Listener;
    typedef std::map<std::string, std::string> VarMap;

    enum { VAR_ADDED = 0, VAR_CHANGED = 1, VAR_REMOVED = 2 };

    void SetVar(const std::string& key, const std::string& value);
    std::string GetVar(const std::string& key) const;
    bool HasVar(const std::string& key) const { return vars.count(key) != 0; }
    void RemoveVar(const std::string& key);
    bool IsEmpty() const { return vars.empty(); }
    void Clear();
    // Every entry in ascending key order, for reading; walking it calls no listener.
    const VarMap& GetVars() const { return vars; }

    void SetVarI(const std::string& key, int value);
    void AddVarI(const std::string& key, int delta);
    int GetVarI(const std::string& key) const;
    void SetVarL(const std::string& key, int32_t value);
    void AddVarL(const std::string& key, int32_t delta);
    int64_t GetVarL(const std::string& key) const;
    void SetVarU(const std::string& key, unsigned value);
    void AddVarU(const std::string& key, unsigned delta);
    unsigned GetVarU(const std::string& key) const;
    void SetVarF(const std::string& key, float value);
    void AddVarF(const std::string& key, float delta);
    float GetVarF(const std::string& key) const;

    // Listeners are called in the order they were added; an equal one is not added twice.
    void AddListener(const Listener& listener);
    void RemoveListener(const Listener& listener);

    // Copies the other store's entries that are missing here (all with overwrite), silently.
    void Merge(const LocalRegistry& other, bool overwrite);

    bool SaveBinary(const char* fileName);
    bool LoadBinary(const char* fileName);
    bool WriteToStream(IIOStream* stream);
    bool ReadFromStream(IIOStream* stream);
    bool SaveXML(const char* fileName);
    bool LoadXML(const char* fileName);

private:
    void NotifyListeners(int code, const std::string& key);

    std::vector<Listener> listeners;
    VarMap vars;
};

class RegistryVar {
public:
    // Sets the entry to initialValue at once.
    RegistryVar(LocalRegistry* registry, const std::string& key, const std::string& initialValue);

    RegistryVar& operator=(const std::string& value);
    RegistryVar& operator+=(const std::string& text);
    // Float forms read the text as a float and write "%f".
    RegistryVar& operator=(float value);
    RegistryVar& operator+=(float value);
    RegistryVar& operator-=(float value);
    RegistryVar& operator*=(float value);
    RegistryVar& operator/=(float value);
    // Int forms read the text with atoi and write "%d"; a division by 0 keeps the value.
    RegistryVar& operator=(int value);
    RegistryVar& operator+=(int value);
    RegistryVar& operator-=(int value);
    RegistryVar& operator*=(int value);
    RegistryVar& operator/=(int value);
    RegistryVar& operator++();
    RegistryVar& operator--();
    // The returned copy holds the value from before the change.
    RegistryVar operator++(int);
    RegistryVar operator--(int);

    operator std::string() const { return Current(); }
    std::string ToString() const { return Current(); }
    operator int() const;
    operator float() const;

private:
    std::string Current() const;
    void Write(const std::string& value);
    float CurrentFloat() const;
    int CurrentInt() const;
    RegistryVar& ApplyFloat(double value);
    RegistryVar& ApplyInt(int64_t value);

    std::string key;
    LocalRegistry* registry;
    int hasSnapshot = 0;
    std::string snapshot;
};
