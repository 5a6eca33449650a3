// ILanguageList: the languages a program offers, for the framework to step through. Ids are
// primary language ids (the low ten bits of a language id).
#pragma once

namespace QV::Gamebase {

class ILanguageList {
public:
    virtual ~ILanguageList() = default;
    virtual int GetLanguageCount() const = 0;
    // The id at a 0-based index.
    virtual int GetLanguage(int index) const = 0;
    // Makes the language current; false when it cannot.
    virtual bool SelectLanguage(int id) = 0;
};

}  // namespace QV::Gamebase
