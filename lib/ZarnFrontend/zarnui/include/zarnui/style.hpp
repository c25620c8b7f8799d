/*
 * Gathers styling values in one map from markup property id to property, filled by typed setters
 * that pair a value with a unit, a theme colour or an enumeration. The typed setters are not
 * virtual; a derived class changes where values go by overriding the virtual calls for setting and
 * removing a property and for navigation. Private helpers cover lengths, keywords and colours,
 * while theme colours and units are turned into the markup library's own types by the free
 * functions at the end. The enumerations have their own numbering, which callers should not take
 * for the library's.
 */
#pragma once

// A set of markup-library property values with typed setters in the UI's
// vocabulary. Elements derive from it so that every setter reaches their markup
// element at once; standing alone it is a state style layered over an element's
// own values while a state such as hover is on.

#include "zarnui/ids.hpp"
#include "zarnui/theme.hpp"

#include "RmlUi/Core/ID.h"
#include "RmlUi/Core/Property.h"
#include "RmlUi/Core/Transform.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zarnui {

class Element;

// Dp is scaled by the markup context's density ratio, Px is not.
enum class Unit : std::uint32_t { Px = 0, Dp = 1, Percent = 2 };
enum class NavDirection : std::uint32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

enum class Position : std::uint32_t { Absolute = 0, Relative = 1 };
// Numbers follow position, from None at 0 to TableCell at 13, so an entry put in the middle
// renumbers all after it.
enum class Display : std::uint32_t {
    None = 0,
    Block,
    Inline,
    InlineBlock,
    FlowRoot,
    Flex,
    InlineFlex,
    Table,
    InlineTable,
    TableRow,
    TableRowGroup,
    TableColumn,
    TableColumnGroup,
    TableCell,
};
enum class JustifyContent : std::uint32_t { FlexStart = 0, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignItems : std::uint32_t { FlexStart = 0, FlexEnd, Center, Baseline, Stretch };
// Column is 1 here, while the markup library lists row-reverse second, so these numbers cannot
// serve as its keyword indices unchanged.
enum class FlexDirection : std::uint32_t { Row = 0, Column = 1, RowReverse = 2, ColumnReverse = 3 };
enum class Overflow : std::uint32_t { Visible = 0, Hidden, Auto, Scroll };
enum class FontStyle : std::uint32_t { Normal = 0, Italic = 1 };
enum class TextAlign : std::uint32_t { Left = 0, Right, Center, Justify };
enum class WhiteSpace : std::uint32_t { Normal = 0, Pre, Nowrap, PreWrap, PreLine };
enum class WordBreak : std::uint32_t { Normal = 0, BreakAll, BreakWord };
enum class TextTransform : std::uint32_t { None = 0, Capitalize, Uppercase, Lowercase };
enum class Drag : std::uint32_t { None = 0, Drag, DragDrop, Block, Clone };
enum class TabIndex : std::uint32_t { None = 0, Auto = 1 };
enum class PointerEvents : std::uint32_t { None = 0, Auto = 1 };
enum class Cursor : std::uint32_t { None = 0, Pointer = 1 };

using PropertyMap = std::map<Rml::PropertyId, Rml::Property>;

class Style {
public:
    explicit Style(ResourceId id);
    // A copy takes the resource id along with the map and the remembered display. Copying a
    // derived object into a plain Style keeps just these three members.
    Style(const Style&) = default;
    Style& operator=(const Style&) = default;

    // The map has one entry per id, so two values for the same property cannot stand side by side.
    virtual void set_property(Rml::PropertyId id, const Rml::Property& property);
    virtual void remove_property(Rml::PropertyId id);
    virtual ~Style();
    // With auto the markup library looks for a focusable element in that direction; with none it
    // has no target there.
    virtual void set_nav_auto(NavDirection direction);
    virtual void set_nav_none(NavDirection direction);
    virtual void set_nav(NavDirection direction, const Element& target);
    virtual void set_nav_manual(NavDirection direction, const std::string& target);
    virtual bool is_element() const;

    // A live, read-only view: later setter calls show through it, and it must not outlive the
    // style. Iteration runs in property id order.
    const PropertyMap& get_properties() const { return properties; }
    std::int32_t get_remembered_display() const { return remembered_display; }
    ResourceId get_resource_id() const { return resource_id; }

