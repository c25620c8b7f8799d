#pragma once

// Overlay A's guest machine for a character's item records: the overlay's
// layout tables (profile widths, item widths and categories, item lists, item
// slots, animation ids) placed with fixture values, and the choice files 147,
// 148 and 941 and the name files 149 to 153 in the fake ROM. Expected values
// come from the fixture tables below, walked the way the game's data says.

#include "overlay_a_world.hpp"

#include <array>
#include <string>
#include <vector>

namespace item_test {

using namespace overlay_a_test;
using guest::s16;

inline constexpr u32 item_count = 169;
inline constexpr u32 field_count = 50;

// Category k's choice ids; category 0 holds only choice 0.
const std::vector<std::vector<u16>>& categories();
// The item lists of profile field 0 = 0, 1, 2.
const std::vector<u8>& item_list(u32 list);

u32 profile_width(u32 field);
u32 item_width(u32 item);
// Categories of item c (entry c - 1 of the item table).
std::array<u8, 4> item_categories(u32 c);
u16 item_slot(u32 c);
// The record index of a choice id, and the animation id of a record.
u32 record_of(u32 id);
u16 animation_of(u32 r);
// The source record of file 941 a compact record is cut from.
std::array<u8, 32> source_record(u32 r);
u32 source_word(u32 r);

// The choice id at a position of item c with categories cats; 0 beyond them.
u16 walk(const std::array<u8, 4>& cats, u32 position);
// The position of choice id among cats; 0 when it is in none.
u32 reverse_walk(const std::array<u8, 4>& cats, u32 id);
// The categories item c has in the category table of list (items 140..143
// only with the switch set).
std::array<u8, 4> listed_categories(u32 c, u32 list, bool late_items);

// The name texts of the fixture files.
std::string record_name(u32 r);
std::string item_name(u32 c);

class ItemWorld : public OverlayAWorld {
public:
    ItemWorld();

    // func_800F6180: the choice data onto the heap.
    void load_choice_data();
    // Files 149..153 into the image cache, as frames of asking load them.
    void load_name_files(u32 count = 5);

    u32 list_file() const;
    u32 index_file() const;
    u32 records() const;

    // A record's two packed areas from 50 profile values and 169 expanded items.
    void pack(u32 record, const std::array<u16, 50>& profile, const std::array<u16, 169>& items);
    std::array<u16, 50> profile_of(u32 record);
    std::array<u16, 169> items_of(u32 record);
};

} // namespace item_test
