/*
 * Checks how style setters turn typed arguments into properties of the markup library, and what a
 * style remembers between calls. A recording subclass overrides the virtual set_property, notes
 * each id and property, and passes them on to the real storage. A table of setter calls is then
 * compared with the recorded sequence in value, unit and order. The remaining tests cover state
 * that spans several calls: the remembered display behind hide and show, removal, iteration order,
 * and transforms that are rebuilt one primitive at a time.
 */
#include "zarnui/element.hpp"
#include "zarnui/style.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Id = Rml::PropertyId;
using RU = Rml::Unit;
using namespace zarnui;

// Records every call of the property slot, as an element would receive them.
class RecordingStyle : public Style {
public:
    RecordingStyle() : Style(no_resource_id) {}
    // Setters reach storage through this virtual function, so a shorthand such as set_padding
    // shows up as four separate calls. Forwarding to the base keeps get_properties and the
    // remembered display working as in a plain Style.
    void set_property(Rml::PropertyId id, const Rml::Property& property) override {
        calls.emplace_back(id, property);
        Style::set_property(id, property);
    }
    std::vector<std::pair<Rml::PropertyId, Rml::Property>> calls;
};

// One expected call of set_property. The type held by the variant matters as much as its content,
// because variants of different types do not compare equal.
struct Stored {
    Id id;
    Rml::Variant value;
    RU unit;
};

// One row of the setter table. The name only labels failures. An empty expected list means that
// the setter must ignore its argument and store nothing at all.
struct SetterCase {
    const char* name;
    std::function<void(Style&)> call;
    std::vector<Stored> expected;
};

// Puts red in the lowest byte and alpha in the highest, so Colourb(1, 2, 3, 4) gives 0x04030201.
// The channels are widened to unsigned before shifting; as plain int, an alpha of 128 or more
// shifted by 24 would reach the sign bit.
std::uint32_t packed(const Rml::Colourb& c) {
    return std::uint32_t{c.red} | std::uint32_t{c.green} << 8 | std::uint32_t{c.blue} << 16 |
           std::uint32_t{c.alpha} << 24;
}

// The inverse of packed: the casts keep the low eight bits of each shifted value, so 0x33089EF7
// becomes red 0xF7, green 0x9E, blue 0x08 and alpha 0x33.
Rml::Variant rgba(std::uint32_t value) {
    return Rml::Variant(Rml::Colourb(static_cast<Rml::byte>(value), static_cast<Rml::byte>(value >> 8),
                                     static_cast<Rml::byte>(value >> 16), static_cast<Rml::byte>(value >> 24)));
}

// Keywords are stored as a plain int and not as the enum type, so an expected keyword has to be an
// int variant to compare equal.
Rml::Variant kw(int index) {
    return Rml::Variant(index);
}
// The parameter turns whole numbers into float first. f(50) therefore matches the float a setter
// stores, where a variant made from the int 50 would not.
Rml::Variant f(float value) {
    return Rml::Variant(value);
}
// Wraps the text in the library's string type, so the comparison is by content and not by pointer.
Rml::Variant s(const char* text) {
    return Rml::Variant(Rml::String(text));
}

