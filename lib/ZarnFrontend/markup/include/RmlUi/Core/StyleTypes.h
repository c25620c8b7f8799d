#pragma once

// Keyword values of style properties, numbered by their place in the property's
// keyword list.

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

enum class Visibility : std::uint8_t {
    Visible,
    Hidden,
};

} // namespace Rml::Style
