#pragma once

// What the computer player's press handlers read beside the control record:
// the direction tables of the overlay's data, the doubles they compare
// distances with, the move tables some of them test, the one reach the
// chosen-button handler keeps, and the match's count words. Each word has
// one name; where other routines know a word by another name, that name
// stands in brackets after its comment.

#include <cstdint>

namespace game::control_handlers {

// Direction tables of the overlay's data, by quarter 0..3 or eighth 0..7.
inline constexpr std::uint32_t quarter_buttons = 0x8014E630u;   // u16 [quarter_input_masks]
inline constexpr std::uint32_t quarter_buttons_c = 0x8014E638u; // u16 [quarter_direction_masks]
inline constexpr std::uint32_t corner_buttons = 0x8014E640u;    // u16
inline constexpr std::uint32_t quarter_buttons_b = 0x8014E648u; // u16
inline constexpr std::uint32_t eighth_buttons = 0x8014E670u;    // u16 x 8 [eighth_walk_codes]
inline constexpr std::uint32_t eighth_angles = 0x8014E650u;     // s32 x 8
// The fixed directions the chosen-button handler looks for its target in:
// four s32 angles, then the four corner points {f32 x, f32 z}.
inline constexpr std::uint32_t direction_count = 4;

// f64 of the overlay's data, by the handler that compares with it.
inline constexpr std::uint32_t a_press_near = 0x80150D58u;     // press-and-branch: A, then branch within
inline constexpr std::uint32_t l_press_near = 0x80150F70u;     // press-and-branch: L, then branch within
inline constexpr std::uint32_t chosen_far = 0x80150D60u;       // chosen move: handler 8 beyond
inline constexpr std::uint32_t chosen_near = 0x80150D68u;      // chosen move: follow-ups within
inline constexpr std::uint32_t held_move_far = 0x80150E48u;    // held move: handler 8 beyond
inline constexpr std::uint32_t reach_press_near = 0x80150E50u; // reach press: R, L or the pad within
inline constexpr std::uint32_t reach_margin = 0x80150E58u;     // reach press: added to the reach
inline constexpr std::uint32_t long_press_near = 0x80150F60u;  // timed A, handler 11
inline constexpr std::uint32_t short_press_near = 0x80150F68u; // timed A, handlers 10 and 12

// f64 of the chance, walk and approach handlers.
inline constexpr std::uint32_t low_value_scale = 0x80150FB8u;     // chord chance: own value 10 below 65
inline constexpr std::uint32_t middle_value_scale = 0x80150FC0u;  // chord chance: own value 10 below 128
inline constexpr std::uint32_t low_skill_scale = 0x80150FC8u;     // chord chance: skill below 700
inline constexpr std::uint32_t second_chance_scale = 0x80151120u; // chance button: the second chance by skill
inline constexpr std::uint32_t walk_to_near = 0x801510C8u;        // walk toward: stop within
inline constexpr std::uint32_t near_walk_centre = 0x801510D8u;    // walk near: centre distance
inline constexpr std::uint32_t near_walk_far_own = 0x801510E0u;   // walk near: handler 8 beyond (own rule)
inline constexpr std::uint32_t near_walk_far = 0x801510E8u;       // walk near: handler 8 beyond
inline constexpr std::uint32_t away_walk_centre = 0x801510F8u;    // walk away: centre distance
inline constexpr std::uint32_t held_walk_margin = 0x80151100u;    // walk to a held target: added to its measure
inline constexpr std::uint32_t corner_walk_near = 0x80151190u;    // walk from a cornered target: corner within
inline constexpr std::uint32_t edge_far_limit = 0x80151080u;      // edge approach: quarters 0 and 1
inline constexpr std::uint32_t edge_near_limit = 0x80151088u;     // edge approach: quarters 2 and 3
inline constexpr std::uint32_t edge_margin = 0x80151090u;         // edge approach: C up within
inline constexpr std::uint32_t c_down_press_near = 0x801510D0u;   // C down walk: the pad within
inline constexpr std::uint32_t c_down_away_centre = 0x801510F0u;  // C down away: centre distance

// f64 of the aligned approach, close reaction, move choice and wait handlers.
inline constexpr std::uint32_t square_half_width = 0x80151098u; // aligned: the centre square
inline constexpr std::uint32_t square_far_z = 0x801510A0u;      // aligned: nothing beyond this z
inline constexpr std::uint32_t x_gap_near = 0x801510A8u;        // aligned: x lined up within
inline constexpr std::uint32_t x_gap_far = 0x801510B0u;         // aligned: x walked within
inline constexpr std::uint32_t z_gap_near = 0x801510B8u;        // aligned: z lined up within
inline constexpr std::uint32_t z_gap_far = 0x801510C0u;         // aligned: z walked within
inline constexpr std::uint32_t reaction_near = 0x80151128u;     // close reaction: close within
inline constexpr std::uint32_t partner_near = 0x80151178u;      // close reaction: partner within
inline constexpr std::uint32_t other_actor_near = 0x80151180u;  // close reaction: another actor within
inline constexpr std::uint32_t early_r_near = 0x80151188u;      // close reaction: R early within
inline constexpr std::uint32_t move_choice_near = 0x80151108u;  // move choice: wait within
inline constexpr std::uint32_t move_reach_margin = 0x80151110u; // move choice: added to the reach
inline constexpr std::uint32_t move_choice_far = 0x80151118u;   // move choice: the pad beyond
inline constexpr std::uint32_t watch_far_own = 0x80151050u;     // watch: handler 8 beyond (own rule)
inline constexpr std::uint32_t watch_far = 0x80151058u;         // watch: handler 8 beyond
inline constexpr std::uint32_t watch_near = 0x80151060u;        // watch: the answer within

// f64 of the room reaction and the state-84 cycle.
inline constexpr std::uint32_t room_ahead_far = 0x80150F18u;    // room toward the target: quarters 0, 1
inline constexpr std::uint32_t room_ahead_near = 0x80150F20u;   // room toward the target: quarters 2, 3
inline constexpr std::uint32_t room_ahead_needed = 0x80150F28u; // room for handler 109
inline constexpr std::uint32_t room_behind_far = 0x80150F30u;   // room behind: quarters 2, 3
inline constexpr std::uint32_t room_behind_near = 0x80150F38u;  // room behind: quarters 0, 1
inline constexpr std::uint32_t room_long_list = 0x80150F40u;    // the long reaction list below this room
inline constexpr std::uint32_t first_room_far = 0x80150F90u;    // cycle direction: first candidate
inline constexpr std::uint32_t first_room_near = 0x80150F98u;
inline constexpr std::uint32_t second_room_far = 0x80150FA0u; // cycle direction: second candidate
inline constexpr std::uint32_t second_room_near = 0x80150FA8u;
inline constexpr std::uint32_t team_switch_far_z = 0x80150FB0u; // cycle switch: handler 97 up to this z

// Tables of the room reaction and the state-84 cycle.
inline constexpr std::uint32_t reaction_lists[2] = {0x8014DBE4u, 0x8014DC00u}; // {s16 move, s16 handler} x 7
inline constexpr std::uint32_t reaction_entry_size = 4;
inline constexpr std::uint32_t cycle_wait_bases = 0x8014DC2Cu;    // u16 x 6, by profile byte +0x15 / 3
inline constexpr std::uint32_t cycle_wait_spreads = 0x8014DC38u;  // u16 x 6
inline constexpr std::uint32_t eighth_candidates = 0x8014DCECu;   // s8 x 3 by facing eighth
inline constexpr std::uint32_t quarter_candidates = 0x8014DCD4u;  // s8 x 3 by facing eighth
inline constexpr std::uint32_t switch_chances = 0x8014DD2Cu;      // u16 by profile byte +0x26; s16 thresholds below it
inline constexpr std::uint32_t team_switch_chances = 0x8014DD38u; // u16 by profile byte +0x26
inline constexpr std::uint32_t five_moves = 0x8014DD04u;          // {s16 move, u16 buttons} x 5

// The cycle's moments the guest leaves to chance, mended: a wait spread of 0
// gives the remainder 0 (where the guest's division traps), and a room the
// direction choice never sets (no third candidate, or a quarter outside
// 0..3) counts as this much.
inline constexpr std::int32_t empty_spread_remainder = 0;
inline constexpr float unset_room = 0.0f;

// f32 chance factors of the chord press by profile byte.
inline constexpr std::uint32_t chord_factors = 0x8014DD58u; // by byte +0x24
inline constexpr std::uint32_t chord_chances = 0x8014DD44u; // by byte +0x25

// The angle within which a walk heading counts as toward the centre's side.
inline constexpr std::int32_t centre_side_width = 768;

// f32: the reach of the move the reach press chose; one for all actors.
inline constexpr std::uint32_t chosen_reach = 0x80158960u;
inline constexpr float plain_reach = 175.0f;
// f32: the reach of the move the move choice chose; one for all actors.
inline constexpr std::uint32_t chosen_move_reach = 0x80158968u;
// s16: the target's state when the watch began; one for all actors.
inline constexpr std::uint32_t saved_target_state = 0x80158964u;

// s16 x 8: the moves the A-press handler's test looks up by facing class.
inline constexpr std::uint32_t facing_test_moves = 0x8014DC1Cu;

// The match's option word (u32, main segment).
// The match's settings word (u32, main segment).
// The match's count setting (s8, main segment) and the count still to go (s8).

// f64 of the edge-run handlers.
inline constexpr std::uint32_t edge_run_far = 0x801511C8u;    // edge run: quarters 0 and 1, less the coordinate
inline constexpr std::uint32_t edge_run_near = 0x801511D0u;   // edge run: quarters 2 and 3, plus the coordinate
inline constexpr std::uint32_t edge_run_room = 0x801511D8u;   // edge run: C down beyond this room
inline constexpr std::uint32_t line_up_x_above = 0x801512C0u; // line-up on x: left from, lined up within
inline constexpr std::uint32_t line_up_x_below = 0x801512C8u; // line-up on x: right up to
inline constexpr std::uint32_t line_up_z_above = 0x801512D0u; // line-up on z: down from, lined up within
inline constexpr std::uint32_t line_up_z_below = 0x801512D8u; // line-up on z: up to
inline constexpr std::uint32_t run_line_up = 0x801512E0u;     // run to the line: quarter 0, up below this z
inline constexpr std::uint32_t run_line_right = 0x801512E8u;  // quarter 1, right below this x
inline constexpr std::uint32_t run_line_down = 0x801512F0u;   // quarter 2, down above this z
inline constexpr std::uint32_t run_line_left = 0x801512F8u;   // quarter 3, left above this x

// f64 of the quadrant approach handlers.
inline constexpr std::uint32_t quadrant_end_near = 0x80151318u; // quadrant run: R within
inline constexpr std::uint32_t quarter_gap_near = 0x801514A8u;  // same-quarter approach: A within

// f64 of the index-keyed family handlers.
inline constexpr std::uint32_t family_away_centre = 0x80151468u; // away run: centre distance
inline constexpr std::uint32_t family_away_margin = 0x80151470u; // away run: added to the offset measure

// f64 and shared storage of the situation-gated approach handlers.
inline constexpr std::uint32_t side_run_axis_near = 0x801514C8u;  // side run: the axis gap within
inline constexpr std::uint32_t estimate_edge_far = 0x801514D0u;   // frame estimate: sides 0 and 1, less
inline constexpr std::uint32_t estimate_edge_near = 0x801514D8u;  // frame estimate: sides 2 and 3, plus
inline constexpr std::uint32_t estimate_edge_bias = 0x801514E0u;  // frame estimate: taken off the edge room
inline constexpr std::uint32_t estimate_reach_bias = 0x801514E8u; // frame estimate: added to the reach
inline constexpr std::uint32_t estimate_reach_room = 0x801514F0u; // frame estimate: less the reach
inline constexpr std::uint32_t corner_walk_reached = 0x801514F8u; // corner walk: the corner within
inline constexpr std::uint32_t first_side_pair = 0x8015896Cu;     // s16 side, s8 count at +2
inline constexpr std::uint32_t second_side_pair = 0x80158970u;    // s16 side, s8 count at +2
inline constexpr std::uint32_t side_pair_count = 2;
inline constexpr std::uint32_t recorded_walk_distance = 0x80158974u; // u32: f32 bits

// f64 of the tracking and turning handlers.
inline constexpr std::uint32_t side_corner_near = 0x80151198u;   // corner run: the side's corner within
inline constexpr std::uint32_t turn_reach_per_use = 0x801511A0u; // facing turn: added to the reach per use
inline constexpr std::uint32_t second_actor_near = 0x801511A8u;  // walk to the second actor: within
inline constexpr std::uint32_t turn_b_near = 0x80151338u;        // turn: B within
inline constexpr std::uint32_t side_step_far = 0x80151498u;      // side step: the hand-over chance within
inline constexpr std::uint32_t side_step_skill = 0x801514A0u;    // side step: times the skill

// Data of the timed and stateless handlers.
inline constexpr std::uint32_t weighted_buttons = 0x8014DB54u; // {s16 threshold, u16 buttons}, ended by -1
inline constexpr std::uint32_t weighted_button_size = 4;
inline constexpr std::uint32_t press_delay_bases = 0x8014DD64u;   // u16 by profile byte +0x15 / 3
inline constexpr std::uint32_t press_delay_spreads = 0x8014DD70u; // u16 by the same
inline constexpr std::uint32_t pad_down_end_z = 0x801513E8u;      // pad down: handler 0 below this z
inline constexpr std::uint32_t side_walk_x = 0x801513F0u;         // side walk, actor 2, quarter 0
inline constexpr std::uint32_t side_walk_z = 0x801513F8u;         // side walk, actor 2, quarter 1
inline constexpr std::uint32_t side_walk_other_x = 0x80151400u;   // side walk, other actors, quarter 2
inline constexpr std::uint32_t side_walk_other_z = 0x80151408u;   // side walk, other actors, quarter 3
inline constexpr std::uint32_t stick_hold_near = 0x80151500u;     // stick hold: handler 2 within

// Data of the timed reaction handlers.
inline constexpr std::uint32_t reaction_chances = 0x8014DD7Cu; // s16 by trait 23
inline constexpr std::uint32_t answer_chances = 0x8014DD8Cu;   // s16 x 6 by the target's held value
inline constexpr std::uint32_t answer_chance_last = 5;
inline constexpr std::uint32_t stick_factors = 0x8014DD98u;       // f32 by trait 27
inline constexpr std::uint32_t timed_reaction_near = 0x80151508u; // timed reaction: within

// Data and storage of the centre and corner manoeuvre.
inline constexpr std::uint32_t manoeuvre_actions = 0x8014DDBCu; // {s16 action, s16 parameter} x 8
inline constexpr std::uint32_t manoeuvre_action_count = 8;
inline constexpr std::uint32_t manoeuvre_corners = 0x8014DDDCu;     // {f32 x, f32 z} by quarter
inline constexpr std::uint32_t manoeuvre_target_far = 0x801515A8u;  // origin route beyond
inline constexpr std::uint32_t manoeuvre_target_near = 0x801515B0u; // back to the caller within
inline constexpr std::uint32_t manoeuvre_origin_near = 0x801515B8u; // origin route: reached within
inline constexpr std::uint32_t manoeuvre_corner_near = 0x801515C0u; // corner route: reached within
inline constexpr std::uint32_t manoeuvre_point = 0x80158980u;       // f32 x, (unused word), f32 z
inline constexpr std::uint32_t manoeuvre_kinds = 0x800863E8u;       // s16 per actor, 0x448 apart

} // namespace game::control_handlers
