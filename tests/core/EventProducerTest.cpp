/*
 * Tests how EventProducer delivers events to its listener list. SendEvent reaches each listener in
 * order and reports whether any listener handled the event. Listeners added or removed from inside
 * a handler, or during a nested send, change delivery in the ways each test spells out, and
 * QueueEvent holds events until ProcessQueuedEvents. Recorder journals "name:value" for each
 * event, can run an action while handling, and reports handling only for its handledValue. The
 * last test checks that tInputEvent text is copied deeply.
 */
#include "core/EventProducer.h"
#include "core/InputEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct tTestEvent {
    int value = 0;
};

class Producer : public EventProducer<tTestEvent> {};

// A listener whose handler records what it saw and can run an action while handling.
class Recorder : public EventListener<tTestEvent> {
public:
    Recorder(const std::string& name, std::vector<std::string>& journal) : name(name), journal(journal) {}

    // Each call is journaled before the action runs, so the journal keeps arrival order even when
    // the action changes the producer.
    bool ProcessEvent(const tTestEvent& event) override
    {
        journal.push_back(name + ":" + std::to_string(event.value));
        if (action)
            action(event);
        return event.value == handledValue;
    }

    std::string name;
    std::vector<std::string>& journal;
    std::function<void(const tTestEvent&)> action;
    int handledValue = -1;
};

std::vector<const IEventListener<tTestEvent>*> ListOf(const Producer& producer)
{
    return {producer.GetListeners().begin(), producer.GetListeners().end()};
}

class EventProducerFixture : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Producer producer;
    Recorder a{"a", journal}, b{"b", journal}, c{"c", journal};
};

}  // namespace

TEST_F(EventProducerFixture, SendReachesEveryListenerAndReportsAnyHandling)
{
    producer.AddListener(&a);
    // The second add of a changes nothing: the journal below lists a once per event.
    producer.AddListener(&a);
    producer.AddListener(&b);
    producer.AddListener(&c);
    a.handledValue = 5;
    // a handles 5, so the send returns true, yet b and c still receive it; no listener handles 6,
    // so that send returns false.
    EXPECT_TRUE(producer.SendEvent({5}));
    EXPECT_FALSE(producer.SendEvent({6}));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:5", "b:5", "c:5", "a:6", "b:6", "c:6"}));
}

TEST_F(EventProducerFixture, ListenerRemovingItselfDuringSendLetsTheSendGoOn)
{
    producer.AddListener(&a);
    producer.AddListener(&b);
    producer.AddListener(&c);
    // b removes itself in the middle of the send; c still gets event 1, and from event 2 on only a
    // and c are listed.
    b.action = [&](const tTestEvent&) { producer.RemoveListener(&b); };
    producer.SendEvent({1});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
    EXPECT_EQ(ListOf(producer), (std::vector<const IEventListener<tTestEvent>*>{&a, &c}));
    journal.clear();
    producer.SendEvent({2});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "c:2"}));
}

TEST_F(EventProducerFixture, ListenerAddedDuringSendMissesThatEventAndComesLast)
{
    producer.AddListener(&a);
    producer.AddListener(&b);
    a.action = [&](const tTestEvent& e) {
        if (e.value == 1)
            producer.AddListener(&c);
    };
    // c is added while a handles event 1, so c does not get that event and is appended after b.
    producer.SendEvent({1});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1"}));
    EXPECT_EQ(ListOf(producer), (std::vector<const IEventListener<tTestEvent>*>{&a, &b, &c}));
}

TEST_F(EventProducerFixture, RemoveAllDuringSendStopsAfterTheCurrentListener)
{
    producer.AddListener(&a);
    producer.AddListener(&b);
    producer.AddListener(&c);
    // Clearing the list from inside b's handler ends the send, so c misses event 1.
    b.action = [&](const tTestEvent&) { producer.RemoveAllListeners(); };
    producer.SendEvent({1});
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1"}));
    EXPECT_TRUE(producer.GetListeners().empty());

    // Removed listeners added again receive later sends normally.
    producer.AddListener(&c);
    journal.clear();
    producer.SendEvent({2});
    EXPECT_EQ(journal, std::vector<std::string>{"c:2"});
}

