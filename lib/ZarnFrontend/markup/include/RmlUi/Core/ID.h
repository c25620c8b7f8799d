/*
 * Gives event kinds, style properties and shorthands three separate number spaces, each a scoped
 * enum of fixed width with 0 as its invalid value. Values follow declaration order, so inserting
 * or moving an entry renumbers those after it. PropertyIdSet uses a PropertyId's number directly
 * as its bit position.
 */
#pragma once

// Numeric ids of events and properties.

#include <cstdint>

namespace Rml {

// Event kinds known in advance; a name not listed gets a custom id on first use.
enum class EventId : std::uint16_t {
    Invalid = 0,
    Mousedown,
    Mousescroll,
    Mouseover,
    Mouseout,
    Focus,
    Blur,
    Keydown,
    Keyup,
    Textinput,
    Mouseup,
    Click,
    Dblclick,
    Load,
    Unload,
    Show,
    Hide,
    Mousemove,
    Dragmove,
    Drag,
    Dragstart,
    Dragover,
    Dragdrop,
    Dragout,
    Dragend,
    Handledrag,
    Resize,
    Scroll,
    Change,
    Submit,
    Tabchange,

    NumDefinedIds,
    // Shares its value with NumDefinedIds: Tabchange is 30, so custom ids start at 31, and a kind
    // added above moves that start up.
    FirstCustomId = NumDefinedIds,
    // The largest value that the 16-bit underlying type can hold.
    MaxNumIds = 0xFFFF,
};

// Style properties, 8 bits wide; 0 is no property.
enum class PropertyId : std::uint8_t {
    Invalid = 0,

    // Four-sided groups run top, right, bottom, left, and the radii go clockwise from the top left
    // corner.
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    BorderTopWidth,
    BorderRightWidth,
    BorderBottomWidth,
    BorderLeftWidth,
    BorderTopColor,
    BorderRightColor,
    BorderBottomColor,
    BorderLeftColor,
    BorderTopLeftRadius,
    BorderTopRightRadius,
    BorderBottomRightRadius,
    BorderBottomLeftRadius,

    Display,
    Position,
    Top,
    Right,
    Bottom,
    Left,
    BoxSizing,
    Width,
    MinWidth,
    MaxWidth,
    Height,
    MinHeight,
    MaxHeight,
    LineHeight,
    OverflowX,
    OverflowY,
    Visibility,

    BackgroundColor,
    Color,
    ImageColor,
    Opacity,

    FontFamily,
    FontStyle,
    FontWeight,
    FontSize,
    LetterSpacing,
    TextAlign,
    TextTransform,
    WhiteSpace,
    WordBreak,

    Cursor,
    Drag,
    TabIndex,
    Focus,
    PointerEvents,
    NavUp,
    NavRight,
    NavDown,
    NavLeft,
    Transform,

    RowGap,
    ColumnGap,
    AlignItems,
    FlexBasis,
    FlexDirection,
    FlexGrow,
    FlexShrink,
    JustifyContent,

    // Stays last so that it is one past the highest id: JustifyContent is 68, this is 69.
    NumDefinedIds,
};

// Names that stand for several properties at once.
enum class ShorthandId : std::uint8_t {
    // Numbered apart from PropertyId: 1 is Margin here but MarginTop there, so a bare number does
    // not tell which enum it came from.
    Invalid = 0,
    Margin,
    Padding,
    BorderWidth,
    BorderColor,
    Border,
    BorderRadius,
    Background,
    Flex,
    Gap,
    Overflow,

    NumDefinedIds,
};

} // namespace Rml
