#pragma once

// The logic world with the season set of the section data, panel 13's
// items with their descriptions, and helpers to read and write the season
// work area, the week's records and the placed-this-week masks.

#include "logic_world.hpp"

#include "game/menu/menu_item.hpp"
#include "game/menu/season.hpp"
#include "game/menu/season/season_work_area.hpp"

#include <array>
#include <vector>

namespace menu_test {

namespace season = game::menu_season;
namespace work = game::season_work_area;

inline constexpr u32 slot_items_at = 0x80C40000u;
inline constexpr u32 slot_descriptions_at = 0x80C48000u;
inline constexpr u32 slot_item_count = 13;
inline constexpr u32 shared_items_at = 0x80C60000u;
// Item j's home is (10 + j, -20 - j); its model's depth is the fixture's 10.
inline constexpr s16 home_x(u32 j) {
    return static_cast<s16>(10 + j);
}
inline constexpr s16 home_y(u32 j) {
    return static_cast<s16>(-20 - static_cast<s32>(j));
}
inline constexpr s16 base_depth = 10;

class SeasonWorld : public LogicWorld {
public:
    SeasonWorld();

    u32 slot_item(u32 j) const { return slot_items_at + game::menu_item::size * j; }
    u16 flags(u32 j) const;
    u16 kind(u32 j) const;
    float y(u32 j) const;

    // Index of the character with id_of(index) for indexes 1..75 and
    // 0xD01.. for 76..91.
    static u16 id_for(u32 index);
    void user(u32 a, u32 b, u8 colour_a = 1, u8 colour_b = 2);

    std::vector<u8> roster() const { return bytes_at(work::roster, work::roster_size); }
    std::vector<u8> pairs() const { return bytes_at(work::pairs, work::pair_bytes); }
    void put_roster(const std::vector<u8>& r) { put_bytes(work::roster, r); }
    void put_pairs(const std::vector<u8>& p) { put_bytes(work::pairs, p); }
    // The section data's defaults into the work area.
    void default_roster_and_pairs();

    u32 record(u32 r) const { return season::record(r); }
    u16 place(u32 r, u32 p) const { return u16_at(record(r) + season::record_ids + 2 * p); }
    u8 control(u32 r, u32 p) const { return u8_at(record(r) + season::record_controls + p); }
    void put_place(u32 r, u32 p, u16 id) { put_u16(record(r) + season::record_ids + 2 * p, id); }
    void put_kind(u32 r, u8 kind) { put_u8(record(r) + season::record_kind, kind); }

    bool roster_marked(u32 k) const;
    bool pair_marked(u32 k) const;
    void mark_roster(u32 k);
    void mark_pair(u32 k);

    void pick_state(u32 counter, u32 seed, s32 frame);

    S7DataImage data;
};

} // namespace menu_test