TEST_F(EventProducerFixture, NestedSendThatRemovesTheOuterListenerIsSafe)
{
    producer.AddListener(&a);
    producer.AddListener(&b);
    producer.AddListener(&c);
    // While handling event 1, b removes itself and then starts a nested send, which applies
    // the removal while the outer send still stands on b.
    b.action = [&](const tTestEvent& e) {
        if (e.value == 1) {
            producer.RemoveListener(&b);
            producer.SendEvent({2});
        }
    };
    producer.SendEvent({1});
    // The nested send still delivers to b and c; afterwards the outer send delivers event 1 to no
    // one else, so the journal has no c:1.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "c:2"}));
    EXPECT_EQ(ListOf(producer), (std::vector<const IEventListener<tTestEvent>*>{&a, &c}));
}

TEST_F(EventProducerFixture, NestedSendThatRemovesAnotherListenerLetsTheOuterSendContinue)
{
    producer.AddListener(&a);
    producer.AddListener(&b);
    producer.AddListener(&c);
    a.action = [&](const tTestEvent& e) {
        if (e.value == 1) {
            producer.RemoveListener(&b);
            producer.SendEvent({2});
        }
    };
    producer.SendEvent({1});
    // b was removed by a before the nested send but still gets event 2 from it; the outer send
    // then passes over b and ends with c:1.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "a:2", "b:2", "c:2", "c:1"}));
}

TEST_F(EventProducerFixture, QueuedEventsAreProcessedUpToTheFirstHandledOne)
{
    producer.AddListener(&a);
    producer.QueueEvent({1});
    producer.QueueEvent({2});
    producer.QueueEvent({3});
    EXPECT_TRUE(journal.empty());
    a.handledValue = 2;
    // ProcessQueuedEvents stops a listener at its first handled event, 2 here, so event 3 stays in
    // a's own queue until a processes it.
    producer.ProcessQueuedEvents();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "a:2"}));
    EXPECT_EQ(a.QueuedCount(), 1u);
    a.ProcessQueuedEvents();
    EXPECT_EQ(a.QueuedCount(), 0u);
    EXPECT_EQ(journal.back(), "a:3");
}

TEST_F(EventProducerFixture, ListenerRemovedDuringQueuedPassGetsNothingMore)
{
    producer.AddListener(&a);
    producer.AddListener(&b);
    producer.QueueEvent({1});
    a.action = [&](const tTestEvent&) { producer.RemoveListener(&b); };
    // a removes b during the pass, so b never receives its queued event 1.
    producer.ProcessQueuedEvents();
    EXPECT_EQ(journal, std::vector<std::string>{"a:1"});
    EXPECT_EQ(ListOf(producer), std::vector<const IEventListener<tTestEvent>*>{&a});
}

TEST(InputText, CopiesAreIndependent)
{
    Kelvra::tInputEvent original(7, 30, 0);
    original.text.Set("hello");
    {
        Kelvra::tInputEvent copy = original;
        // The copy owns a separate buffer, so changing it leaves the original's text as it was.
        EXPECT_NE(copy.text.data, original.text.data);
        EXPECT_EQ(copy.text.length, 5u);
        EXPECT_STREQ(copy.text.data, "hello");
        copy.text.Set("other");
    }
    EXPECT_STREQ(original.text.c_str(), "hello");
    // Clearing keeps a buffer that holds only the terminating zero, and self-assignment afterwards
    // leaves the text empty.
    original.text.Clear();
    ASSERT_NE(original.text.data, nullptr);
    EXPECT_EQ(original.text.length, 0u);
    EXPECT_EQ(original.text.data[0], 0);
    original.text = original.text;
    EXPECT_EQ(original.text.length, 0u);
}
