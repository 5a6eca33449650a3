/*
 * Checks the Environment service locator with RecordingService, which appends every callback it
 * receives to a journal shared by the test, so the test can compare the exact order of calls.
 * Registering a service runs its Init and then tells the other services, in byte-wise name order.
 * Removing one runs its Exit and tells the rest. A name that is already taken keeps its first
 * service, and notifications reach the target's ProcessEvent as "sender.message".
 */
#include "core/Environment.h"
#include "core/Service.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QV::IEnvironment;
using QV::IService;
using QV::Service::Environment;

namespace {

// A service that records every call it receives into a shared journal.
class RecordingService : public QV::Service::Service {
public:
    // Holds a reference to the journal, which must outlive the service; in the fixture both are
    // members of the same test.
    RecordingService(const std::string& label, std::vector<std::string>& journal) : label(label), journal(journal) {}

    bool ProcessEvent(const char* message, IService*) override
    {
        journal.push_back(label + " event " + message);
        return true;
    }
    void ServiceAdded(const char* name, IService*) override { journal.push_back(label + " added " + name); }
    void ServiceRemoved(const char* name, IService*) override { journal.push_back(label + " removed " + name); }
    void Init() override { journal.push_back(label + " init"); }
    void Exit() override { journal.push_back(label + " exit"); }

    // environment is the inherited locator pointer; the tests show it stays null until
    // registration and is null again after removal.
    IEnvironment* Env() const { return environment; }

private:
    std::string label;
    std::vector<std::string>& journal;
};

// Each test uses its own locator so the process-wide one stays clean.
class ServiceLocator : public ::testing::Test {
protected:
    // Each test gets a fresh locator, so the process-wide instance is never touched.
    Environment locator;
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(ServiceLocator, RegistrationInitialisesAndAnnouncesInByteWiseNameOrder)
{
    RecordingService asset("asset", journal), gui("gui", journal), queue("queue", journal),
        registry("registry", journal), fresh("fresh", journal);
    locator.SetService("GlobalRegistry", &registry);
    locator.SetService("AssetLoader", &asset);
    locator.SetService("GlobalQueue", &queue);
    locator.SetService("GUI", &gui);
    // Clearing the journal leaves only the calls made by the next registration to compare.
    journal.clear();

    locator.SetService("Renderer", &fresh);
    // Byte-wise order puts "GUI" before "GlobalQueue" because 'U' (0x55) comes before 'l' (0x6C);
    // the new service's own Init comes first.
    std::vector<std::string> expected = {"fresh init", "asset added Renderer", "gui added Renderer",
                                         "queue added Renderer", "registry added Renderer"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(fresh.Env(), &locator);
    EXPECT_EQ(locator.GetService("Renderer"), &fresh);
    // Lookup is case-sensitive.
    EXPECT_EQ(locator.GetService("renderer"), nullptr);
}

TEST_F(ServiceLocator, SecondRegistrationUnderATakenNameKeepsTheFirst)
{
    LogViewer viewer;
    RecordingService first("first", journal), second("second", journal);
    locator.SetService("A", &first);
    // The second registration is refused: no Init runs, its Env stays null, and a warning line
    // goes to the viewer.
    locator.SetService("A", &second);
    EXPECT_EQ(locator.GetService("A"), &first);
    EXPECT_EQ(second.Env(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"first init"});
    EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"IEnvironment::SetService Service A already registered!\n"});
}

TEST_F(ServiceLocator, OneObjectUnderTwoNamesIsNotToldAboutItself)
{
    RecordingService shared("shared", journal), other("other", journal);
    locator.SetService("B", &other);
    locator.SetService("A", &shared);
    journal.clear();
    // The object registered again runs Init again, but only the other service is told, and its
    // name stays the first one it was given.
    locator.SetService("C", &shared);
    EXPECT_EQ(journal, (std::vector<std::string>{"shared init", "other added C"}));
    EXPECT_STREQ(locator.GetServiceName(&shared), "A");
}

TEST_F(ServiceLocator, RemovalExitsTellsTheOthersAndAllowsRegisteringAgain)
{
    LogViewer viewer;
    RecordingService a("a", journal), b("b", journal);
    locator.SetService("A", &a);
    locator.SetService("B", &b);
    journal.clear();

    // An unknown name changes nothing and logs nothing.
    locator.RemoveService("Nothing");
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(viewer.Lines().empty());

    locator.RemoveService("A");
    EXPECT_EQ(journal, (std::vector<std::string>{"a exit", "b removed A"}));
    EXPECT_EQ(a.Env(), nullptr);
    EXPECT_EQ(locator.GetService("A"), nullptr);
    // An object that is no longer registered has an empty name, not a null one.
    EXPECT_STREQ(locator.GetServiceName(&a), "");

    journal.clear();
    // After removal the same object can register again, with Init and announcements as before.
    locator.SetService("A", &a);
    EXPECT_EQ(journal, (std::vector<std::string>{"a init", "b added A"}));
}

TEST_F(ServiceLocator, NotificationsCarryTheSenderNameAndAPoint)
{
    LogViewer viewer;
    RecordingService loader("loader", journal), gui("gui", journal), stranger("stranger", journal);
    locator.SetService("AssetLoader", &loader);
    locator.SetService("GUI", &gui);
    journal.clear();

    // Notify puts the registered sender's name in front; NotifyService with an unregistered sender
    // leaves the part before the point empty.
    EXPECT_TRUE(loader.Notify("GUI", "AssetsLoaded"));
    EXPECT_TRUE(locator.NotifyService("GUI", "Hello", &stranger));
    EXPECT_EQ(journal, (std::vector<std::string>{"gui event AssetLoader.AssetsLoaded", "gui event .Hello"}));

    // An unknown target returns false and logs a line.
    EXPECT_FALSE(loader.Notify("Missing", "x"));
    EXPECT_EQ(viewer.Last(), "IEnvironment::NotifyService Service Missing unknown!");

    // An unregistered service has no locator to notify through.
    EXPECT_FALSE(stranger.Notify("GUI", "x"));
}

TEST_F(ServiceLocator, OverlongNotificationIsCutToTheBuffer)
{
    RecordingService gui("gui", journal), sender("s", journal);
    locator.SetService("GUI", &gui);
    locator.SetService("S", &sender);
    journal.clear();
    std::string message(5000, 'm');
    EXPECT_TRUE(sender.Notify("GUI", message.c_str()));
    ASSERT_EQ(journal.size(), 1u);
    // The sender's name, the point and the text together fill 2047 characters: "S." takes 2,
    // leaving 2045 characters of 'm'.
    EXPECT_EQ(journal[0], "gui event S." + std::string(2047 - 2, 'm'));
}

TEST(ServiceLocatorInstance, IsOneProcessWideObject)
{
    // Repeated calls give the same non-null pointer.
    EXPECT_EQ(Environment::Instance(), Environment::Instance());
    EXPECT_NE(Environment::Instance(), nullptr);
}
