/*
 * Tests CEventQueue, which maps event names to numeric IDs and delivers tGlobalEvent values to
 * IGlobalEventListener objects, either queued for ProcessEvents or at once through SendNow. SetUp
 * registers two named events on a fresh queue, and TearDown unregisters them. Recorder journals
 * "name:id:text" for each event and can run an action inside its handler, which the tests use to
 * add or remove listeners and queue events during a delivery. LogViewer captures log lines so the
 * tests can check what the queue reports about unknown names and about names left registered.
 */
#include "core/EventQueue.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Recorder : public IGlobalEventListener {
public:
    Recorder(const std::string& name, std::vector<std::string>& journal) : name(name), journal(journal) {}
    void OnEvent(const tGlobalEvent& event) override
    {
        journal.push_back(name + ":" + std::to_string(event.id) + ":" + event.text);
        if (action)
            action(event);
    }
    std::string name;
    std::vector<std::string>& journal;
    std::function<void(const tGlobalEvent&)> action;
};

// Each test has its own queue; the process-wide one belongs to the application.
class GlobalQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // a gets 3, the first ID after the queue's own two events.
        a = queue.RegisterEvent("App.ChangeState");
        b = queue.RegisterEvent("App.ShutDown");
    }
    void TearDown() override
    {
        queue.UnregisterEvent(a);
        queue.UnregisterEvent(b);
    }

    CEventQueue queue;
    int a = 0, b = 0;
    std::vector<std::string> journal;
    Recorder first{"first", journal}, second{"second", journal};
};

std::string Entry(const std::string& who, int id, const std::string& text)
{
    return who + ":" + std::to_string(id) + ":" + text;
}

}  // namespace

TEST_F(GlobalQueue, IdsCountUpFromTheQueuesOwnEventsAndAreNeverReused)
{
    EXPECT_EQ(queue.GetEventID("Queue.AddListener"), 1);
    EXPECT_EQ(queue.GetEventID("Queue.RemoveListener"), 2);
    EXPECT_EQ(a, 3);
    // Registering a name that is already present returns its existing ID.
    EXPECT_EQ(queue.RegisterEvent("App.ChangeState"), 3);
    int x = queue.RegisterEvent("X");
    queue.UnregisterEvent(x);
    EXPECT_EQ(queue.GetEventID("X"), -1);
    // An unregistered name's ID is not handed out again: registering the name anew yields a larger
    // ID.
    EXPECT_GT(queue.RegisterEvent("X"), x);
    queue.UnregisterEvent(queue.GetEventID("X"));
    // Unregistering an ID that was never issued is expected to pass without effect.
    queue.UnregisterEvent(9999);
}

TEST_F(GlobalQueue, DeliveryIsListenerMajorInQueueOrder)
{
    queue.AddListener(&first);
    queue.AddListener(&second);
    queue.Queue("App.ChangeState", "GSGame", 0, 0, 0, 0);
    queue.Queue("App.ShutDown", 0, 0, 0, 0);
    queue.Queue(tGlobalEvent(a, "GSMenu"));
    EXPECT_TRUE(journal.empty());
    // Delivery is listener-major: first receives all three events in queue order before second
    // receives any. The form without text delivers an empty text.
    queue.ProcessEvents();
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("first", a, "GSGame"), Entry("first", b, ""),
                                                 Entry("first", a, "GSMenu"), Entry("second", a, "GSGame"),
                                                 Entry("second", b, ""), Entry("second", a, "GSMenu")}));
    journal.clear();
    // Delivery empties the queue, so a second call delivers nothing.
    queue.ProcessEvents();
    EXPECT_TRUE(journal.empty());
}

TEST_F(GlobalQueue, EventsQueuedDuringDeliveryWaitForTheNextCall)
{
    queue.AddListener(&first);
    first.action = [&](const tGlobalEvent& e) {
        if (e.text == "one")
            queue.Queue("App.ChangeState", "two", 0, 0, 0, 0);
    };
    queue.Queue("App.ChangeState", "one", 0, 0, 0, 0);
    queue.ProcessEvents();
    // Only "one" is delivered here; "two", queued by the handler, arrives on the following call.
    EXPECT_EQ(journal, std::vector<std::string>{Entry("first", a, "one")});
    queue.ProcessEvents();
    EXPECT_EQ(journal.back(), Entry("first", a, "two"));
}

TEST_F(GlobalQueue, RemovalsAndAdditionsDuringDeliveryAreDeferred)
{
    Recorder third("third", journal);
    queue.AddListener(&first);
    queue.AddListener(&second);
    // first removes second and adds third while handling the first event; second removes
    // itself would not matter any more.
    first.action = [&](const tGlobalEvent& e) {
        if (e.text == "1") {
            queue.RemoveListener(&second);
            queue.AddListener(&third);
        }
    };
    for (const char* text : {"1", "2", "3"})
        queue.Queue("App.ChangeState", text, 0, 0, 0, 0);
    queue.ProcessEvents();
    // second is removed before its turn comes, so it gets none of the three events, and third,
    // added during the delivery, gets none of them either.
    EXPECT_EQ(journal,
              (std::vector<std::string>{Entry("first", a, "1"), Entry("first", a, "2"), Entry("first", a, "3")}));
    EXPECT_FALSE(second.removed);

    journal.clear();
    queue.SendNow("App.ShutDown", "now", 0, 0, 0, 0);
    // Afterwards third is listed after first and receives immediate sends.
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("first", b, "now"), Entry("third", b, "now")}));
}

