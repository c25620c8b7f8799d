// Names that speak of no button, masks of several buttons and a button's bit
// under another name are no second definitions.
#include "game/sdk/pad_buttons.hpp"

namespace game::menu {

constexpr unsigned short pad_count = 0x0004;       // counts pads
constexpr unsigned short buttons_pressed = 0x0008; // a record's field
constexpr unsigned short confirm_buttons = pad_a | pad_start;
constexpr unsigned short pad_confirm_any = 0xD000; // several buttons
constexpr unsigned short z = 0x0004;               // a coordinate's offset
constexpr unsigned short restart_step = 0x1000;
// constexpr unsigned short pad_a = 0x8000; commented out
const char* text = "constexpr unsigned short pad_b = 0x4000;";

} // namespace game::menu
