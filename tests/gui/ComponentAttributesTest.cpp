// Component attributes: borders and client area, commands through ProcessEvent, colours, and
// descriptions loaded from and saved to XML.
#include "gui/Component.h"
#include "gui/GuiTrace.h"
#include "text/XMLElement.h"

#include <gtest/gtest.h>

#include <memory>

using QV::Strings::XMLElement;

namespace {

tRect ClientOf(CComponent& c)
{
    return c.GetClientRect();
}

// Compares all four fields.
bool SameRect(const tRect& a, const tRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ComponentAttributes, BorderRuleGivesTheClientRect)
{
    struct Row {
        uint32_t edge;
        // The third and fourth values are width and height. A 1-pixel border gives 100 − 2 = 98
        // and 50 − 2 = 48.
        tRect client;  // of a 100 x 50 component, as left, top, right, bottom
    };
    // Sunken or raised gives a 2-pixel border, so the width is 100 − 4 = 96. Flat together with
    // raised, flat alone, NoBackground alone or no edge bits give 1 pixel.
    const Row rows[] = {
        {0, {1, 1, 98, 48}},           {EDGE_Sunken, {2, 2, 96, 46}},
        {EDGE_Raised, {2, 2, 96, 46}}, {EDGE_Raised | EDGE_Flat, {1, 1, 98, 48}},
        {EDGE_Flat, {1, 1, 98, 48}},   {EDGE_NoBackground, {1, 1, 98, 48}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edge);
        CComponent c(0, 0, 100, 50, 0);
        c.ModifyEdge(row.edge, ~0u);
        EXPECT_TRUE(SameRect(ClientOf(c), row.client));
    }
    CComponent fresh(0, 0, 100, 50, 0);
    EXPECT_TRUE(SameRect(ClientOf(fresh), tRect(1, 1, 98, 48)));
}

TEST(ComponentAttributes, ClientSizeGrowsByTheBorders)
{
    CComponent c(0, 0, 10, 10, 0);
    c.ModifyEdge(EDGE_Raised, 0);
    // A raised edge adds 2 pixels on each side: 100 + 4 and 50 + 4. AdjustSize with false goes
    // back from the outer size to the client size.
    c.SetClientSize(100, 50);
    EXPECT_EQ(c.GetWidth(), 104);
    EXPECT_EQ(c.GetHeight(), 54);
    tPoint size(104, 54);
    c.AdjustSize(size, false);
    EXPECT_EQ(size, tPoint(100, 50));
}

TEST(ComponentAttributes, StyleAndEdgeChangesResizeButFlagsDoNot)
{
    CProbe c(0, 0, 30, 20);
    c.ModifyFlags(CF_Draggable, 0);
    EXPECT_TRUE(c.Of(CE_Resize).empty());
    // ModifyStyle returns the new style: it sets 0x80000001, then removing bit 1 leaves
    // 0x80000000.
    EXPECT_EQ(c.ModifyStyle(0x80000001u, 0), 0x80000001u);
    EXPECT_EQ(c.ModifyStyle(0, 1), 0x80000000u);
    c.ModifyEdge(EDGE_Sunken, 0);
    // There are three resizes with the size unchanged at 30 x 20, one from each style change and
    // one from the edge change. The flag change adds none.
    std::vector<tReceived> expected(3, tReceived{CE_Resize, {30, 20}});
    EXPECT_EQ(c.Of(CE_Resize), expected);
    // Removing every flag bit leaves and returns 0.
    EXPECT_EQ(c.ModifyFlags(0, ~0u), 0u);
}

TEST(ComponentAttributes, CommandsPassWhileDisabledButNotWhenDeletedOrInputOff)
{
    enum State { Disabled, InputOff, Deleted };
    for (State state : {Disabled, InputOff, Deleted}) {
        SCOPED_TRACE(state);
        CEventTrace trace;
        CComponentContainer root;
        CProbe* c = new CProbe(1, 2, 30, 20);
        root.Add(c);
        c->AddListener(&trace);
        if (state == Disabled)
            c->Enable(false);
        else if (state == InputOff)
            c->EnableInput(false);
        else
            root.Delete(c);
        // Drops anything the setup recorded.
        trace.entries.clear();
        c->Move(5, 6);
        c->Resize(40, 30);
        c->SetCaption("New");
        // Only the disabled component applies the commands. Input turned off or a pending delete
        // leaves position, size and caption unchanged. Of the three commands only Move leaves a
        // trace entry.
        bool applies = state == Disabled;
        EXPECT_EQ(c->GetLocation(), applies ? tPoint(5, 6) : tPoint(1, 2));
        EXPECT_EQ(c->GetWidth(), applies ? 40 : 30);
        EXPECT_EQ(c->GetCaption(), applies ? "New" : "");
        EXPECT_EQ(trace.entries.size(), applies ? 1u : 0u);  // OE_Moved
        if (applies) {
            EXPECT_EQ(trace.entries[0], (tTraceEntry{OE_Moved, c, 5, 6, 0, 0}));
            c->Enable(true);
            EXPECT_TRUE(c->IsEnabled());
        }
    }
}

TEST(ComponentAttributes, ColoursOutsideTheTableReadZeroAndIgnoreWrites)
{
    CComponent c(0);
    // Index 33 is kept, while 34 and −1 are ignored on write and read back as zero.
    c.SetColor(33, 0xFF123456);
    c.SetColor(34, 0xFFFFFFFF);
    c.SetColor(-1, 0xFFFFFFFF);
    EXPECT_EQ(c.GetColor(33), 0xFF123456u);
    EXPECT_EQ(c.GetColor(34), 0u);
    EXPECT_EQ(c.GetColor(-1), 0u);
}

TEST(ComponentAttributes, ScreenRectAddsAncestorPositionsAndClientOrigins)
{
    CComponentContainer root;
    CComponent* screen = new CComponent(100, 50, 300, 200, 0);
    CComponent* panel = new CComponent(10, 20, 100, 100, 0);
    CComponent* button = new CComponent(3, 4, 20, 10, 0);
    root.Add(screen);
    screen->Add(panel);
    panel->ModifyEdge(EDGE_Raised, 0);
    panel->Add(button);
    tRect r;
    button->GetScreenRect(r);
    // 3 + 2 (panel's border) + 10 + 1 (screen's border) + 100, likewise down.
    EXPECT_TRUE(SameRect(r, tRect(116, 77, 20, 10)));
    tPoint p(1, 1);
    root.ScreenToClient(p, button);
    // Its own 1-pixel border counts as well: 1 − 116 − 1 = −116 and 1 − 77 − 1 = −77.
    EXPECT_EQ(p, tPoint(-116, -77));  // its own client origin counts too
    button->CenterInParent(nullptr);
    // The panel's client area is 96 x 96 inside its raised edge, so (96 − 20) / 2 = 38 and (96 −
    // 10) / 2 = 43.
    EXPECT_EQ(button->GetLocation(), tPoint(38, 43));
}

TEST(ComponentAttributes, SaveWritesAttributesInOrderAndLoadReadsThemBack)
{
    CComponent c(7, -3, 120, 40, "Hello & <you>", 42);
    c.SetHottipID(9);
    c.ModifyEdge(EDGE_Sunken | EDGE_NoBackground, 0);
    c.ModifyStyle(0x80000000u, 0);
    c.ModifyFlags(CF_TabStop | CF_Hidden, 0);
    c.SetTextAlignment(TXT_Right | TXT_Bottom | TXT_Shadow);

    XMLElement element("Component");
    c.Save(&element);
    // The attributes come in a fixed order, with the caption as plain text. Bit sets are written
    // in decimal, and the style with its top bit set is written as a negative number.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"ID", "42"},  {"HottipID", "9"},        {"Class", "Component"}, {"X", "7"},
        {"Y", "-3"},   {"Width", "120"},         {"Height", "40"},       {"Caption", "Hello & <you>"},
        {"Edge", "9"}, {"Style", "-2147483648"}, {"Flags", "129"},       {"TextAlignment", "74"},
    };
    ASSERT_EQ(element.GetAttributeCount(), expected.size());
    for (unsigned i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(element.GetAttributeName(i), expected[i].first);
        EXPECT_EQ(element.GetAttributeValue(i), expected[i].second);
    }

