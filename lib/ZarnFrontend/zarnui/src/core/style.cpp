/*
 * Turns typed style calls into property values of the markup library, held in a map with one entry
 * per property id, so the last write to a property wins. Setters build a value, mostly through
 * set_length, set_keyword or set_colour, and pass it to set_property, which does the write. Theme
 * colours and typography rows are looked up during the call and stored as plain values. Two parts
 * read the map back: hide and show, which share remembered_display, and set_transform, which
 * merges into the transform already held.
 */
#include "zarnui/style.hpp"

#include "zarnui/element.hpp"

#include <utility>

namespace zarnui {

namespace {

using Id = Rml::PropertyId;

// Keyword indexes 0 to 13 count as valid display modes; index 0 is none, and anything from 14 up
// is treated as block.
constexpr int display_count = 14;
constexpr int block_display = 1;

// Keyword indexes in the markup library's lists.
constexpr int auto_length = 0;
constexpr int nav_none = 0;
constexpr int nav_auto = 1;
constexpr int tab_index_none = 0;
constexpr int tab_index_auto = 1;
constexpr int focus_none = 0;
constexpr int focus_auto = 1;

// The unsigned result lets a single "below count" test also reject negative values: -1 becomes
// 4294967295.
template <typename Enum>
constexpr std::uint32_t raw(Enum value) {
    return static_cast<std::uint32_t>(value);
}

// The value when it is below count, else the fallback index.
template <typename Enum>
constexpr int index_or(Enum value, std::uint32_t count, int fallback) {
    return raw(value) < count ? static_cast<int>(raw(value)) : fallback;
}

// Relies on the four navigation ids being consecutive from NavUp, in the same order as
// NavDirection. Direction 2, for example, gives the id two after NavUp; values above 3 give
// Id::Invalid.
Id nav_property(NavDirection direction) {
    return raw(direction) <= 3 ? static_cast<Id>(static_cast<std::uint32_t>(Id::NavUp) + raw(direction)) : Id::Invalid;
}

} // namespace

Rml::Unit to_rml_unit(Unit unit) {
    switch (unit) {
    case Unit::Px: return Rml::Unit::PX;
    case Unit::Dp: return Rml::Unit::DP;
    case Unit::Percent: return Rml::Unit::PERCENT;
    }
    return Rml::Unit::UNKNOWN;
}

// An alpha of -1 keeps the theme colour's own alpha. Any other value replaces it with its low 8
// bits, so 128 gives 128 but 300 wraps to 44. The change is made on a copy, leaving the theme
// table as it is.
Rml::Colourb resolve_theme_color(ThemeColor color, int alpha) {
    Rml::Colourb out = get_theme_color(color);
    if (alpha != -1) {
        out.alpha = static_cast<Rml::byte>(static_cast<unsigned>(alpha) & 0xFFu);
    }
    return out;
}

Style::Style(ResourceId id) : resource_id(id) {}

Style::~Style() = default;

void Style::set_property(Rml::PropertyId id, const Rml::Property& property) {
    properties[id] = property;
}

// Removing an id that is not held does nothing. Removal differs from setting a default: with
// Display gone, for instance, get_display answers block, while remembered_display keeps its value.
void Style::remove_property(Rml::PropertyId id) {
    properties.erase(id);
}

// Automatic, none and explicit targets share one property per direction, so each of these calls
// replaces whatever was set for that direction before.
void Style::set_nav_auto(NavDirection direction) {
    set_keyword(nav_property(direction), nav_auto);
}

void Style::set_nav_none(NavDirection direction) {
    set_keyword(nav_property(direction), nav_none);
}

// Stores a "#id" selector built from the target's current id, not a link to the element itself, so
// a later change of that id is not followed.
void Style::set_nav(NavDirection direction, const Element& target) {
    set_property(nav_property(direction), Rml::Property("#" + target.get_id(), Rml::Unit::STRING));
}

// The string is stored unchanged, so the caller supplies the whole selector, including the "#"
// that set_nav would add.
void Style::set_nav_manual(NavDirection direction, const std::string& target) {
    set_property(nav_property(direction), Rml::Property(target, Rml::Unit::STRING));
}

bool Style::is_element() const {
    return false;
}

void Style::set_length(Rml::PropertyId id, float value, Unit unit) {
    set_property(id, Rml::Property(value, to_rml_unit(unit)));
}

// The index is the position in the property's own keyword list, so the same number means different
// things for different ids. No range check happens here; callers do their own.
void Style::set_keyword(Rml::PropertyId id, int index) {
    set_property(id, Rml::Property(index, Rml::Unit::KEYWORD));
}

void Style::set_colour(Rml::PropertyId id, Rml::Colourb colour) {
    set_property(id, Rml::Property(colour, Rml::Unit::COLOUR));
}

void Style::set_left(float value, Unit unit) {
    set_length(Id::Left, value, unit);
}
void Style::set_top(float value, Unit unit) {
    set_length(Id::Top, value, unit);
}
void Style::set_right(float value, Unit unit) {
    set_length(Id::Right, value, unit);
}
void Style::set_bottom(float value, Unit unit) {
    set_length(Id::Bottom, value, unit);
}

// The map holds single sides only, so a shorthand like this writes each one. A side that should
// differ must be set afterwards, since this call overwrites all four; padding, margin and border
// shorthands work the same way.
void Style::set_inset(float value, Unit unit) {
    set_length(Id::Top, value, unit);
    set_length(Id::Left, value, unit);
    set_length(Id::Right, value, unit);
    set_length(Id::Bottom, value, unit);
}

void Style::set_width(float value, Unit unit) {
    set_length(Id::Width, value, unit);
}
void Style::set_height(float value, Unit unit) {
    set_length(Id::Height, value, unit);
}
void Style::set_width_auto() {
    set_keyword(Id::Width, auto_length);
}
void Style::set_height_auto() {
    set_keyword(Id::Height, auto_length);
}
void Style::set_min_width(float value, Unit unit) {
    set_length(Id::MinWidth, value, unit);
}
void Style::set_min_height(float value, Unit unit) {
    set_length(Id::MinHeight, value, unit);
}
void Style::set_max_width(float value, Unit unit) {
    set_length(Id::MaxWidth, value, unit);
}
void Style::set_max_height(float value, Unit unit) {
    set_length(Id::MaxHeight, value, unit);
}

void Style::set_padding(float value, Unit unit) {
    set_length(Id::PaddingLeft, value, unit);
    set_length(Id::PaddingTop, value, unit);
    set_length(Id::PaddingRight, value, unit);
    set_length(Id::PaddingBottom, value, unit);
}

void Style::set_padding_left(float value, Unit unit) {
    set_length(Id::PaddingLeft, value, unit);
}
void Style::set_padding_top(float value, Unit unit) {
    set_length(Id::PaddingTop, value, unit);
}
void Style::set_padding_right(float value, Unit unit) {
    set_length(Id::PaddingRight, value, unit);
}
void Style::set_padding_bottom(float value, Unit unit) {
    set_length(Id::PaddingBottom, value, unit);
}

void Style::set_margin(float value, Unit unit) {
    set_length(Id::MarginLeft, value, unit);
    set_length(Id::MarginTop, value, unit);
    set_length(Id::MarginRight, value, unit);
    set_length(Id::MarginBottom, value, unit);
}

void Style::set_margin_left(float value, Unit unit) {
    set_length(Id::MarginLeft, value, unit);
}
void Style::set_margin_top(float value, Unit unit) {
    set_length(Id::MarginTop, value, unit);
}
void Style::set_margin_right(float value, Unit unit) {
    set_length(Id::MarginRight, value, unit);
}
void Style::set_margin_bottom(float value, Unit unit) {
    set_length(Id::MarginBottom, value, unit);
}

// Replaces any lengths set earlier on the four margins, because a keyword and a length occupy the
// same entry.
void Style::set_margin_auto() {
    set_keyword(Id::MarginLeft, auto_length);
    set_keyword(Id::MarginTop, auto_length);
    set_keyword(Id::MarginRight, auto_length);
    set_keyword(Id::MarginBottom, auto_length);
}

void Style::set_margin_left_auto() {
    set_keyword(Id::MarginLeft, auto_length);
}
void Style::set_margin_right_auto() {
    set_keyword(Id::MarginRight, auto_length);
}

void Style::set_border_width(float value, Unit unit) {
    set_length(Id::BorderTopWidth, value, unit);
    set_length(Id::BorderBottomWidth, value, unit);
    set_length(Id::BorderLeftWidth, value, unit);
    set_length(Id::BorderRightWidth, value, unit);
}

void Style::set_border_left_width(float value, Unit unit) {
    set_length(Id::BorderLeftWidth, value, unit);
}
void Style::set_border_top_width(float value, Unit unit) {
    set_length(Id::BorderTopWidth, value, unit);
}
void Style::set_border_bottom_width(float value, Unit unit) {
    set_length(Id::BorderBottomWidth, value, unit);
}

void Style::set_border_radius(float value, Unit unit) {
    set_length(Id::BorderTopLeftRadius, value, unit);
    set_length(Id::BorderTopRightRadius, value, unit);
    set_length(Id::BorderBottomLeftRadius, value, unit);
    set_length(Id::BorderBottomRightRadius, value, unit);
}

void Style::set_border_top_left_radius(float value, Unit unit) {
    set_length(Id::BorderTopLeftRadius, value, unit);
}
void Style::set_border_top_right_radius(float value, Unit unit) {
    set_length(Id::BorderTopRightRadius, value, unit);
}
void Style::set_border_bottom_left_radius(float value, Unit unit) {
    set_length(Id::BorderBottomLeftRadius, value, unit);
}
void Style::set_border_bottom_right_radius(float value, Unit unit) {
    set_length(Id::BorderBottomRightRadius, value, unit);
}

void Style::set_font_size(float value, Unit unit) {
    set_length(Id::FontSize, value, unit);
}
void Style::set_line_height(float value, Unit unit) {
    set_length(Id::LineHeight, value, unit);
}
void Style::set_flex_basis(float value, Unit unit) {
    set_length(Id::FlexBasis, value, unit);
}
void Style::set_flex_basis_auto() {
    set_keyword(Id::FlexBasis, auto_length);
}

void Style::set_gap(float value, Unit unit) {
    set_length(Id::RowGap, value, unit);
    set_length(Id::ColumnGap, value, unit);
}

void Style::set_row_gap(float value, Unit unit) {
    set_length(Id::RowGap, value, unit);
}
void Style::set_column_gap(float value, Unit unit) {
    set_length(Id::ColumnGap, value, unit);
}

void Style::set_opacity(float value) {
    set_property(Id::Opacity, Rml::Property(value, Rml::Unit::NUMBER));
}
void Style::set_flex_grow(float value) {
    set_property(Id::FlexGrow, Rml::Property(value, Rml::Unit::NUMBER));
}
void Style::set_flex_shrink(float value) {
    set_property(Id::FlexShrink, Rml::Property(value, Rml::Unit::NUMBER));
}

// Also resets the basis to auto, so an explicit set_flex_basis has to come after this call.
// set_flex(1, 0) lets an item grow from its own size but not shrink below it.
void Style::set_flex(float grow, float shrink) {
    set_flex_grow(grow);
    set_flex_shrink(shrink);
    set_flex_basis_auto();
}

void Style::set_background_color(ThemeColor color, int alpha) {
    set_background_color(resolve_theme_color(color, alpha));
}
void Style::set_background_color(Rml::Colourb color) {
    set_colour(Id::BackgroundColor, color);
}

void Style::set_color(ThemeColor color, int alpha) {
    set_color(resolve_theme_color(color, alpha));
}
void Style::set_color(Rml::Colourb color) {
    set_colour(Id::Color, color);
}

// The theme overload resolves the colour once, then the plain overload writes it to all four
// sides. The single-side setters below override one side if called later.
void Style::set_border_color(ThemeColor color, int alpha) {
    set_border_color(resolve_theme_color(color, alpha));
}
void Style::set_border_color(Rml::Colourb color) {
    set_colour(Id::BorderTopColor, color);
    set_colour(Id::BorderBottomColor, color);
    set_colour(Id::BorderLeftColor, color);
    set_colour(Id::BorderRightColor, color);
}

void Style::set_border_left_color(ThemeColor color, int alpha) {
    set_colour(Id::BorderLeftColor, resolve_theme_color(color, alpha));
}
void Style::set_border_top_color(ThemeColor color, int alpha) {
    set_colour(Id::BorderTopColor, resolve_theme_color(color, alpha));
}
void Style::set_border_bottom_color(ThemeColor color, int alpha) {
    set_colour(Id::BorderBottomColor, resolve_theme_color(color, alpha));
}
void Style::set_image_color(ThemeColor color, int alpha) {
    set_colour(Id::ImageColor, resolve_theme_color(color, alpha));
}

void Style::set_position(Position position) {
    // position: static, relative, absolute, fixed
    switch (position) {
    // The numbers are positions in the list above, so absolute is 2. A value outside the two cases
    // leaves the current position untouched.
    case Position::Absolute: set_keyword(Id::Position, 2); break;
    case Position::Relative: set_keyword(Id::Position, 1); break;
    }
}

// Records every mode except none, so that show can bring it back; setting none directly therefore
// keeps the earlier mode. The raw value is remembered even when out of range: 20 is stored as
// block but remembered as 20, and show maps it to block again.
void Style::set_display(Display display) {
    set_keyword(Id::Display, index_or(display, display_count, block_display));
    if (display != Display::None) {
        remembered_display = static_cast<std::int32_t>(raw(display));
    }
}

// The enum value is used directly as the keyword index, so the enumerators must keep the library's
// list order. Six values are accepted; 6 or more falls back to index 0. The other setters built on
// index_or with fallback 0 follow the same rule with their own counts.
void Style::set_justify_content(JustifyContent justify) {
    set_keyword(Id::JustifyContent, index_or(justify, 6, 0));
}
void Style::set_align_items(AlignItems align) {
    set_keyword(Id::AlignItems, index_or(align, 5, 0));
}

// Mapped case by case, so the enum's order does not have to match the keyword list: Column becomes
// 2 and RowReverse becomes 1.
void Style::set_flex_direction(FlexDirection direction) {
    // flex-direction: row, row-reverse, column, column-reverse
    switch (direction) {
    case FlexDirection::Row: set_keyword(Id::FlexDirection, 0); break;
    case FlexDirection::Column: set_keyword(Id::FlexDirection, 2); break;
    case FlexDirection::RowReverse: set_keyword(Id::FlexDirection, 1); break;
    case FlexDirection::ColumnReverse: set_keyword(Id::FlexDirection, 3); break;
    }
}

// Writes both axes, so a different vertical setting through set_overflow_y must follow this call,
// not precede it.
void Style::set_overflow(Overflow overflow) {
    set_keyword(Id::OverflowX, index_or(overflow, 4, 0));
    set_keyword(Id::OverflowY, index_or(overflow, 4, 0));
}

void Style::set_overflow_y(Overflow overflow) {
    set_keyword(Id::OverflowY, index_or(overflow, 4, 0));
}

// An out-of-range value is ignored and the earlier style stays, unlike the index_or setters, which
// would overwrite it with a fallback. set_pointer_events behaves the same way.
void Style::set_font_style(FontStyle style) {
    if (raw(style) < 2) {
        set_keyword(Id::FontStyle, static_cast<int>(raw(style)));
    }
}

// The weight itself serves as the keyword value, so 700 is stored as 700, with no range check.
void Style::set_font_weight(std::uint16_t weight) {
    set_keyword(Id::FontWeight, weight);
}
void Style::set_text_align(TextAlign align) {
    set_keyword(Id::TextAlign, index_or(align, 4, 0));
}
void Style::set_white_space(WhiteSpace white_space) {
    set_keyword(Id::WhiteSpace, index_or(white_space, 5, 0));
}
void Style::set_word_break(WordBreak word_break) {
    set_keyword(Id::WordBreak, index_or(word_break, 3, 0));
}
void Style::set_text_transform(TextTransform transform) {
    set_keyword(Id::TextTransform, index_or(transform, 4, 0));
}
void Style::set_drag(Drag drag) {
    set_keyword(Id::Drag, index_or(drag, 5, 0));
}

// Every value other than Auto is treated as none.
void Style::set_tab_index(TabIndex tab_index) {
    set_keyword(Id::TabIndex, tab_index == TabIndex::Auto ? tab_index_auto : tab_index_none);
}
void Style::set_tab_index_auto() {
    set_keyword(Id::TabIndex, tab_index_auto);
}
void Style::set_tab_index_none() {
    set_keyword(Id::TabIndex, tab_index_none);
}
void Style::set_focusable(bool focusable) {
    set_keyword(Id::Focus, focusable ? focus_auto : focus_none);
}

void Style::set_pointer_events(PointerEvents pointer_events) {
    if (raw(pointer_events) < 2) {
        set_keyword(Id::PointerEvents, static_cast<int>(raw(pointer_events)));
    }
}

// A value outside the two cases writes nothing, so the previous cursor stays.
void Style::set_cursor(Cursor cursor) {
    switch (cursor) {
    case Cursor::Pointer: set_property(Id::Cursor, Rml::Property(Rml::String("pointer"), Rml::Unit::STRING)); break;
    case Cursor::None: set_property(Id::Cursor, Rml::Property(Rml::String(), Rml::Unit::STRING)); break;
    }
}

// Copies the characters into a string of its own, so the view need not outlive the call.
void Style::set_font_family(std::string_view family) {
    set_property(Id::FontFamily, Rml::Property(Rml::String(family), Rml::Unit::UNKNOWN));
}

// Overwrites size, letter spacing, line height, weight and slant together, so individual tweaks
// belong after it. Header1, for example, brings weight 700 and a normal slant. Font family and
// colour are left alone.
void Style::set_typography(LabelStyle style) {
    const Typography& row = get_typography(style);
    set_length(Id::FontSize, row.font_size, Unit::Dp);
    set_length(Id::LetterSpacing, row.letter_spacing, Unit::Dp);
    set_length(Id::LineHeight, row.line_height, Unit::Dp);
    set_font_weight(static_cast<std::uint16_t>(row.font_weight));
    set_font_style(row.italic ? FontStyle::Italic : FontStyle::Normal);
}

// Without a Display entry the answer is block. An entry that cannot be read as an integer gives 0,
// which hide takes as already hidden.
int Style::get_display() const {
    const auto found = properties.find(Id::Display);
    if (found == properties.end()) {
        return block_display;
    }
    int value = 0;
    if (!found->second.value.GetInto(value)) {
        return 0;
    }
    return value < display_count ? value : block_display;
}

void Style::hide() {
    const int display = get_display();
    // Returning early keeps a second hide from replacing the remembered mode with none, which
    // would leave show with nothing visible to restore.
    if (display == 0) {
        return;
    }
    remembered_display = display;
    set_keyword(Id::Display, 0);
}

// Restores the last mode recorded by hide or set_display. It does so even when the style is not
// hidden, replacing a Display keyword written directly through set_property.
void Style::show() {
    set_display(static_cast<Display>(static_cast<std::uint32_t>(remembered_display)));
}

// Null means either that no transform is set or that the entry does not hold one. The pointer
// shares the stored transform; it is not a deep copy.
Rml::TransformPtr Style::get_transform() const {
    const auto found = properties.find(Id::Transform);
    if (found == properties.end()) {
        return nullptr;
    }
    Rml::TransformPtr transform;
    return found->second.value.GetInto(transform) ? transform : nullptr;
}

// Swaps in the new primitive where one of the same type already stands, or appends it if there is
// none. Position matters because transforms are applied in sequence: with translate and rotate
// held, a new rotate stays second, while a scale becomes third.
void Style::set_transform(const Rml::TransformPrimitive& primitive) {
    // Builds a new transform instead of editing the held one, so pointers handed out earlier by
    // get_transform keep their old contents.
    auto next = std::make_shared<Rml::Transform>();
    const Rml::TransformPtr current = get_transform();
    bool replaced = false;
    if (current) {
        for (const Rml::TransformPrimitive& held : current->GetPrimitives()) {
            if (held.type == primitive.type) {
                next->AddPrimitive(primitive);
                replaced = true;
            } else {
                next->AddPrimitive(held);
            }
        }
    }
    if (!replaced) {
        next->AddPrimitive(primitive);
    }
    set_property(Id::Transform, Rml::Property(Rml::TransformPtr(std::move(next)), Rml::Unit::TRANSFORM));
}

// Replaces an earlier 2D translation instead of adding to it: x of 10 followed by x of 5 ends at
// 5. Scale and rotation are absolute in the same way, and a repeated call does not lengthen the
// list.
void Style::set_translate_2d(float x, float y, Unit unit) {
    const Rml::Unit rml_unit = to_rml_unit(unit);
    set_transform(Rml::Transforms::Translate2D({x, rml_unit}, {y, rml_unit}));
}

void Style::set_scale_2d(float x, float y) {
    set_transform(Rml::Transforms::Scale2D(x, y));
}

void Style::set_rotation(float degrees) {
    set_transform(Rml::Transforms::Rotate2D(degrees, Rml::Unit::DEG));
}

} // namespace zarnui
