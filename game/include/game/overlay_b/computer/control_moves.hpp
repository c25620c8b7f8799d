#pragma once

// The moves the computer player chooses from: the six move tables its seven
// per-actor move lists are built from at set-up, the class values by
// profile, and the eight button lists the handlers pick a move's buttons
// from. All tables are overlay data.

#include <cstdint>

namespace game::control_moves {

// Move table entry, 8 bytes: u32 requirement mask (0: always), s16 move id.
inline constexpr std::uint32_t table_entry_size = 8;
inline constexpr std::uint32_t table_mask = 0;
inline constexpr std::uint32_t table_move = 4;

// Move list entry, 4 bytes: s16 move id, u8 1 for a flagged move. An empty
// list holds -1 as its first id.
inline constexpr std::uint32_t list_entry_size = 4;
inline constexpr std::uint32_t list_move = 0;
inline constexpr std::uint32_t list_flag = 2;
inline constexpr std::int16_t empty_list = -1;

struct MoveList {
    std::uint32_t table;  // the move table it is built from
    std::int32_t entries; // entries read from it
    std::uint32_t lists;  // actor i's list at lists + stride * i
    std::uint32_t stride;
    bool by_flag; // list 6: moves whose flag byte has bit 1
};
inline constexpr std::uint32_t list_count = 7;
inline constexpr MoveList move_lists[list_count] = {
    {0x8014DE20u, 8, 0x8016EE68u, 32, false}, {0x8014DE60u, 8, 0x8016F0B8u, 32, false},
    {0x8014DEA0u, 4, 0x80166F98u, 16, false}, {0x8014DEC0u, 3, 0x8016EE30u, 12, false},
    {0x8014DED8u, 4, 0x8016EAA0u, 16, false}, {0x8014DEF8u, 4, 0x80166FE8u, 16, false},
    {0x8014DE20u, 8, 0x8016EDB0u, 32, true},
};
inline constexpr std::uint32_t list_of(std::uint32_t list, std::uint32_t i) {
    return move_lists[list].lists + move_lists[list].stride * i;
}
// s16 entry counts, seven per actor.
inline constexpr std::uint32_t list_counts = 0x80166E70u;
inline constexpr std::uint32_t list_count_of(std::uint32_t list, std::uint32_t i) {
    return list_counts + 14 * i + 2 * list;
}
// u16 class values by class 0..23.
inline constexpr std::uint32_t class_values = 0x8014D900u;

// Button list entry, 6 bytes: s16 move id, u16 buttons, s8 move slot.
inline constexpr std::uint32_t button_entry_size = 6;
inline constexpr std::uint32_t button_move = 0;
inline constexpr std::uint32_t button_bits = 2;
inline constexpr std::uint32_t button_slot = 4;
struct ButtonList {
    std::uint32_t address;
    std::int32_t entries;
};
inline constexpr std::int32_t button_list_count = 8;
inline constexpr ButtonList button_lists[button_list_count] = {
    {0x8014DB68u, 4}, {0x8014DB80u, 3}, {0x8014DB94u, 2}, {0x8014DBA0u, 4},
    {0x8014DBB8u, 2}, {0x8014DBC4u, 2}, {0x8014DBD0u, 2}, {0x8014DBDCu, 1},
};
// The choice's flags.
inline constexpr std::uint32_t prefer_flagged = 0x1;
inline constexpr std::uint32_t least_used = 0x2;
inline constexpr std::uint32_t flagged_chance = 300;
inline constexpr std::uint32_t tie_chance = 500;

} // namespace game::control_moves
