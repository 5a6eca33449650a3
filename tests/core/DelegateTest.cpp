/*
 * Tests that CDelegate, built by MakeDelegate from an object and a member function, calls that
 * member on that object, even when a non-first base declares it, and that empty, copied and
 * differently bound delegates compare as expected.
 */
#include "core/Delegate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct First {
    virtual ~First() {}
    int firstValue = 1;
};

struct Second {
    virtual ~Second() {}
    int secondValue = 20;
    int Add(int a, int b) { return secondValue + a + b; }
    bool Check(int code, const std::string& key) const { return code == static_cast<int>(key.size()); }
};

struct Both : First, Second {
    void Record(int value) { recorded += value; }
    int recorded = 0;
};

}  // namespace

TEST(Delegate, ReachesTheBaseThatDeclaresTheMember)
{
    Both object;
    object.secondValue = 100;
    // Second is Both's second base, so the call must reach Second's part of the object: 100 + 2 +
    // 3 = 105.
    CDelegate<int(int, int)> add = MakeDelegate(&object, &Second::Add);
    EXPECT_EQ(add.Invoke(2, 3), 105);

    CDelegate<bool(int, const std::string&)> check = MakeDelegate(&object, &Second::Check);
    EXPECT_TRUE(check.Invoke(3, "abc"));
    EXPECT_FALSE(check.Invoke(1, "abc"));

    CDelegate<void(int)> record = MakeDelegate(&object, &Both::Record);
    record.Invoke(4);
    record(5);
    EXPECT_EQ(object.recorded, 9);
}

TEST(Delegate, EqualityEmptinessAndCopies)
{
    Both one, two;
    CDelegate<int(int, int)> empty;
    EXPECT_TRUE(empty.IsEmpty());
    // An empty delegate calls nothing and yields 0 here.
    EXPECT_EQ(empty.Invoke(1, 2), 0);

    CDelegate<int(int, int)> a = MakeDelegate(&one, &Second::Add);
    CDelegate<int(int, int)> b = MakeDelegate(&two, &Second::Add);
    CDelegate<int(int, int)> copy = a;
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_EQ(copy, a);
    EXPECT_NE(a, b);
    EXPECT_NE(a, empty);
}