// Built on the first call and kept until the program ends, so the returned reference stays valid
// while the test walks the rows.
const std::vector<SetterCase>& setter_cases() {
    // The enum number is not always the stored keyword: FlexDirection::Column is 1 but is stored
    // as 2, and Position::Absolute is 0 but is stored as 2. Numbers outside an enum follow the
    // setter. Display 14 falls back to 1 and JustifyContent 9 to 0, while FlexDirection 4,
    // Position 2 and Cursor 2 store nothing. In the colour rows, an opacity of -1 keeps the theme
    // colour's own alpha, 51 replaces it with 0x33, and 0x1FF ends up as 0xFF.
    static const std::vector<SetterCase> cases = {
        {"set_display(13)",
         [](Style& st) { st.set_display(Display::TableCell); },
         {{Id::Display, kw(13), RU::KEYWORD}}},
        {"set_display(14)",
         [](Style& st) { st.set_display(static_cast<Display>(14)); },
         {{Id::Display, kw(1), RU::KEYWORD}}},
        {"set_display(0)", [](Style& st) { st.set_display(Display::None); }, {{Id::Display, kw(0), RU::KEYWORD}}},
        {"set_flex_direction(1)",
         [](Style& st) { st.set_flex_direction(FlexDirection::Column); },
         {{Id::FlexDirection, kw(2), RU::KEYWORD}}},
        {"set_flex_direction(2)",
         [](Style& st) { st.set_flex_direction(FlexDirection::RowReverse); },
         {{Id::FlexDirection, kw(1), RU::KEYWORD}}},
        {"set_flex_direction(4)", [](Style& st) { st.set_flex_direction(static_cast<FlexDirection>(4)); }, {}},
        {"set_position(0)",
         [](Style& st) { st.set_position(Position::Absolute); },
         {{Id::Position, kw(2), RU::KEYWORD}}},
        {"set_position(1)",
         [](Style& st) { st.set_position(Position::Relative); },
         {{Id::Position, kw(1), RU::KEYWORD}}},
        {"set_position(2)", [](Style& st) { st.set_position(static_cast<Position>(2)); }, {}},
        {"set_tab_index(7)",
         [](Style& st) { st.set_tab_index(static_cast<TabIndex>(7)); },
         {{Id::TabIndex, kw(0), RU::KEYWORD}}},
        {"set_tab_index(1)", [](Style& st) { st.set_tab_index(TabIndex::Auto); }, {{Id::TabIndex, kw(1), RU::KEYWORD}}},
        {"set_justify_content(9)",
         [](Style& st) { st.set_justify_content(static_cast<JustifyContent>(9)); },
         {{Id::JustifyContent, kw(0), RU::KEYWORD}}},
        {"set_justify_content(5)",
         [](Style& st) { st.set_justify_content(JustifyContent::SpaceEvenly); },
         {{Id::JustifyContent, kw(5), RU::KEYWORD}}},
        {"set_align_items(5)",
         [](Style& st) { st.set_align_items(static_cast<AlignItems>(5)); },
         {{Id::AlignItems, kw(0), RU::KEYWORD}}},
        {"set_overflow(3)",
         [](Style& st) { st.set_overflow(Overflow::Scroll); },
         {{Id::OverflowX, kw(3), RU::KEYWORD}, {Id::OverflowY, kw(3), RU::KEYWORD}}},
        {"set_font_style(2)", [](Style& st) { st.set_font_style(static_cast<FontStyle>(2)); }, {}},
        {"set_pointer_events(2)", [](Style& st) { st.set_pointer_events(static_cast<PointerEvents>(2)); }, {}},
        {"set_focusable(true)", [](Style& st) { st.set_focusable(true); }, {{Id::Focus, kw(1), RU::KEYWORD}}},
        {"set_font_weight(400)", [](Style& st) { st.set_font_weight(400); }, {{Id::FontWeight, kw(400), RU::KEYWORD}}},
        {"set_white_space(2)",
         [](Style& st) { st.set_white_space(WhiteSpace::Nowrap); },
         {{Id::WhiteSpace, kw(2), RU::KEYWORD}}},
        {"set_word_break(2)",
         [](Style& st) { st.set_word_break(WordBreak::BreakWord); },
         {{Id::WordBreak, kw(2), RU::KEYWORD}}},
        {"set_word_break(3)",
         [](Style& st) { st.set_word_break(static_cast<WordBreak>(3)); },
         {{Id::WordBreak, kw(0), RU::KEYWORD}}},
        {"set_drag(4)", [](Style& st) { st.set_drag(Drag::Clone); }, {{Id::Drag, kw(4), RU::KEYWORD}}},

        {"set_width(Px)", [](Style& st) { st.set_width(12.5f, Unit::Px); }, {{Id::Width, f(12.5f), RU::PX}}},
        {"set_height(Percent)",
         [](Style& st) { st.set_height(50, Unit::Percent); },
         {{Id::Height, f(50), RU::PERCENT}}},
        {"set_left(unit 3)", [](Style& st) { st.set_left(7, static_cast<Unit>(3)); }, {{Id::Left, f(7), RU::UNKNOWN}}},
        {"set_inset",
         [](Style& st) { st.set_inset(4, Unit::Dp); },
         {{Id::Top, f(4), RU::DP}, {Id::Left, f(4), RU::DP}, {Id::Right, f(4), RU::DP}, {Id::Bottom, f(4), RU::DP}}},
        {"set_padding",
         [](Style& st) { st.set_padding(3, Unit::Dp); },
         {{Id::PaddingLeft, f(3), RU::DP},
          {Id::PaddingTop, f(3), RU::DP},
          {Id::PaddingRight, f(3), RU::DP},
          {Id::PaddingBottom, f(3), RU::DP}}},
        {"set_margin_auto",
         [](Style& st) { st.set_margin_auto(); },
         {{Id::MarginLeft, kw(0), RU::KEYWORD},
          {Id::MarginTop, kw(0), RU::KEYWORD},
          {Id::MarginRight, kw(0), RU::KEYWORD},
          {Id::MarginBottom, kw(0), RU::KEYWORD}}},
        {"set_border_width",
         [](Style& st) { st.set_border_width(1.1f, Unit::Dp); },
         {{Id::BorderTopWidth, f(1.1f), RU::DP},
          {Id::BorderBottomWidth, f(1.1f), RU::DP},
          {Id::BorderLeftWidth, f(1.1f), RU::DP},
          {Id::BorderRightWidth, f(1.1f), RU::DP}}},
        {"set_border_radius",
         [](Style& st) { st.set_border_radius(8, Unit::Px); },
         {{Id::BorderTopLeftRadius, f(8), RU::PX},
          {Id::BorderTopRightRadius, f(8), RU::PX},
          {Id::BorderBottomLeftRadius, f(8), RU::PX},
          {Id::BorderBottomRightRadius, f(8), RU::PX}}},
        {"set_gap",
         [](Style& st) { st.set_gap(6, Unit::Dp); },
         {{Id::RowGap, f(6), RU::DP}, {Id::ColumnGap, f(6), RU::DP}}},
        {"set_flex",
         [](Style& st) { st.set_flex(1, 0.5f); },
         {{Id::FlexGrow, f(1), RU::NUMBER},
          {Id::FlexShrink, f(0.5f), RU::NUMBER},
          {Id::FlexBasis, kw(0), RU::KEYWORD}}},
        {"set_opacity", [](Style& st) { st.set_opacity(0.25f); }, {{Id::Opacity, f(0.25f), RU::NUMBER}}},

        {"set_background_color(Primary, -1)",
         [](Style& st) { st.set_background_color(ThemeColor::Primary, -1); },
         {{Id::BackgroundColor, rgba(0xFFE25D1Du), RU::COLOUR}}},
        {"set_background_color(Primary, 0)",
         [](Style& st) { st.set_background_color(ThemeColor::Primary, 0); },
         {{Id::BackgroundColor, rgba(0x00E25D1Du), RU::COLOUR}}},
        {"set_color(TextInactive, 0x1FF)",
         [](Style& st) { st.set_color(ThemeColor::TextInactive, 0x1FF); },
         {{Id::Color, rgba(0xFFFFFFFFu), RU::COLOUR}}},
        {"set_color(literal)",
         [](Style& st) { st.set_color(Rml::Colourb(1, 2, 3, 4)); },
         {{Id::Color, rgba(0x04030201u), RU::COLOUR}}},
        {"set_border_color(Secondary, 51)",
         [](Style& st) { st.set_border_color(ThemeColor::Secondary, 51); },
         {{Id::BorderTopColor, rgba(0x33089EF7u), RU::COLOUR},
          {Id::BorderBottomColor, rgba(0x33089EF7u), RU::COLOUR},
          {Id::BorderLeftColor, rgba(0x33089EF7u), RU::COLOUR},
          {Id::BorderRightColor, rgba(0x33089EF7u), RU::COLOUR}}},
        {"set_image_color(WhiteA5, -1)",
         [](Style& st) { st.set_image_color(ThemeColor::WhiteA5, -1); },
         {{Id::ImageColor, rgba(0x0DFFFFFFu), RU::COLOUR}}},

        {"set_cursor(Pointer)",
         [](Style& st) { st.set_cursor(Cursor::Pointer); },
         {{Id::Cursor, s("pointer"), RU::STRING}}},
        {"set_cursor(None)", [](Style& st) { st.set_cursor(Cursor::None); }, {{Id::Cursor, s(""), RU::STRING}}},
        {"set_cursor(2)", [](Style& st) { st.set_cursor(static_cast<Cursor>(2)); }, {}},
        {"set_font_family",
         [](Style& st) { st.set_font_family("promptfont"); },
         {{Id::FontFamily, s("promptfont"), RU::UNKNOWN}}},
        {"set_typography(Label2)",
         [](Style& st) { st.set_typography(LabelStyle::Label2); },
         {{Id::FontSize, f(28), RU::DP},
          {Id::LetterSpacing, f(3.08f), RU::DP},
          {Id::LineHeight, f(28), RU::DP},
          {Id::FontWeight, kw(700), RU::KEYWORD},
          {Id::FontStyle, kw(0), RU::KEYWORD}}},
        {"set_typography(Annotation)",
         [](Style& st) { st.set_typography(LabelStyle::Annotation); },
         {{Id::FontSize, f(18), RU::DP},
          {Id::LetterSpacing, f(2.52f), RU::DP},
          {Id::LineHeight, f(18), RU::DP},
          {Id::FontWeight, kw(400), RU::KEYWORD},
          {Id::FontStyle, kw(0), RU::KEYWORD}}},
        {"set_nav_auto(Up)", [](Style& st) { st.set_nav_auto(NavDirection::Up); }, {{Id::NavUp, kw(1), RU::KEYWORD}}},
        {"set_nav_none(Left)",
         [](Style& st) { st.set_nav_none(NavDirection::Left); },
         {{Id::NavLeft, kw(0), RU::KEYWORD}}},
        {"set_nav_manual(Right)",
         [](Style& st) { st.set_nav_manual(NavDirection::Right, "#somewhere"); },
         {{Id::NavRight, s("#somewhere"), RU::STRING}}},
        {"set_nav_auto(4)",
         [](Style& st) { st.set_nav_auto(static_cast<NavDirection>(4)); },
         {{Id::Invalid, kw(1), RU::KEYWORD}}},
    };
    return cases;
}

