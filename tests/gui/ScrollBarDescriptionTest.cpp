// Slider and scroll bar descriptions: their own attributes read from and written to XML, the
// order they are written in, a round trip, and a missing element.
#include "gui/GuiFixture.h"
#include "gui/ScrollBar.h"
#include "text/XMLElement.h"

#include <string>
#include <utility>
#include <vector>

using QV::Strings::XMLElement;

namespace {

using ScrollBarDescriptions = GuiTest;

// The pairs are kept in order, because the tests check the order in which attributes are written
// as well as their values.
typedef std::vector<std::pair<std::string, std::string>> Attributes;

void LoadFrom(CComponent& widget, const Attributes& attributes)
{
    // A fresh element gets only the given attributes, in order, so anything missing takes whatever
    // default Load applies.
    XMLElement element("Component");
    for (const auto& a : attributes)
        element.SetAttribute(a.first, a.second);
    widget.Load(&element);
}

// The attributes in the order they stand.
Attributes AttributesOf(const XMLElement& element)
{
    Attributes out;
    // Reading by index keeps the order the attributes were written in.
    for (unsigned i = 0; i < element.GetAttributeCount(); ++i)
        out.push_back({element.GetAttributeName(i), element.GetAttributeValue(i)});
    return out;
}

// What was saved, loaded into a fresh widget and saved again, gives the same attributes.
void ExpectSameAfterReload(CComponent& fresh, XMLElement& saved)
{
    fresh.Load(&saved);
    XMLElement resaved("Component");
    fresh.Save(&resaved);
    EXPECT_EQ(AttributesOf(resaved), AttributesOf(saved));
}

// The last n attributes.
Attributes Tail(const XMLElement& element, size_t n)
{
    Attributes all = AttributesOf(element);
    // min keeps n from reaching past the front when fewer than n attributes exist.
    return Attributes(all.end() - static_cast<long>(std::min(n, all.size())), all.end());
}

TEST_F(ScrollBarDescriptions, SliderLoadsItsLengthsAndWritesThemAfterTheBaseAttributes)
{
    struct tCase {
        const char* name;
        Attributes attributes;
        int full, thumb;
    };
    // A thumb length of 0 becomes 20 when a full length is given. A negative full length is kept
    // as it is. When both lengths are missing they read as 0, and the thumb then stays 0.
    const tCase cases[] = {
        {"both given", {{"Height", "120"}, {"FullLength", "100"}, {"SliderLength", "30"}}, 100, 30},
        {"thumb 0 becomes 20", {{"Height", "120"}, {"FullLength", "100"}, {"SliderLength", "0"}}, 100, 20},
        {"negative full length", {{"Height", "120"}, {"FullLength", "-40"}, {"SliderLength", "25"}}, -40, 25},
        {"missing lengths read as 0", {{"Height", "120"}}, 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGUISlider slider(0, 0, 20, 60, 0, 0);
        LoadFrom(slider, c.attributes);
        EXPECT_EQ(slider.GetHeight(), 120);
        EXPECT_EQ(slider.GetFullLength(), c.full);
        EXPECT_EQ(slider.GetThumbLength(), c.thumb);

        XMLElement saved("Component");
        slider.Save(&saved);
        // Save writes the base attributes first and the slider's two last, so Tail can isolate
        // them.
        EXPECT_EQ(saved.GetAttributeCount(), 14u) << "the base's twelve, then the slider's two";
        EXPECT_EQ(Tail(saved, 2),
                  (Attributes{{"FullLength", std::to_string(c.full)}, {"SliderLength", std::to_string(c.thumb)}}));

        // Different constructor geometry makes sure the round trip takes its values from the
        // element, not from the constructor.
        CGUISlider again(5, 5, 10, 10, 0, 0);
        ExpectSameAfterReload(again, saved);
    }
}

TEST_F(ScrollBarDescriptions, ScrollBarLoadsItsRangeAndVisibleAreaAndRoundTrips)
{
    struct tCase {
        const char* name;
        Attributes attributes;
        int min, max, visible;
        int sliderFull, sliderThumb;
        bool horizontalSlider;
    };
    // A vertical bar 160 high has a slider 120 high; a horizontal one 20 high a slider 20 high.
    const tCase cases[] = {
        // SetRange(-5, 50, 0) stores 20, then SetVisibleArea(11): (55 - 11, 120 * 11 / 55).
        {"range and visible area",
         {{"Width", "20"}, {"Height", "160"}, {"Min", "-5"}, {"Max", "50"}, {"VisibleArea", "11"}},
         -5,
         50,
         11,
         44,
         24,
         false},
        // Without "VisibleArea" the range's own visible area of 20 stays: (55, 20 * 120 / 75).
        {"no visible area",
         {{"Width", "20"}, {"Height", "160"}, {"Min", "-5"}, {"Max", "50"}},
         -5,
         50,
         20,
         55,
         32,
         false},
        // The thumb comes from the slider's height also when the bar lies: (10, 20 * 20 / 30).
        {"horizontal",
         {{"Width", "200"}, {"Height", "20"}, {"Style", "-2147483648"}, {"Min", "0"}, {"Max", "10"}},
         0,
         10,
         20,
         10,
         13,
         true},
        // Min equal to max: SetVisibleArea stores the area and leaves the slider alone.
        {"empty range",
         {{"Width", "20"}, {"Height", "160"}, {"Min", "7"}, {"Max", "7"}, {"VisibleArea", "3"}},
         7,
         7,
         3,
         0,
         120,
         false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIScrollBar bar(0, 0, 20, 20, 0, 0);
        LoadFrom(bar, c.attributes);
        EXPECT_EQ(bar.GetMinimum(), c.min);
        EXPECT_EQ(bar.GetMaximum(), c.max);
        EXPECT_EQ(bar.GetVisibleArea(), c.visible);
        // After Load the position starts at the minimum.
        EXPECT_EQ(bar.GetPosition(), c.min);
        CGUISlider* slider = bar.GetSlider();
        EXPECT_EQ(slider->GetFullLength(), c.sliderFull);
        EXPECT_EQ(slider->GetThumbLength(), c.sliderThumb);
        EXPECT_EQ((slider->GetStyle() & SLD_Horizontal) != 0, c.horizontalSlider);

        XMLElement saved("Component");
        bar.Save(&saved);
        // The bar writes Min, Max and VisibleArea after the base's attributes. Reloading into a
        // fresh bar must reproduce all fifteen in the same order.
        EXPECT_EQ(saved.GetAttributeCount(), 15u) << "the base's twelve, then the bar's three";
        EXPECT_EQ(Tail(saved, 3), (Attributes{{"Min", std::to_string(c.min)},
                                              {"Max", std::to_string(c.max)},
                                              {"VisibleArea", std::to_string(c.visible)}}));

        CGUIScrollBar again(0, 0, 20, 20, 0, 0);
        ExpectSameAfterReload(again, saved);
        EXPECT_EQ(again.GetMinimum(), c.min);
        EXPECT_EQ(again.GetMaximum(), c.max);
        EXPECT_EQ(again.GetVisibleArea(), c.visible);
    }
}

TEST_F(ScrollBarDescriptions, NoElementLeavesTheWidgetAsItWas)
{
    CGUISlider* slider = new CGUISlider(3, 4, 20, 120, 0, 0);
    CGUIScrollBar* bar = new CGUIScrollBar(30, 4, 20, 160, 0, 0);
    Displayer().Add(slider);
    Displayer().Add(bar);
    // Non-default values make the comparison meaningful. Load(nullptr) and Save(nullptr) must
    // leave both the saved attributes and the value or position unchanged.
    slider->SetRange(50, 10);
    slider->SetValue(25);
    bar->SetRange(-5, 50, 0);
    bar->SetPosition(10);
    for (CComponent* widget : {static_cast<CComponent*>(slider), static_cast<CComponent*>(bar)}) {
        SCOPED_TRACE(widget->GetClassName());
        XMLElement before("Component");
        widget->Save(&before);
        widget->Load(nullptr);
        widget->Save(nullptr);
        XMLElement after("Component");
        widget->Save(&after);
        EXPECT_EQ(AttributesOf(after), AttributesOf(before));
    }
    EXPECT_EQ(slider->GetValue(), 25);
    EXPECT_EQ(bar->GetPosition(), 10);
}

}  // namespace
