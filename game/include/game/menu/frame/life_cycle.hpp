#pragma once

// Guest globals of the menu sub-overlay's start, frame and end: its heap
// blocks, the control words it shares with overlay A, the node tree's fixed
// nodes and the state the first screen resets.

#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <cstdint>

namespace game::menu {

// ---- Entry stubs ----
inline constexpr std::uint32_t init_stub = 0x8011C900u;
inline constexpr std::uint32_t frame_stub = 0x8011C91Cu;
inline constexpr std::uint32_t exit_stub = 0x8011C938u;

// ---- The return path's continuation (func_8011FEFC): the selection records reset ----
inline constexpr std::uint32_t reset_continuation = 0x8011FEFCu;

// ---- Heap blocks (besides the display-list area and vertex pool) ----
inline constexpr std::uint32_t item_pool = 0x8016E650u; // u32: the MenuItem records
inline constexpr std::uint32_t slot_pool = 0x8016E654u; // u32: the ItemNodeSlot records
inline constexpr std::uint32_t item_pool_size = 0xCC00;
inline constexpr std::uint32_t slot_pool_size = 0x5400;

// ---- Sub-overlay state ----
inline constexpr std::uint32_t items_built = 0x8016E668u;   // u16: items handed out by the build
inline constexpr std::uint32_t item_scale = 0x8016E66Cu;    // f32: global item scale
inline constexpr std::uint32_t pulse_phase = 0x8016EB60u;   // u8
inline constexpr std::uint32_t pulse = 0x8016EB28u;         // u8: 0..254, read by the drawers
inline constexpr std::uint32_t current_panel = 0x8016EB44u; // u32: MenuPanel of the screen
inline constexpr std::uint32_t current_item = 0x8016EB14u;  // u32: its selected MenuItem
inline constexpr std::uint32_t idle_exit = 0x8016EA74u;     // s32: negative when the main logic ends the set
inline constexpr std::int32_t idle_exit_to_game = -2;
inline constexpr std::uint32_t word_8016EB1C = 0x8016EB1Cu;  // s32: -1 after init
inline constexpr std::uint32_t sound_request = 0x80171A38u;  // s32: sound played at the frame's end [MenuSoundRequest]
inline constexpr std::uint32_t word_80171A3C = 0x80171A3Cu;  // u32: 0 on a fresh start
inline constexpr std::uint32_t history_depth = 0x8016EC24u;  // u16
inline constexpr std::uint32_t enter_actions = 0x80171748u;  // u16: 1 after init
inline constexpr std::uint32_t word_8017197C = 0x8017197Cu;  // u32: 0 after init
inline constexpr std::uint32_t pick_choice = 0x80171750u;    // u32: choice of a return into the menu
inline constexpr std::uint32_t return_choice = 0x8016EC90u;  // u32
inline constexpr std::uint32_t selection_kind = 0x8016EC18u; // u32: 0..9 on a return into the menu
inline constexpr std::uint32_t pick_record = 0x8016F7ACu;    // u32: record whose byte +0x4C the slot step takes
inline constexpr std::uint32_t pick_record_index = 0x4C;     // s8
inline constexpr std::uint32_t layout_table = 0x8016A150u;   // ScreenLayoutTable (section data)

// ---- Shared with overlay A and the game thread ----
inline constexpr std::uint32_t screen_id = 0x8003DD04u;  // u16: 0..34
inline constexpr std::uint32_t entry_mode = 0x8003DD06u; // u16: previous screen id, read by init
inline constexpr std::uint32_t word_800B1380 = 0x800B1380u;

inline constexpr std::uint32_t fade_done = 1055; // the exit request a fade counts up to
inline constexpr std::uint32_t fade_step = 32;
inline constexpr std::uint32_t fade_visible = 800; // the fade level follows from here
inline constexpr std::int32_t exit_at_once = 2110;
inline constexpr std::int32_t exit_to_loop_6 = -3;
inline constexpr std::int32_t exit_to_loop_3 = -1;
inline constexpr std::int32_t exit_to_attract_match = -2; // the intro's end: loop flags 1
// The hand-over step's argument for the attract set-up: any negative value
// asks for it (assumed: -1).
inline constexpr std::uint32_t attract_set_up = 0xFFFFFFFFu;
inline constexpr std::uint16_t last_screen = 34;

// ---- Selection state of the main segment reset by a fresh start ----
inline constexpr std::uint32_t selection_list = 0x8009EAC8u;  // u32 = 0x8009EE50
inline constexpr std::uint32_t selection_count = 0x8009EAA6u; // u16
inline constexpr std::uint32_t selection_word_a = 0x8009EAA8u;
inline constexpr std::uint32_t selection_half_c = 0x8009EAC4u;
inline constexpr std::uint32_t selection_word_c = 0x8009EAC0u;
inline constexpr std::uint32_t selection_entry_size = menu_selection_state::entry_size;
inline constexpr std::uint32_t selection_entry_count = menu_selection_state::entry_total;
inline constexpr std::uint32_t selection_result_bytes = 0x8009EAD0u; // byte r of entry k at +12k
inline constexpr std::uint32_t cleared_halves_top = 0x800B100Eu;     // 40 halfwords downwards
inline constexpr std::uint32_t cleared_halves_count = 40;
inline constexpr std::uint16_t mode_return_path = 0x40;

// ---- Node tree ----
inline constexpr std::uint32_t root_first_child = 0x8011B20Cu;
inline constexpr std::uint32_t back_node = 0x8011B318u;      // fixed node 1: second background layer
inline constexpr std::uint32_t under_node = 0x8011B128u;     // fixed node 2: first background layer
inline constexpr std::uint32_t front_node = 0x8011C178u;     // fixed node 3: front layer
inline constexpr std::uint32_t fixed_vertices = 0x80100118u; // overlay A data
inline constexpr float back_depth = 16384.0f;
inline constexpr float front_depth = -16384.0f;

} // namespace game::menu
