// Labels, flex containers and the borders drawn as boxes of their own.
#include "widget_fixture.hpp"

#include "zarnui/button.hpp"
#include "zarnui/label.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/ElementUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;
using zarnui_test::WidgetTest;

struct TypeSize {
    float font_size, letter_spacing;
    int weight;
};

TEST_F(WidgetTest, LabelSizesStandForTheirTypographyRows) {
    const struct {
        LabelSize size;
        TypeSize expected;
    } cases[] = {
        {LabelSize::Small, {18, 2.52f, 400}},
        {LabelSize::Normal, {20, 0, 400}},
        {LabelSize::Large, {28, 3.08f, 700}},
        {LabelSize::ExtraLarge, {36, 2.52f, 700}},
    };
    for (const auto& c : cases) {
        Label* label = context.create_element<Label>(context.get_root_element(), "Text", c.size);
        frame();
        EXPECT_FLOAT_EQ(computed(label).font_size, c.expected.font_size);
        EXPECT_FLOAT_EQ(computed(label).letter_spacing, c.expected.letter_spacing);
        EXPECT_EQ(static_cast<int>(computed(label).font_weight), c.expected.weight);
        EXPECT_EQ(label->get_type_name(), "Label");
    }
    Label* styled = context.create_element<Label>(context.get_root_element(), "Text", LabelStyle::Header1);
    frame();
    EXPECT_FLOAT_EQ(computed(styled).font_size, 68.0f);
}

TEST_F(WidgetTest, ALabelOutsideTheScaleSetsNoFontOfItsOwnAndShowsItsText) {
    Label* label = context.create_element<Label>(context.get_root_element(), "a < b", static_cast<LabelSize>(7));
    frame();
    for (const Rml::PropertyId id : {Rml::PropertyId::FontSize, Rml::PropertyId::LetterSpacing,
                                     Rml::PropertyId::LineHeight, Rml::PropertyId::FontWeight}) {
        EXPECT_EQ(label->get_base()->GetLocalProperty(id), nullptr);
    }
    ASSERT_EQ(label->get_base()->GetNumChildren(), 1);
    EXPECT_EQ(zarnui_test::text_of(label->get_base()->GetChild(0)), "a < b");
}

// A fitted label at several widths: what it shows is on one line within the
// label as the layout measures it, and is the whole text, or the most whole
// words that fit with an ellipsis after them, or (a first word too wide) the
// most of its characters that fit; a change of width fits it again.
TEST_F(WidgetTest, AFittedLabelShowsTheWholeWordsThatFitAndAnEllipsis) {
    load_text_face();
    const std::string ellipsis = "\u2026";
    const std::string name = "Sharper Controls For Every Pad Ever Made";
    Element* box = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
    auto* label = context.create_element<FittedLabel>(box, name, LabelStyle::Body);
    // The widths the label shows, in px, from a first word's to the whole text's.
    const std::string first_word = "Sharper";
    const std::string longest = "Supercalifragilistic";
    const auto layout_width = [&]() {
        const Rml::Element* base = label->get_base();
        EXPECT_EQ(base->GetNumChildren(), 1);
        const auto* text =
            base->GetNumChildren() > 0 ? dynamic_cast<const Rml::ElementText*>(base->GetChild(0)) : nullptr;
        EXPECT_NE(text, nullptr);
        EXPECT_EQ(text != nullptr ? text->GetLines().size() : 0u, 1u) << "more than one line";
        return text != nullptr && !text->GetLines().empty() ? text->GetLines().front().width : 0.0f;
    };
    for (const float room : {1000.0f, 300.0f, 200.0f, 120.0f, 60.0f, 30.0f, 1000.0f}) {
        SCOPED_TRACE(room);
        box->set_width(room, Unit::Px);
        // The frame that lays it out at the new width, the one that fits it,
        // and the one that lays the fitted text out.
        frame();
        frame();
        frame();
        const std::string shown = label->get_shown_text();
        EXPECT_LE(layout_width(), room + 0.5f) << shown;
        EXPECT_EQ(zarnui_test::text_of(label->get_base()->GetChild(0)), shown);
        if (shown == name) {
            continue;
        }
        ASSERT_GE(shown.size(), ellipsis.size());
        ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << shown;
        const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
        ASSERT_EQ(name.compare(0, kept.size(), kept), 0) << "not the text's start: " << shown;
        if (kept.size() < first_word.size()) {
            // Within the first word: one more character would not fit.
            EXPECT_GT(
                Rml::ElementUtilities::GetStringWidth(label->get_base(), name.substr(0, kept.size() + 1) + ellipsis),
                room);
            continue;
        }
        EXPECT_TRUE(kept.size() == name.size() || name[kept.size()] == ' ') << "a word cut: " << shown;
        // One more word would not fit.
        const std::size_t next_end = std::min(name.find(' ', kept.size() + 1), name.size());
        EXPECT_GT(Rml::ElementUtilities::GetStringWidth(label->get_base(), name.substr(0, next_end) + ellipsis), room)
            << shown;
    }
    EXPECT_EQ(label->get_shown_text(), name) << "wide again, the whole text";
    label->set_text(longest);
    box->set_width(60.0f, Unit::Px);
    frame();
    frame();
    frame();
    EXPECT_LE(layout_width(), 60.5f);
    EXPECT_EQ(label->get_full_text(), longest);
    EXPECT_NE(label->get_shown_text(), longest);
}

