// An object created by class name: it carries that name and can copy itself.
#pragma once

#include <string>

class ICloneAble {
public:
    ICloneAble() = default;
    ICloneAble(const ICloneAble&) = default;
    ICloneAble& operator=(const ICloneAble&) = default;
    virtual ~ICloneAble() {}
    virtual ICloneAble* Clone() = 0;

    std::string GetClassName() const { return className; }

    std::string className;
};
