/*
 * Tests FindService<T>, which looks up a service by name in an Environment and returns it as a T
 * pointer only when the registered object implements T. The fixture registers a counter, a service
 * without the counter interface, and a NamedCounter stored through its ICounter part. TearDown
 * removes every name, including "Module", which only the cross-module test sets. The second test
 * loads a probe module and checks lookups in both directions across the module boundary.
 */
#include "core/Environment.h"
#include "core/FindService.h"
#include "core/module/ProbeServices.h"

#include "plat/library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using QV::FindService;

namespace {

class PlainService : public QV::Service::Service {};

class PlainCounter : public ICounter {
public:
    int Count() const override { return 1; }
    int CountOf(const char*) const override { return -1; }
};

class TypedLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        locator.SetService("Counter", &counter);
        locator.SetService("Plain", &plain);
        // It is registered through ICounter, so finding INamed must move the pointer to another
        // part of the same object.
        locator.SetService("Named", static_cast<ICounter*>(&named));
    }
    void TearDown() override
    {
        for (const char* name : {"Module", "Named", "Plain", "Counter"})
            locator.RemoveService(name);
    }

    QV::Service::Environment locator;
    PlainCounter counter;
    PlainService plain;
    NamedCounter named{"program", 3};
};

}  // namespace

TEST_F(TypedLookup, FindsOnlyWhatImplementsTheInterface)
{
    struct Case {
        const char* what;
        std::function<const void*()> lookup;
        const void* expected;
    };
    const Case cases[] = {
        {"the interface itself", [&] { return FindService<ICounter>(&locator, "Counter"); }, &counter},
        {"an interface at an offset", [&] { return FindService<INamed>(&locator, "Named"); },
         static_cast<INamed*>(&named)},
        {"a name not registered", [&] { return FindService<ICounter>(&locator, "Missing"); }, nullptr},
        {"names are exact", [&] { return FindService<ICounter>(&locator, "counter"); }, nullptr},
        {"a service of another interface", [&] { return FindService<ICounter>(&locator, "Plain"); }, nullptr},
        {"an interface the service lacks", [&] { return FindService<INamed>(&locator, "Counter"); }, nullptr},
        {"no name", [&] { return FindService<ICounter>(&locator, nullptr); }, nullptr},
        {"no locator", [&] { return FindService<ICounter>(nullptr, "Counter"); }, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(), c.expected) << c.what;
}

// The probe module has its own type information for both interfaces; a lookup finds its
// service from here, and it finds ours, with the pointer adjusted to the interface's part.
TEST_F(TypedLookup, FindsAcrossModules)
{
    HMODULE module = LoadLibraryA(QV_TEST_DIR "/qvprobemodule.dll");
    ASSERT_NE(module, nullptr);
    QV::IService* (*getInterface)() = nullptr;
    FARPROC address = GetProcAddress(module, "GetInterface");
    ASSERT_NE(address, nullptr);
    // The exported address is copied bitwise into a pointer with the export's expected signature.
    std::memcpy(&getInterface, &address, sizeof getInterface);
    locator.SetService("Module", getInterface());

    const ICounter* theirs = FindService<ICounter>(&locator, "Module");
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->Count(), 2);
    const INamed* named = FindService<INamed>(&locator, "Module");
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->Name(), "module");

    // The module's counter reports our services' counts: 1 from PlainCounter, 3 from named, and -1
    // for a service that is not a counter or a name that is not registered.
    EXPECT_EQ(theirs->CountOf("Counter"), 1);
    EXPECT_EQ(theirs->CountOf("Named"), 3);
    EXPECT_EQ(theirs->CountOf("Plain"), -1);
    EXPECT_EQ(theirs->CountOf("Missing"), -1);

    // The name is removed before unloading, so the locator holds no pointer obtained from the
    // module once the module is gone.
    locator.RemoveService("Module");
    FreeLibrary(module);
}