TEST_F(WidgetTest, AContainerIsAFlexBoxWhateverTheDefaults) {
    Container* row = context.create_element<Container>(context.get_root_element(), FlexDirection::Column,
                                                       JustifyContent::SpaceBetween, event_bit(EventType::Click));
    row->set_height(100, Unit::Dp);
    Element* a = context.create_element<Element>(row, 0u, "div", false);
    Element* b = context.create_element<Element>(row, 0u, "div", false);
    a->set_height(10, Unit::Dp);
    b->set_height(10, Unit::Dp);
    frame();
    EXPECT_EQ(computed(row).display, Rml::Style::Display::Flex);
    EXPECT_EQ(row->get_event_mask(), event_bit(EventType::Click));
    // Column, space between: one at the top, the other at the bottom.
    EXPECT_FLOAT_EQ(b->get_absolute_top() - a->get_absolute_top(), 90.0f);
    EXPECT_EQ(row->get_type_name(), "Container");
}

// A 100 x 50 parent with a border box placed inside or around it.
class Borders : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        parent = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
        parent->set_position(Position::Relative);
        parent->set_left(40, Unit::Dp);
        parent->set_top(30, Unit::Dp);
        parent->set_width(100, Unit::Dp);
        parent->set_height(50, Unit::Dp);
    }
    // The border box's offsets from the parent's box: left, top, right, bottom.
    std::array<float, 4> placement(Element* border) {
        frame();
        const float left = border->get_absolute_left() - parent->get_absolute_left();
        const float top = border->get_absolute_top() - parent->get_absolute_top();
        const Rml::Vector2f size = border_size(border);
        return {left, top, 100 - (left + size.x), 50 - (top + size.y)};
    }
    Element* parent = nullptr;
};

TEST_F(Borders, PseudoBorderWidthsAndInsets) {
    const struct {
        bool inside;
        float width, gap;
        float expected_width, expected_inset;
    } cases[] = {
        {true, 3, 5, 3, 3},          {false, 3, 5, 3, -8},       {true, 0, 5, 1.1f, 1.1f},
        {false, -3, 2, 1.1f, -3.1f}, {false, 0, 0, 1.1f, -1.1f},
    };
    for (const auto& c : cases) {
        auto* border = context.create_element<PseudoBorder>(parent, c.inside, c.width, c.gap);
        const auto at = placement(border);
        for (const float edge : at) {
            EXPECT_NEAR(edge, c.expected_inset, 1e-4) << c.inside << " " << c.width << " " << c.gap;
        }
        EXPECT_NEAR(border->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Left), c.expected_width,
                    1e-4);
        EXPECT_EQ(computed(border).pointer_events, Rml::Style::PointerEvents::None);
        EXPECT_EQ(border->get_type_name(), "PseudoBorder");
        border->hide();
    }
}

TEST_F(Borders, FocusRingsSitOutsideTheirParent) {
    auto* ring = context.create_element<FocusBorder>(parent, false);
    auto* wide = context.create_element<FocusBorder>(parent, true);
    for (const float edge : placement(ring)) {
        EXPECT_NEAR(edge, -4.4f, 1e-4);
    }
    for (const float edge : placement(wide)) {
        EXPECT_NEAR(edge, -6.6f, 1e-4);
    }
    EXPECT_NEAR(ring->get_base()->GetBox().GetEdge(Rml::BoxArea::Border, Rml::BoxEdge::Top), 2.2f, 1e-4);
    EXPECT_EQ(ring->get_type_name(), "FocusBorder");
}

TEST_F(Borders, AFocusRingPulsesOnlyWhileItsParentIsFocusedAndRestsOtherwise) {
    auto* ring = context.create_element<FocusBorder>(parent, false);
    const auto border_colour = [&] { return computed(ring).border_top_color; };
    // Whether the ring comes to repaint itself on the next frame: a colour
    // set meanwhile stays when it rests.
    const auto repaints = [&] {
        ring->set_border_color(ThemeColor::Danger);
        frame();
        return border_colour() != get_theme_color(ThemeColor::Danger);
    };
    const Rml::Colourb invisible{get_theme_color(ThemeColor::PrimaryL).red, get_theme_color(ThemeColor::PrimaryL).green,
                                 get_theme_color(ThemeColor::PrimaryL).blue, 0};
    // Unfocused: transparent, and nothing queued for the next frame.
    for (int i = 0; i < 3; i++) {
        frame();
        EXPECT_EQ(border_colour(), invisible);
    }
    EXPECT_FALSE(repaints()) << "an unfocused ring keeps the frames busy";
    // Focused: the pulse, at the period boundary and at mid-period.
    parent->set_style_enabled("focus", true);
    set_time_ms(1500);
    frame();
    EXPECT_EQ(border_colour(), (Rml::Colourb{255, 215, 148, 255}));
    set_time_ms(1875);
    frame();
    EXPECT_EQ(border_colour(), (Rml::Colourb{247, 158, 8, 255}));
    // Drawn: the ring's top edge in the pulse colour, over nothing else.
    draw();
    const int x = static_cast<int>(parent->get_absolute_left()) + 50;
    const int y = static_cast<int>(parent->get_absolute_top()) - 4;
    const ui_test::Rgba top_edge = pixels.Pixel(x, y);
    EXPECT_EQ(top_edge, (ui_test::Rgba{247, 158, 8, 255}));
    EXPECT_TRUE(repaints()) << "a focused ring stops pulsing";
    parent->set_style_enabled("focus", false);
    frame();
    EXPECT_EQ(border_colour(), invisible);
    draw();
    EXPECT_EQ(pixels.Pixel(x, y).a, 0);
    EXPECT_FALSE(repaints());
}

} // namespace