// The order of the calls is part of the check, and it differs between shorthands: set_inset goes
// top, left, right, bottom, but set_padding goes left, top, right, bottom.
TEST(StyleTest, SettersStoreTheirPropertiesInOrder) {
    for (const SetterCase& c : setter_cases()) {
        SCOPED_TRACE(c.name);
        // A fresh style for each row, so the recorded calls come from that row's setter alone.
        RecordingStyle style;
        c.call(style);
        // Has to stop the test on a mismatch, because the loop below indexes calls by the expected
        // size.
        ASSERT_EQ(style.calls.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); i++) {
            const auto& [id, property] = style.calls[i];
            EXPECT_EQ(id, c.expected[i].id) << i;
            EXPECT_EQ(property.value, c.expected[i].value) << i;
            EXPECT_EQ(property.unit, c.expected[i].unit) << i;
            // Everything else keeps the markup library's defaults.
            EXPECT_EQ(property.specificity, -1);
            EXPECT_EQ(property.definition, nullptr);
            EXPECT_EQ(property.parser_index, -1);
            EXPECT_EQ(property.source, nullptr);
            // The stored entry can be compared with the recorded call because no row sets the same
            // id twice; otherwise a later call would have replaced it.
            EXPECT_EQ(style.get_properties().at(id), property);
        }
    }
}