    CComponent loaded(0);
    loaded.Load(&element);
    EXPECT_EQ(loaded.GetID(), 42);
    EXPECT_EQ(loaded.GetHottipID(), 9);
    EXPECT_EQ(loaded.GetLocation(), tPoint(7, -3));
    EXPECT_EQ(loaded.GetWidth(), 120);
    EXPECT_EQ(loaded.GetHeight(), 40);
    EXPECT_EQ(loaded.GetCaption(), "Hello & <you>");
    EXPECT_EQ(loaded.GetEdge(), 9u);
    EXPECT_EQ(loaded.GetStyle(), 0x80000000u);
    EXPECT_EQ(loaded.GetFlags(), static_cast<uint32_t>(CF_TabStop | CF_Hidden));
    EXPECT_EQ(loaded.GetTextAlignment(), 74u);
    // The sunken edge reloads as a 2-pixel border: 120 − 4 and 40 − 4.
    EXPECT_TRUE(SameRect(loaded.GetClientRect(), tRect(2, 2, 116, 36)));

    // A second save into the same element changes values in place.
    loaded.Move(1, 2);
    loaded.Save(&element);
    EXPECT_EQ(element.GetAttributeCount(), expected.size());
    EXPECT_EQ(element.GetAttribute("X"), "1");
}

