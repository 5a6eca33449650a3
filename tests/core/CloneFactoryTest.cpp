/*
 * Checks the clone factory: Create calls the function registered under a name and stamps that name
 * on the new object, a clone keeps the stamped name, lookups match case exactly, and Register
 * without overwrite keeps the first function.
 */
#include "core/CloneFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts StateA constructions, so the first test can see that Create built exactly one object.
int created = 0;

class StateA : public ICloneAble {
public:
    StateA()
    {
        // Create must replace this name with the registered one, which the first test checks.
        className = "constructor name";
        ++created;
    }
    ICloneAble* Clone() override { return new StateA(*this); }
};

class StateB : public ICloneAble {
public:
    ICloneAble* Clone() override { return new StateB(*this); }
};

ICloneAble* MakeA()
{
    return new StateA;
}
ICloneAble* MakeB()
{
    return new StateB;
}

}  // namespace

TEST(CloneFactory, CreateStampsTheRegisteredName)
{
    CCloneFactory factory;
    created = 0;
    EXPECT_EQ(factory.Create("GSGame"), nullptr);
    EXPECT_TRUE(factory.Register("GSGame", &MakeA, true));
    std::unique_ptr<ICloneAble> state(factory.Create("GSGame"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetClassName(), "GSGame");
    EXPECT_EQ(created, 1);

    std::unique_ptr<ICloneAble> copy(state->Clone());
    EXPECT_EQ(copy->GetClassName(), "GSGame");
    EXPECT_EQ(factory.Create("gsgame"), nullptr);
}

TEST(CloneFactory, RegisterWithoutOverwriteKeepsTheFirstFunction)
{
    CCloneFactory factory;
    EXPECT_TRUE(factory.Register("GSMenu", &MakeA, false));
    EXPECT_FALSE(factory.Register("GSMenu", &MakeB, false));
    std::unique_ptr<ICloneAble> first(factory.Create("GSMenu"));
    EXPECT_NE(dynamic_cast<StateA*>(first.get()), nullptr);

    EXPECT_TRUE(factory.Register("GSMenu", &MakeB, true));
    std::unique_ptr<ICloneAble> second(factory.Create("GSMenu"));
    EXPECT_NE(dynamic_cast<StateB*>(second.get()), nullptr);
}

TEST(CloneFactory, GameStateFactoryIsOneProcessWideObject)
{
    // Both calls must return the same pointer.
    EXPECT_EQ(CCloneFactory::Instance(), CCloneFactory::Instance());
}
