// Each of the buttons' bits below is a second definition, but pad_count.
#include "game/sdk/pad_buttons.hpp"

namespace game::menu {

constexpr unsigned short pad_a = 0x8000;
inline constexpr std::uint16_t button_start = 0x1000;
constexpr unsigned short pad_back = 0x1000; // START by what it does
constexpr u16 z_button = 0x2000;
constexpr unsigned short pad_count = 0x0004; // no button

enum Buttons : unsigned short {
    START = 0x1000,
    other = 0x1000,
};

#define BTN_L 0x0020

void f() {
    constexpr unsigned short r_button = 0x10;
}

} // namespace game::menu
