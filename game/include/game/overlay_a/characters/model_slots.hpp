#pragma once

// Guest globals of overlay A's four character model slots (game::model_slot
// records): the slot block, the load lock, the drivers' request words, the
// slots' light and the overlay data the animation resolver and floor read.

#include <cstdint>

namespace game::model_slots {

inline constexpr std::uint32_t slot_block = 0x8011B5D8u;      // u32: address of the four records
inline constexpr std::uint32_t load_at_once = 0x8010668Cu;    // u32: a slot's whole load in one call
inline constexpr std::uint32_t load_lock = 0x80106690u;       // u32: one load step a frame
inline constexpr std::uint32_t mode_copy = 0x80106694u;       // u32: the mode word, refreshed every frame
inline constexpr std::uint32_t menu_mode = 0x8011B0E0u;       // s32, written by the sub-overlays
inline constexpr std::uint32_t driver_kind = 0x8011B0F4u;     // s32: 1 S6, 2 S7 two slots, else S7 four
inline constexpr std::uint32_t driver_ids = 0x8011C0F0u;      // s32 x 4
inline constexpr std::uint32_t driver_variants = 0x8011C390u; // s32 x 4
inline constexpr std::uint32_t light_direction = 0x8011BF88u; // f32 x 3

// Menu modes the slots tell apart.
inline constexpr std::int32_t mode_edit_keep = -17; // -17 and -16 keep triple 17's byte 0
inline constexpr std::int32_t mode_edit = -16;
inline constexpr std::int32_t mode_records = -9; // from here up colours come from the records
inline constexpr std::int32_t mode_s6 = -5;
inline constexpr std::int32_t mode_raised = -4; // -4 and -3 draw the floor matrices at 0
inline constexpr std::int32_t mode_raised_last = -3;
inline constexpr std::int32_t mode_at_once_first = -10;
inline constexpr std::int32_t mode_at_once_last = -3;

// Overlay A data: default animations by request code 1..6 (s16, entry n at
// +2n) per flags bit, the animation id per animation class (u16), the ramp slope (f64).
inline constexpr std::uint32_t default_table_plain = 0x80106590u;
struct DefaultTable {
    std::uint32_t flag;
    std::uint32_t table;
};
inline constexpr DefaultTable default_tables[] = {
    {0x10, 0x801065A0u}, {0x20, 0x801065B0u},  {0x40, 0x801065C0u},
    {0x80, 0x801065D0u}, {0x100, 0x801065F0u}, {0x200, 0x80106600u},
};
inline constexpr std::uint32_t class_animations = 0x80106610u;
inline constexpr std::uint32_t ramp_slope = 0x80108920u;

// Animation requests and the asset ids they resolve to.
inline constexpr std::int32_t request_by_class = -9;
inline constexpr std::int32_t request_after_226 = -8;
inline constexpr std::uint32_t entry_226 = 226;
inline constexpr std::int32_t request_by_stance = -7;
inline constexpr std::uint32_t stance_plain = 5955;
struct StanceAnimation {
    std::uint32_t flag;
    std::uint32_t animation;
};
inline constexpr StanceAnimation stance_animations[] = {
    {0x4000, 5956}, {0x8000, 5957}, {0x10000, 5958}, {0x20000, 5959}, {0x40000, 5960},
};
inline constexpr std::int32_t request_default_last = -6; // -6 .. -1: default table entry 6 .. 1
inline constexpr std::uint32_t fallback_animation = 5646;
inline constexpr std::uint32_t first_animation = 5641;
inline constexpr std::uint32_t last_animation = 10311;

// A character's body record: root position floats at +0x54, +0x58, +0x5C.
inline constexpr std::uint32_t body_records = 0x8009756Cu;
inline constexpr std::uint32_t body_record_size = 2480;
inline constexpr std::uint32_t body_root = 0x54;

// The section 3 block's words and the entries it continues at.
inline constexpr std::int32_t pairing_screen_first = 19;
inline constexpr std::int32_t pairing_screen_last = 20;
inline constexpr std::uint32_t load_step_keep_entry = 0x800F5894u;
inline constexpr std::uint32_t load_step_change_entry = 0x800F58ACu;

// Sub-overlay code reached through the function lookup (S6's in game/s6/cast_slots.hpp).
inline constexpr std::uint32_t s7_slot_request = 0x8012DB64u;
inline constexpr std::uint32_t s7_slot_finish = 0x8012E0E4u;

// Display states.
inline constexpr std::uint32_t state_hidden = 128;
inline constexpr std::uint32_t state_shown = 0;
inline constexpr std::uint32_t state_raised = 4;

// Colour triples: 19 of 3 bytes; the change test compares the first 18.
inline constexpr std::uint32_t triple_count = 19;
inline constexpr std::uint32_t compared_triples = 18;
inline constexpr std::uint32_t kept_triple = 17;
inline constexpr std::uint32_t load_steps = 3; // countdown set by a rebuild

} // namespace game::model_slots