    // Lengths.
    void set_left(float value, Unit unit);
    void set_top(float value, Unit unit);
    void set_right(float value, Unit unit);
    void set_bottom(float value, Unit unit);
    void set_inset(float value, Unit unit);
    void set_width(float value, Unit unit);
    void set_height(float value, Unit unit);
    // Auto is a keyword, not a length, and Unit has no value for it, hence a setter of its own.
    void set_width_auto();
    void set_height_auto();
    void set_min_width(float value, Unit unit);
    void set_min_height(float value, Unit unit);
    void set_max_width(float value, Unit unit);
    void set_max_height(float value, Unit unit);
    // Padding is a shorthand over four separate side properties in the markup library, so a side
    // that should differ must be set after this call. The same goes for the margin.
    void set_padding(float value, Unit unit);
    void set_padding_left(float value, Unit unit);
    void set_padding_top(float value, Unit unit);
    void set_padding_right(float value, Unit unit);
    void set_padding_bottom(float value, Unit unit);
    void set_margin(float value, Unit unit);
    void set_margin_left(float value, Unit unit);
    void set_margin_top(float value, Unit unit);
    void set_margin_right(float value, Unit unit);
    void set_margin_bottom(float value, Unit unit);
    void set_margin_auto();
    void set_margin_left_auto();
    void set_margin_right_auto();
    void set_border_width(float value, Unit unit);
    void set_border_left_width(float value, Unit unit);
    void set_border_top_width(float value, Unit unit);
    void set_border_bottom_width(float value, Unit unit);
    void set_border_radius(float value, Unit unit);
    void set_border_top_left_radius(float value, Unit unit);
    void set_border_top_right_radius(float value, Unit unit);
    void set_border_bottom_left_radius(float value, Unit unit);
    void set_border_bottom_right_radius(float value, Unit unit);
    void set_font_size(float value, Unit unit);
    void set_line_height(float value, Unit unit);
    void set_flex_basis(float value, Unit unit);
    void set_flex_basis_auto();
    void set_gap(float value, Unit unit);
    void set_row_gap(float value, Unit unit);
    void set_column_gap(float value, Unit unit);

    // Numbers.
    void set_opacity(float value);
    void set_flex_grow(float value);
    void set_flex_shrink(float value);
    void set_flex(float grow, float shrink);

    // Colours: a theme entry with an alpha override (-1 keeps the entry's own), or literal channels.
    void set_background_color(ThemeColor color, int alpha = -1);
    void set_background_color(Rml::Colourb color);
    // By the rule of resolve_theme_color, alpha 128 gives about half opacity, 256 wraps to 0 and
    // -2 becomes 254.
    void set_color(ThemeColor color, int alpha = -1);
    void set_color(Rml::Colourb color);
    void set_border_color(ThemeColor color, int alpha = -1);
    void set_border_color(Rml::Colourb color);
    void set_border_left_color(ThemeColor color, int alpha = -1);
    void set_border_top_color(ThemeColor color, int alpha = -1);
    void set_border_bottom_color(ThemeColor color, int alpha = -1);
    // The markup library multiplies the image by this colour, so opaque white leaves it unchanged.
    void set_image_color(ThemeColor color, int alpha = -1);

    // Keywords.
    void set_position(Position position);
    void set_display(Display display);
    void set_justify_content(JustifyContent justify);
    void set_align_items(AlignItems align);
    void set_flex_direction(FlexDirection direction);
    void set_overflow(Overflow overflow);
    // Call this after set_overflow when the vertical axis should differ, as overflow covers both
    // axes.
    void set_overflow_y(Overflow overflow);
    void set_font_style(FontStyle style);
    void set_font_weight(std::uint16_t weight);
    void set_text_align(TextAlign align);
    void set_white_space(WhiteSpace white_space);
    void set_word_break(WordBreak word_break);
    void set_text_transform(TextTransform transform);
    void set_drag(Drag drag);
    void set_tab_index(TabIndex tab_index);
    void set_tab_index_auto();
    void set_tab_index_none();
    // Focus and tab order are separate in the markup library: an element can accept focus and
    // still be skipped by the Tab key.
    void set_focusable(bool focusable);
    void set_pointer_events(PointerEvents pointer_events);

    // Strings.
    void set_cursor(Cursor cursor);
    void set_font_family(std::string_view family);

    // Draws on a whole theme row, so a differing font size or weight belongs after it. Count is
    // not a row, and get_typography does not check.
    void set_typography(LabelStyle style);

    // Display memory: hide() remembers what show() brings back.
    int get_display() const;
    // The memory is needed because display "none" takes the place of the earlier mode: without it
    // a Flex container (5) could not be brought back as Flex.
    void hide();
    void show();

    // Transforms: a new primitive replaces those of its kind, else it is appended.
    Rml::TransformPtr get_transform() const;
    // Order in the list matters: with a scale of 2 first, a translation by 10 moves the element
    // 20; with the translation first it moves 10.
    void set_transform(const Rml::TransformPrimitive& primitive);
    // Calls do not add up: 10 and then 5 leaves 5. A percentage refers to the element's own size.
    void set_translate_2d(float x, float y, Unit unit);
    void set_scale_2d(float x, float y);
    void set_rotation(float degrees);

protected:
    // Derived classes can write here directly, but such a write bypasses any override of
    // set_property.
    PropertyMap properties;
    // Read as a Display, 1 is Block.
    std::int32_t remembered_display = 1;
    ResourceId resource_id;

private:
    void set_length(Rml::PropertyId id, float value, Unit unit);
    void set_keyword(Rml::PropertyId id, int index);
    // Takes final channels, so a ThemeColor has to be resolved before it gets here.
    void set_colour(Rml::PropertyId id, Rml::Colourb colour);
};

// The markup unit of a length unit; values outside the enumeration give no unit.
Rml::Unit to_rml_unit(Unit unit);

// A theme entry's channels, its alpha replaced by the override's low 8 bits unless it is -1.
Rml::Colourb resolve_theme_color(ThemeColor color, int alpha);

} // namespace zarnui