TEST_F(GlobalQueue, ListenerRemovingItselfGetsNoFurtherEventsOfThatDelivery)
{
    queue.AddListener(&first);
    queue.AddListener(&second);
    first.action = [&](const tGlobalEvent&) { queue.RemoveListener(&first); };
    for (const char* text : {"1", "2", "3"})
        queue.Queue("App.ChangeState", text, 0, 0, 0, 0);
    queue.ProcessEvents();
    // first removes itself on event 1, so it gets no more of this delivery, while second gets all
    // three events.
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("first", a, "1"), Entry("second", a, "1"),
                                                 Entry("second", a, "2"), Entry("second", a, "3")}));
    // Added again later, it receives queued and immediately sent events.
    first.action = nullptr;
    queue.AddListener(&first);
    journal.clear();
    queue.Queue("App.ShutDown", 0, 0, 0, 0);
    queue.ProcessEvents();
    queue.SendNow("App.ShutDown", "x", 0, 0, 0, 0);
    // Once added again, first comes after second for both queued and immediate sends.
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("second", b, ""), Entry("first", b, ""), Entry("second", b, "x"),
                                                 Entry("first", b, "x")}));
}

TEST_F(GlobalQueue, RemoveThenAddDuringOneDeliveryLeavesItRemoved)
{
    queue.AddListener(&first);
    queue.AddListener(&second);
    first.action = [&](const tGlobalEvent&) {
        queue.RemoveListener(&second);
        queue.AddListener(&second);
    };
    queue.Queue("App.ShutDown", 0, 0, 0, 0);
    queue.ProcessEvents();
    journal.clear();
    first.action = nullptr;
    queue.SendNow("App.ShutDown", "x", 0, 0, 0, 0);
    // The removal made during delivery wins over the add that follows it, so only first stays
    // listed.
    EXPECT_EQ(journal, std::vector<std::string>{Entry("first", b, "x")});
}

TEST_F(GlobalQueue, UnknownNamesQueueNothingAndOnlyTheTextFormLogs)
{
    LogViewer viewer;
    queue.AddListener(&first);
    EXPECT_EQ(queue.GetEventID("Nope"), -1);
    queue.Queue("Nope", "text", 0, 0, 0, 0);
    // The count 4 is the queue's own two events plus the two registered in SetUp.
    EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"Event Nope not found (4 Events registered)\n"});
    // None of the other forms, SendNow included, logs or delivers anything for an unknown name.
    queue.Queue("Nope", 1, 2, 3, 4);
    queue.Queue("Nope", tGlobalEvent(a, "x"));
    queue.SendNow("Nope", "x", 0, 0, 0, 0);
    queue.SendNow("Nope", tGlobalEvent(a, "x"));
    queue.ProcessEvents();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(viewer.Lines().size(), 1u);
}

TEST_F(GlobalQueue, NamedFormsReplaceTheIdAndKeepParameters)
{
    queue.AddListener(&first);
    tGlobalEvent event(999, "GSGame", 7);
    event.params["level"] = "2";
    int seenParam = 0;
    std::string seenLevel;
    first.action = [&](const tGlobalEvent& e) {
        seenParam = static_cast<int>(e.param1);
        seenLevel = e.params.count("level") ? e.params.at("level") : "";
    };
    // The named form puts the ID of "App.ChangeState" in place of 999 and keeps the text, param1
    // and the params map.
    queue.Queue("App.ChangeState", event);
    queue.ProcessEvents();
    EXPECT_EQ(journal, std::vector<std::string>{Entry("first", a, "GSGame")});
    EXPECT_EQ(seenParam, 7);
    EXPECT_EQ(seenLevel, "2");
}

TEST_F(GlobalQueue, AddListenerEventCarriesAPointerSizedListener)
{
    static_assert(sizeof(tGlobalEvent::param1) == sizeof(void*), "param1 carries pointers");
    queue.AddListener(&first);
    // param1 carries the listener's address as an integer; the queue's own "Queue.AddListener"
    // event, ID 1, adds that listener when it is delivered.
    queue.Queue("Queue.AddListener", reinterpret_cast<intptr_t>(&second), 0, 0, 0);
    queue.Queue("App.ShutDown", 0, 0, 0, 0);
    queue.ProcessEvents();
    // The addition happens during delivery, so second misses this delivery.
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("first", 1, ""), Entry("first", b, "")}));
    journal.clear();
    queue.SendNow("App.ShutDown", "x", 0, 0, 0, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{Entry("first", b, "x"), Entry("second", b, "x")}));

    // The queue's own removal event, sent at once with first's address in param1, takes first off
    // the list.
    queue.SendNow("Queue.RemoveListener", "", reinterpret_cast<intptr_t>(&first), 0, 0, 0);
    journal.clear();
    queue.SendNow("App.ShutDown", "y", 0, 0, 0, 0);
    EXPECT_EQ(journal, std::vector<std::string>{Entry("second", b, "y")});
}

TEST(GlobalQueueExit, LeftoverNamesAreLoggedAtDestruction)
{
    LogViewer viewer;
    {
        CEventQueue queue;
        queue.RegisterEvent("Zeta");
        queue.RegisterEvent("Alpha");
    }
    // Destruction logs each name still registered, in name order rather than registration order.
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{"CEventQueue 2 Events not unregistered!\n", "Event Alpha\n", "Event Zeta\n"}));
}
