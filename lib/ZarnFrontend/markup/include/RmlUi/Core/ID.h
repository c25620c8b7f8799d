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
    FirstCustomId = NumDefinedIds,
    MaxNumIds = 0xFFFF,
};

// Style properties, 8 bits wide; 0 is no property.
enum class PropertyId : std::uint8_t {
    Invalid = 0,
    Display,
    Visibility,

    NumDefinedIds,
};

} // namespace Rml
