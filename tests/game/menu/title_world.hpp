#pragma once

// The logic world laid out for the title screens: panels 10, 11, 12 and 31
// with items and descriptions of their own, the first controller's accessory
// status, and helpers for title records and their packed form. The entry
// opener, the mode exit step and the character edit start are not written
// yet: recorded stand-ins answer what a case sets. Overlay A's pak routines,
// poster and savers, and the character work area fill, are recorded at the
// link and run, unless a case forces their result.

#include "logic_world.hpp"
#include "title_panels.hpp"

#include "game/menu/menu_item.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"

#include <string>
#include <vector>

namespace menu_test {

inline constexpr u32 accessory_status_at = 0x80D60000;

// A title record as the test writes it.
struct TitleFields {
    std::string name;
    u16 counter = 0;
    u8 mode_flag = 0;
    u8 choice = 0;
    s16 status = 0;
};

class TitleWorld : public LogicWorld {
public:
    TitleWorld();

    u32 it(u32 panel, u32 j) const { return title_item(panel, j); }
    u16 kind(u32 panel, u32 j) const { return u16_at(it(panel, j) + game::menu_item::kind); }
    u16 flags(u32 panel, u32 j) const { return u16_at(it(panel, j) + game::menu_item::flags); }
    u16 value(u32 panel, u32 j) const { return u16_at(it(panel, j) + game::menu_item::parameter); }

    void put_title(u32 n, const TitleFields& t);
    // Holder slot s (1..6) of record n: its name and repeat count.
    void put_holder(u32 n, u32 slot, const std::string& name, u8 repeat = 0);
    std::vector<u8> record(u32 n) const { return bytes_at(game::title_record::at(n), 128); }
    // The first controller's accessory byte: 1 = a usable pak.
    void pak(bool present);

    s32 s32_at(u32 address) const { return static_cast<s32>(u32_at(address)); }
    void put_s32(u32 address, s32 value) { put_u32(address, static_cast<u32>(value)); }
};

// Forces results of the wrapped entries: name -> results answered in turn
// instead of running the entry; it runs once they are used up.
std::vector<u32>& forced(const std::string& name);

} // namespace menu_test
