// A bound member function: an object and one of its member functions, called later through a
// plain value. Typed by the signature of the function it calls: CDelegate<bool(int, const std::string&)>.
#pragma once

#include <cstring>
#include <utility>

template <typename Signature>
class CDelegate;

template <typename R, typename... Args>
class CDelegate<R(Args...)> {
public:
    CDelegate() = default;

    // Calls the bound function; an empty delegate returns a value-initialised result.
    R Invoke(Args... args) const
    {
        if (!invoker)
            return R();
        return invoker(object, function, std::forward<Args>(args)...);
    }
    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

    bool IsEmpty() const { return object == nullptr && invoker == nullptr; }

    bool operator==(const CDelegate& other) const
    {
        return object == other.object && invoker == other.invoker &&
               std::memcmp(function, other.function, sizeof function) == 0;
    }
    bool operator!=(const CDelegate& other) const { return !(*this == other); }

    template <typename Object, typename Class, typename FR, typename... FArgs>
    friend CDelegate<FR(FArgs...)> MakeDelegate(Object* object, FR (Class::*member)(FArgs...));
    template <typename Object, typename Class, typename FR, typename... FArgs>
    friend CDelegate<FR(FArgs...)> MakeDelegate(Object* object, FR (Class::*member)(FArgs...) const);

private:
    typedef R (*Invoker)(void*, const unsigned char*, Args...);

    template <typename Class, typename Member>
    void Bind(Class* target, Member member)
    {
        static_assert(sizeof(Member) <= sizeof(function), "member pointer too large");
        object = target;
        std::memcpy(function, &member, sizeof member);
        invoker = [](void* self, const unsigned char* code, Args... args) -> R {
            Member bound;
            std::memcpy(&bound, code, sizeof bound);
            return (static_cast<Class*>(self)->*bound)(std::forward<Args>(args)...);
        };
    }

    void* object = nullptr;  // already adjusted to the class that declares the function
    Invoker invoker = nullptr;
    alignas(void*) unsigned char function[2 * sizeof(void*)] = {};
};

// Binds object to member; the object pointer is converted to the member's class first.
template <typename Object, typename Class, typename R, typename... Args>
CDelegate<R(Args...)> MakeDelegate(Object* object, R (Class::*member)(Args...))
{
    CDelegate<R(Args...)> delegate;
    delegate.Bind(static_cast<Class*>(object), member);
    return delegate;
}

template <typename Object, typename Class, typename R, typename... Args>
CDelegate<R(Args...)> MakeDelegate(Object* object, R (Class::*member)(Args...) const)
{
    CDelegate<R(Args...)> delegate;
    delegate.Bind(const_cast<Class*>(static_cast<const Class*>(object)), member);
    return delegate;
}
