#pragma once

// Keyword values of style properties, numbered by their place in the property's
// keyword list, and the forms computed lengths take.

#include "RmlUi/Core/Types.h"

#include <cstdint>

namespace Rml::Style {

enum class Display : std::uint8_t {
    None,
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

enum class Visibility : std::uint8_t { Visible, Hidden };
enum class Position : std::uint8_t { Static, Relative, Absolute, Fixed };
enum class BoxSizing : std::uint8_t { ContentBox, BorderBox };
enum class Overflow : std::uint8_t { Visible, Hidden, Auto, Scroll };
enum class FontStyle : std::uint8_t { Normal, Italic };
// Kept as the number itself (1 to 1000); Auto (only when loading a face) takes
// the weight the face names itself, or any weight of a variable face.
enum class FontWeight : std::uint16_t { Auto = 0, Normal = 400, Bold = 700 };
enum class TextAlign : std::uint8_t { Left, Right, Center, Justify };
enum class TextTransform : std::uint8_t { None, Capitalize, Uppercase, Lowercase };
enum class WhiteSpace : std::uint8_t { Normal, Pre, Nowrap, Prewrap, Preline };
// BreakWord: a word wider than its whole line is broken where the line ends.
enum class WordBreak : std::uint8_t { Normal, BreakAll, BreakWord };
enum class Drag : std::uint8_t { None, Drag, DragDrop, Block, Clone };
enum class TabIndex : std::uint8_t { None, Auto };
enum class Focus : std::uint8_t { None, Auto };
enum class PointerEvents : std::uint8_t { None, Auto };
enum class AlignItems : std::uint8_t { FlexStart, FlexEnd, Center, Baseline, Stretch };
enum class FlexDirection : std::uint8_t { Row, RowReverse, Column, ColumnReverse };
enum class JustifyContent : std::uint8_t { FlexStart, FlexEnd, Center, SpaceBetween, SpaceAround, SpaceEvenly };

// Lengths are in px once computed; percentages stay for layout to resolve.
struct LengthPercentage {
    enum Type : std::uint8_t { Length, Percentage };
    Type type = Length;
    float value = 0.0f;
    bool operator==(const LengthPercentage& other) const = default;
};

struct LengthPercentageAuto {
    enum Type : std::uint8_t { Auto, Length, Percentage };
    Type type = Length;
    float value = 0.0f;
    bool operator==(const LengthPercentageAuto& other) const = default;
};

// Maximum sizes: None is no limit.
struct LengthPercentageNone {
    enum Type : std::uint8_t { None, Length, Percentage };
    Type type = None;
    float value = 0.0f;
    bool operator==(const LengthPercentageNone& other) const = default;
};

// line-height: a plain number scales the element's own font size (and is passed
// on as the number); a length or percentage is fixed in px where it is given.
struct LineHeight {
    float value = 0.0f;    // px
    bool is_number = true; // value follows the font size
    float number = 1.2f;   // the factor, when is_number
    bool operator==(const LineHeight& other) const = default;
};

// nav-up, nav-right, nav-down, nav-left: a keyword or "#id" of the target.
struct Nav {
    enum Type : std::uint8_t { None, Auto, Horizontal, Vertical, Id };
    Type type = None;
    String target; // as written, for Id
    bool operator==(const Nav& other) const = default;
};

} // namespace Rml::Style