TEST(StyleTest, ThemeColoursPackRedInTheLowestByte) {
    Style style(no_resource_id);
    style.set_background_color(ThemeColor::PrimaryA50, -1);
    const Rml::Colourb stored = style.get_properties().at(Id::BackgroundColor).Get<Rml::Colourb>();
    // An opacity of -1 keeps the alpha of the theme entry, here 128. Red 29, green 93 and blue 226
    // are the bytes 0x1D, 0x5D and 0xE2 seen in the Primary rows of the setter table.
    EXPECT_EQ(packed(stored), 29u | 93u << 8 | 226u << 16 | 128u << 24);
    style.set_background_color(ThemeColor::PrimaryA50, 0);
    // 0 is a real opacity and not a request for the default, so the alpha byte becomes zero and
    // the sum has no fourth term.
    EXPECT_EQ(packed(style.get_properties().at(Id::BackgroundColor).Get<Rml::Colourb>()), 29u | 93u << 8 | 226u << 16);
    EXPECT_EQ(style.get_properties().size(), 1u); // the second call replaced the first
}

TEST(StyleTest, FreshStyle) {
    const Style style(ResourceId{1074790401u});
    EXPECT_TRUE(style.get_properties().empty());
    // A new style reports display 1 although its property map is empty, so the value comes from
    // the style's own state and not from a stored property.
    EXPECT_EQ(style.get_display(), 1);
    EXPECT_EQ(style.get_remembered_display(), 1);
    EXPECT_EQ(style.get_resource_id().slot_id, 1074790401u);
    EXPECT_FALSE(style.is_element());
    EXPECT_EQ(style.get_transform(), nullptr);
    EXPECT_TRUE(Element(no_resource_id, nullptr).is_element());
}