TEST(ComponentAttributes, SaveKeepsAGivenClassName)
{
    XMLElement element("Widget");
    element.SetAttribute("Class", "Button");
    CComponent(0).Save(&element);
    EXPECT_EQ(element.GetAttribute("Class"), "Button");
    // A Class attribute that was already set keeps its value and stays first. Saving into null is
    // also called, and it only needs to return.
    EXPECT_EQ(element.GetAttributeName(0), "Class");
    CComponent(0).Save(nullptr);
}

TEST(ComponentAttributes, LoadSetsMissingAttributesToZero)
{
    XMLElement element("Component");
    // "  12abc" reads as 12 and "wide" as 0. Attributes that are absent become zero rather than
    // keeping the old values.
    element.SetAttribute("X", "  12abc");
    element.SetAttribute("Caption", "Only");
    element.SetAttribute("Width", "wide");
    CComponent c(5, 5, 50, 50, "Old", 3);
    c.ModifyStyle(4, 0);
    c.Load(&element);
    EXPECT_EQ(c.GetLocation(), tPoint(12, 0));
    EXPECT_EQ(c.GetWidth(), 0);
    EXPECT_EQ(c.GetHeight(), 0);
    EXPECT_EQ(c.GetCaption(), "Only");
    EXPECT_EQ(c.GetID(), 0);
    EXPECT_EQ(c.GetHottipID(), 0);
    EXPECT_EQ(c.GetEdge(), 0u);
    EXPECT_EQ(c.GetStyle(), 0u);
    EXPECT_EQ(c.GetFlags(), 0u);
    EXPECT_EQ(c.GetTextAlignment(), 0u);
    c.Load(nullptr);
}

TEST(ComponentAttributes, LoadKeepsTheTransientFlags)
{
    XMLElement element("Component");
    // Every bit is loaded except the transient ones, which keep their earlier state: only
    // MouseInside is set. Even with all bits loaded the component is not marked deleted, and
    // Delete still works.
    element.SetAttribute("Flags", "-1");  // every bit
    CComponentContainer root;
    CComponent* c = new CComponent(0, 0, 10, 10, 0);
    root.Add(c);
    c->ModifyFlags(CF_MouseInside, 0);
    c->Load(&element);
    EXPECT_EQ(c->GetFlags() & CF_Transient, static_cast<uint32_t>(CF_MouseInside));
    EXPECT_EQ(c->GetFlags() & ~CF_Transient, ~CF_Transient);
    EXPECT_FALSE(c->IsDeleted());
    EXPECT_TRUE(root.Delete(c));
    root.FlushDeleted();
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(ComponentAttributes, CloneCopiesAttributesButNotTheTreePlace)
{
    CEventTrace trace;
    CComponentContainer root;
    CComponent* c = new CComponent(3, 4, 30, 20, "Caption", 8);
    root.Add(c);
    c->SetColor(5, 0xFF00FF00);
    c->ModifyFlags(CF_Focused | CF_TabStop, 0);
    c->AddEventHandler(OE_Clicked, trace.Handler());
    // The copy keeps the attributes, colours and handlers, since raising a click on it reaches the
    // trace. It does not keep the focus or the parent.
    std::unique_ptr<CComponent> copy(static_cast<CComponent*>(c->Clone()));
    EXPECT_EQ(copy->GetClassName(), "Component");
    EXPECT_EQ(copy->GetCaption(), "Caption");
    EXPECT_EQ(copy->GetID(), 8);
    EXPECT_EQ(copy->GetColor(5), 0xFF00FF00u);
    EXPECT_EQ(copy->GetFlags(), static_cast<uint32_t>(CF_TabStop));
    EXPECT_EQ(copy->GetParent(), nullptr);
    copy->RaiseEvent(OE_Clicked, 0, 0, 0, 0);
    EXPECT_EQ(trace.entries.size(), 1u);
}

}  // namespace
