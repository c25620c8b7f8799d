#pragma once

// The menu world with what the match set-up reads: characters 1..75 with
// ids, records and related-character fields, the lockable list and unlock
// mask, the group rows, the section's data tables, and the section-8 pieces
// the rule derivation runs through (stand-ins that follow their chain).

#include "menu_world.hpp"
#include "s7_data_image.hpp"

#include <array>
#include <vector>

namespace menu_test {

inline constexpr u32 definitions_at = 0x80C00000;
inline constexpr u32 records_at = 0x80C10000;
// Character index i has id id_base + i; byte 4 of its record is i.
inline constexpr u32 id_base = 0x100;
inline constexpr u16 id_of(u32 index) {
    return static_cast<u16>(id_base + index);
}

// The generator as its formula gives it, for expected picks.
u32 next_seed(u32 seed);
// pick(m) computed from the counter, seed and frame counter; advances seed.
u32 expected_pick(u32 counter, u32& seed, s32 frame, u32 m);

class LogicWorld : public MenuWorld {
public:
    LogicWorld();

    // Related-character fields 31..34 (character indexes) of index i.
    void relate(u32 index, u32 f31, u32 f32, u32 f33, u32 partner);
    // Zero-terminated lockable indexes; the unlock mask.
    void lockable(const std::vector<u8>& indexes, u32 mask);
    // Group row r's members, count set to their number.
    void group(u32 row, const std::vector<u16>& ids);
    std::vector<u16> group_ids(u32 row) const;

    void entry(u32 n, s16 id, u8 colour, u8 control);
    void seed(u32 value);
    u32 seed() const;

    s32 slot_id(u32 i) const;
    s32 slot_controller(u32 i) const;
    s32 slot_colour(u32 i) const;
    s32 slot_scale(u32 i) const;
    u16 list_id(u32 i) const;
    u8 list_colour(u32 i) const;

    // Calls of the section-8 stand-ins, in order.
    static std::vector<u32> section_8_calls;
};

} // namespace menu_test