// Two numbers are followed: the current display and the one show would bring back. set_display
// updates both, except that 0 leaves the memory alone. hide first remembers the current display
// unless it is already 0, and then sets 0.
TEST(StyleTest, DisplayMemory) {
    struct Case {
        const char* name;
        std::function<void(Style&)> steps;
        int display;    // get_display afterwards
        int remembered; // remembered_display afterwards
    };
    const Case cases[] = {
        {"set 13", [](Style& st) { st.set_display(Display::TableCell); }, 13, 13},
        {"set 14", [](Style& st) { st.set_display(static_cast<Display>(14)); }, 1, 14},
        {"set 0 keeps the memory", [](Style& st) { st.set_display(Display::None); }, 0, 1},
        {"set 5 then 0",
         [](Style& st) {
             st.set_display(Display::Flex);
             st.set_display(Display::None);
         },
         0, 5},
        {"hide, show",
         [](Style& st) {
             st.set_display(Display::Flex);
             st.hide();
             st.show();
         },
         5, 5},
        {"hide",
         [](Style& st) {
             st.set_display(Display::Flex);
             st.hide();
         },
         0, 5},
        {"hide twice",
         [](Style& st) {
             st.set_display(Display::Flex);
             st.hide();
             // The current display is already 0 here. Remembering it would overwrite the 5, and a
             // later show would leave the style hidden.
             st.hide();
         },
         0, 5},
        {"hide twice, show",
         [](Style& st) {
             st.set_display(Display::Flex);
             st.hide();
             st.hide();
             st.show();
         },
         5, 5},
        {"show on fresh", [](Style& st) { st.show(); }, 1, 1},
        {"hide on fresh", [](Style& st) { st.hide(); }, 0, 1},
        {"hide after 14",
         [](Style& st) {
             st.set_display(static_cast<Display>(14));
             // hide remembers the current display, which is the fallback 1, so the raw 14 is gone
             // from the memory afterwards.
             st.hide();
         },
         0, 1},
        {"unreadable", [](Style& st) { st.set_property(Id::Display, Rml::Property(Rml::String("flex"), RU::KEYWORD)); },
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new style with display 1 and memory 1, which is where the
        // remembered 1 comes from in the rows that never set another display.
        Style style(no_resource_id);
        c.steps(style);
        EXPECT_EQ(style.get_display(), c.display);
        EXPECT_EQ(style.get_remembered_display(), c.remembered);
    }
}

TEST(StyleTest, ShowStoresTheRememberedKeyword) {
    RecordingStyle style;
    // Nothing was hidden before, yet show still stores a display property, using the initial
    // memory of 1.
    style.show();
    ASSERT_EQ(style.calls.size(), 1u);
    EXPECT_EQ(style.calls[0].first, Id::Display);
    EXPECT_EQ(style.calls[0].second.value, kw(1));

    // A display that cannot be read as a number is left alone by hide.
    RecordingStyle odd;
    odd.set_property(Id::Display, Rml::Property(Rml::String("flex"), RU::KEYWORD));
    // The one recorded call is the direct set_property above. hide adds none, so the string stays
    // in place and is not replaced by 0.
    odd.hide();
    EXPECT_EQ(odd.calls.size(), 1u);
    EXPECT_EQ(odd.get_properties().at(Id::Display).value, s("flex"));
}

TEST(StyleTest, NavTargetsAnElementById) {
    Element target(ResourceId{1074790401u}, nullptr);
    // The id has to be set before set_nav, which builds its value as "#" followed by the target's
    // id at the time of the call.
    target.set_id("Label-1074790401");
    RecordingStyle style;
    style.set_nav(NavDirection::Down, target);
    ASSERT_EQ(style.calls.size(), 1u);
    EXPECT_EQ(style.calls[0].first, Id::NavDown);
    EXPECT_EQ(style.calls[0].second.value, s("#Label-1074790401"));
    EXPECT_EQ(style.calls[0].second.unit, RU::STRING);
}

TEST(StyleTest, RemoveProperty) {
    RecordingStyle style;
    style.set_width(10, Unit::Px);
    style.set_opacity(0.5f);
    // Copies the map, since the comparison further down needs the contents from before the
    // removals.
    const PropertyMap before = style.get_properties();
    // Removing an id that is not stored, or the invalid id, changes nothing and needs no check by
    // the caller.
    style.remove_property(Id::Height);
    style.remove_property(Id::Invalid);
    EXPECT_EQ(style.get_properties(), before);
    style.remove_property(Id::Width);
    ASSERT_EQ(style.get_properties().size(), 1u);
    EXPECT_EQ(style.get_properties().begin()->first, Id::Opacity);
}

// The setters run in a different order from the ids, so the result can only come from the map's
// own ordering. Applying styles to an element writes properties in the same order.
TEST(StyleTest, PropertiesIterateInIdOrder) {
    Style style(no_resource_id);
    style.set_opacity(1);              // Opacity
    style.set_margin_top(1, Unit::Px); // MarginTop, the lowest id
    style.set_display(Display::Flex);  // Display
    std::vector<Id> order;
    for (const auto& [id, property] : style.get_properties()) {
        order.push_back(id);
    }
    EXPECT_EQ(order, (std::vector<Id>{Id::MarginTop, Id::Display, Id::Opacity}));
}

// Builds the expected primitive with one unit for both axes, just as set_translate_2d takes a
// single unit.
Rml::TransformPrimitive translate(float x, float y, RU unit) {
    return Rml::Transforms::Translate2D(Rml::Transforms::NumericValue{x, unit}, Rml::Transforms::NumericValue{y, unit});
}

// A style holds at most one primitive of each kind set here. Setting a kind again replaces it
// where it stands, and a new kind goes to the end. The position matters because translating and
// then scaling gives another result than the reverse.
TEST(StyleTest, TransformsReplacePrimitivesOfTheirKind) {
    RecordingStyle style;
    style.set_translate_2d(0, -50, Unit::Percent);
    // Holds on to the shared transform so that later setters can be seen to build a new one.
    // Changing the primitives in place would also alter first and second.
    const Rml::TransformPtr first = style.get_transform();
    ASSERT_NE(first, nullptr);
    style.set_scale_2d(2, 2);
    const Rml::TransformPtr second = style.get_transform();
    // Replaces the translation at position 0 and leaves the scale at position 1, although the
    // translation is now the more recent call.
    style.set_translate_2d(10, 10, Unit::Px);

    const Rml::TransformPtr last = style.get_transform();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetPrimitives(),
              (Rml::Transform::PrimitiveList{translate(10, 10, RU::PX), Rml::Transforms::Scale2D(2, 2)}));
    // Transforms held elsewhere keep what they had.
    EXPECT_EQ(first->GetPrimitives(), (Rml::Transform::PrimitiveList{translate(0, -50, RU::PERCENT)}));
    EXPECT_EQ(second->GetPrimitives(),
              (Rml::Transform::PrimitiveList{translate(0, -50, RU::PERCENT), Rml::Transforms::Scale2D(2, 2)}));
    // Every setter passes a complete transform through set_property once, so an override sees the
    // whole list and not just the primitive that changed.
    ASSERT_EQ(style.calls.size(), 3u);
    for (const auto& [id, property] : style.calls) {
        EXPECT_EQ(id, Id::Transform);
        EXPECT_EQ(property.unit, RU::TRANSFORM);
    }

    Style spun(no_resource_id);
    spun.set_rotation(45);
    spun.set_translate_2d(1, 2, Unit::Dp);
    // The rotation of 45 sits in front of the translation, and 90 takes over that place. Rotations
    // are given in degrees.
    spun.set_rotation(90);
    EXPECT_EQ(spun.get_transform()->GetPrimitives(),
              (Rml::Transform::PrimitiveList{Rml::Transforms::Rotate2D(90, RU::DEG), translate(1, 2, RU::DP)}));

    // A transform property holding something else reads as none, and a new primitive starts afresh.
    Style odd(no_resource_id);
    // A string stored under the transform id is not a transform, so get_transform has to return
    // null instead of misreading the value.
    odd.set_property(Id::Transform, Rml::Property(Rml::String("none"), RU::KEYWORD));
    EXPECT_EQ(odd.get_transform(), nullptr);
    // With no readable transform to extend, the new list holds the scale alone and the string is
    // overwritten.
    odd.set_scale_2d(3, 4);
    EXPECT_EQ(odd.get_transform()->GetPrimitives(), (Rml::Transform::PrimitiveList{Rml::Transforms::Scale2D(3, 4)}));
}

} // namespace
