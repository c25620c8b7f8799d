#pragma once

// The overlay data the choosers of the control decisions read: the bands
// (f64) they compare the distance and the positions with, the s16 and f32
// chance tables indexed by profile bytes, the weighted handler tables they
// draw from, and the per-actor special action lists.

#include <cstdint>

namespace game::decision_choosers {

// ---- Special action lists: per actor i, the count byte and the entries
// {s16 id, u8 flags (0x01 preferred), u8}.
struct SpecialList {
    std::uint32_t count;   // byte at count + 14 * i
    std::uint32_t entries; // list at entries + stride * i
    std::uint32_t stride;
};
inline constexpr SpecialList special_list_1 = {0x80166E75u, 0x80166F98u, 16};
inline constexpr SpecialList special_list_2 = {0x80166E77u, 0x8016EE30u, 12};
inline constexpr SpecialList special_list_3 = {0x80166E79u, 0x8016EAA0u, 16};
inline constexpr SpecialList special_list_4 = {0x80166E7Bu, 0x80166FE8u, 16};
inline constexpr SpecialList special_list_5 = {0x80166E73u, 0x8016F0B8u, 32};
inline constexpr SpecialList special_list_6 = {0x80166E7Du, 0x8016EDB0u, 32};
inline constexpr std::uint32_t special_count_stride = 14;
inline constexpr std::uint8_t preferred_entry = 0x01;
// Eight {s16 id, s16 parameter} entries of handler 105.
inline constexpr std::uint32_t parameter_ids = 0x8014D8C4u;
inline constexpr std::uint32_t parameter_id_count = 8;
inline constexpr std::uint32_t handler_57_z = 0x801503E8u; // f64: target z beyond: no handler 57

// Match-wide: the kind byte (0 untimed) and the clock's minutes.

// ---- Edge room and positions.
inline constexpr std::uint32_t reach_slot = 13;               // entry of the action reach row
inline constexpr std::uint32_t room_thresholds = 0x8014D5F8u; // s16 by profile byte +0x25
inline constexpr float edge_line = 230.0f;
inline constexpr float steps_to_room = 7.0f;
inline constexpr std::uint32_t room_margin = 0x801502C0u;    // f64: added to the run of the in-line measure
inline constexpr std::uint32_t room_reach = 0x801502C8u;     // f64: added to the reach
inline constexpr std::uint32_t room_step_base = 0x801502D0u; // f64: taken off before counting steps
inline constexpr std::uint32_t band_margin = 0x801502B0u;    // f64: added to the run of the band measure
inline constexpr std::uint32_t band_far = 0x801502B8u;       // f64: the band's far end
inline constexpr std::int32_t in_line_turn = 226;
// The run record: s16 side, u8 steps.
inline constexpr std::uint32_t room_side = 0;
inline constexpr std::uint32_t room_steps = 2;
// The flags words of action records 265 and 266 of set i: 0x800A1EFC + 0x4480 i.
inline constexpr std::uint32_t action_flags_265 = 0x800A1EFCu;
inline constexpr std::uint32_t action_flags_266 = 0x800A1F1Cu;
inline constexpr std::uint32_t action_set_stride = 0x4480u;
inline constexpr std::uint32_t reach_measured = 0x02000000u;
// Handlers 79 and 80 (f64).
inline constexpr std::uint32_t pos_z_limit = 0x80150150u;
inline constexpr std::uint32_t pos_close_far = 0x80150158u;
inline constexpr std::uint32_t pos_close_factor = 0x80150160u;
inline constexpr std::uint32_t pos_close_near = 0x80150168u;
inline constexpr std::uint32_t pos_close_centre = 0x80150170u;
inline constexpr std::uint32_t pos_close_rest = 0x80150178u;
inline constexpr std::uint32_t pos_other_far = 0x80150180u;
inline constexpr std::uint32_t pos_other_near = 0x80150188u;
inline constexpr std::uint32_t pos_other_centre = 0x80150190u;
inline constexpr std::uint32_t pos_last_centre = 0x80150198u;
// Handlers 54..56 (f64).
inline constexpr std::uint32_t centre_band = 0x801501A0u;
inline constexpr std::uint32_t centre_z_limit = 0x801501A8u;

// ---- Class range choosers: tables by profile byte and their bands (f64).
inline constexpr std::uint32_t class10_h = 0x8014D6ECu; // s16 by a
inline constexpr std::uint32_t class10_f = 0x8014D6D8u; // f32 by b
inline constexpr std::uint32_t class6_t0 = 0x8014D748u; // s16 by p
inline constexpr std::uint32_t class6_t1 = 0x8014D750u; // s16 by p
inline constexpr std::uint32_t class6_g = 0x8014D734u;  // f32 by b
inline constexpr std::uint32_t class11_c = 0x8014D770u; // s16 by c
inline constexpr std::uint32_t class12_c = 0x8014D794u; // s16 by c
inline constexpr std::uint32_t class17_g = 0x8014D83Cu; // s16 by g

inline constexpr std::uint32_t class10_far = 0x801501B0u;
inline constexpr std::uint32_t class10_mid = 0x801501B8u;
inline constexpr std::uint32_t class10_factor = 0x801501C0u;
inline constexpr std::uint32_t class10_factor_level = 0x801501C8u;
inline constexpr std::uint32_t class6_state7_strong = 0x801501D0u;
inline constexpr std::uint32_t class6_state7_weak = 0x801501D8u;
inline constexpr std::uint32_t class6_far = 0x801501E0u;
inline constexpr std::uint32_t class6_factor = 0x801501E8u;
inline constexpr std::uint32_t class6_factor_level = 0x801501F0u;
inline constexpr std::uint32_t class6_state35 = 0x801501F8u;
inline constexpr std::uint32_t class6_state38 = 0x80150200u;
inline constexpr std::uint32_t class6_state39 = 0x80150208u;
inline constexpr std::uint32_t class11_far = 0x80150210u;
inline constexpr std::uint32_t class11_near = 0x80150218u;
inline constexpr std::uint32_t class12_far = 0x80150220u;
inline constexpr std::uint32_t class12_mid = 0x80150228u;
inline constexpr std::uint32_t class15_far = 0x80150230u;
inline constexpr std::uint32_t class17_far = 0x80150280u;
inline constexpr std::uint32_t class17_near = 0x80150288u;

// Weighted handler tables of the class range choosers.
inline constexpr std::uint32_t draw_10_far = 0x8014D604u, draw_10_far_won = 0x8014D628u;
inline constexpr std::uint32_t draw_10_mid = 0x8014D648u, draw_10_mid_won = 0x8014D674u;
inline constexpr std::uint32_t draw_10_close = 0x8014D6A4u, draw_10_close_won = 0x8014D6C4u;
inline constexpr std::uint32_t draw_6_far = 0x8014D6F4u, draw_6_far_won = 0x8014D714u;
inline constexpr std::uint32_t draw_11_won = 0x8014D758u, draw_11 = 0x8014D764u;
inline constexpr std::uint32_t draw_12_won = 0x8014D77Cu, draw_12 = 0x8014D788u;
inline constexpr std::uint32_t draw_15_far_trait = 0x8014D7A0u, draw_15_far = 0x8014D7ACu;
inline constexpr std::uint32_t draw_15_close = 0x8014D7C0u;

// ---- Distance choosers: tables by profile byte, bands (f64) and draws.
inline constexpr std::uint32_t far_t810 = 0x8014D810u; // s16 by b
inline constexpr std::uint32_t far_t81c = 0x8014D81Cu; // s16 by b
inline constexpr std::uint32_t far_t828 = 0x8014D828u; // s16 by c
inline constexpr std::uint32_t far_t834 = 0x8014D834u; // s16 by g
inline constexpr std::uint32_t far_t858 = 0x8014D858u; // s16 by profile +0x15 / 3
inline constexpr std::uint32_t far_t874 = 0x8014D874u; // s16 by t
inline constexpr std::uint32_t far_t880 = 0x8014D880u; // s16 by t
inline constexpr std::uint32_t far_t88c = 0x8014D88Cu; // s16 by g
inline constexpr std::uint32_t far_t894 = 0x8014D894u; // s16 by t
inline constexpr std::uint32_t far_f8a0 = 0x8014D8A0u; // f32 by profile +0x06
inline constexpr std::uint32_t draw_d7d4 = 0x8014D7D4u;
inline constexpr std::uint32_t draw_d7e0 = 0x8014D7E0u;
inline constexpr std::uint32_t draw_d7ec = 0x8014D7ECu;
inline constexpr std::uint32_t draw_d7f8 = 0x8014D7F8u;
inline constexpr std::uint32_t draw_d844 = 0x8014D844u;
inline constexpr std::uint32_t draw_d860 = 0x8014D860u;

inline constexpr std::uint32_t band_238 = 0x80150238u;
inline constexpr std::uint32_t band_240 = 0x80150240u;
inline constexpr std::uint32_t band_248 = 0x80150248u;
inline constexpr std::uint32_t band_250 = 0x80150250u;
inline constexpr std::uint32_t band_258 = 0x80150258u;
inline constexpr std::uint32_t band_260 = 0x80150260u;
inline constexpr std::uint32_t band_268 = 0x80150268u;
inline constexpr std::uint32_t band_270 = 0x80150270u;
inline constexpr std::uint32_t band_278 = 0x80150278u;
inline constexpr std::uint32_t band_290 = 0x80150290u;
inline constexpr std::uint32_t band_298 = 0x80150298u;
inline constexpr std::uint32_t band_2a0 = 0x801502A0u;
inline constexpr std::uint32_t band_2a8 = 0x801502A8u;

} // namespace game::decision_choosers

namespace game::decision_choosers {

// ---- Close choosers.
inline constexpr std::uint32_t special_list_word = 0x0C; // s16 of the list record read alone
inline constexpr std::uint32_t action_flags_257 = 0x800A1DFCu;
inline constexpr std::uint32_t action_flags_262 = 0x800A1E9Cu;
inline constexpr std::uint32_t long_hold_base = 2507;        // animation base of the kind of action 236
inline constexpr std::uint32_t class8_t8b0 = 0x8014D8B0u;    // s16 by b
inline constexpr std::uint32_t class8_t8bc = 0x8014D8BCu;    // s16 by g
inline constexpr std::uint32_t repeat_flagged = 0x80150398u; // f64
inline constexpr std::uint32_t repeat_driven = 0x801503A0u;  // f64
inline constexpr std::uint32_t class9_t8e4 = 0x8014D8E4u;    // s16 by g
inline constexpr std::uint32_t class9_f8ec = 0x8014D8ECu;    // f32 by b
inline constexpr std::uint32_t class9_d418 = 0x80150418u;
inline constexpr std::uint32_t class9_d420 = 0x80150420u;
inline constexpr std::uint32_t class9_d428 = 0x80150428u;
inline constexpr std::uint32_t class9_d430 = 0x80150430u;
inline constexpr std::uint32_t class9_d438 = 0x80150438u;
inline constexpr std::uint32_t class9_d440 = 0x80150440u;
inline constexpr std::uint32_t class9_d448 = 0x80150448u;
inline constexpr std::uint32_t class9_d450 = 0x80150450u;
inline constexpr std::uint32_t class9_d458 = 0x80150458u;
inline constexpr std::uint32_t class9_d460 = 0x80150460u;

// ---- Attack chance and the quarter follow-up.
inline constexpr std::uint32_t attack_t31c = 0x8014D31Cu; // s16 by b
inline constexpr std::uint32_t attack_t328 = 0x8014D328u; // s16 by t
inline constexpr std::uint32_t attack_t334 = 0x8014D334u; // s16 by t
inline constexpr std::uint32_t attack_f340 = 0x8014D340u; // f32 by the profile's byte +0x06
inline constexpr std::uint32_t attack_t350 = 0x8014D350u; // s16 by c
inline constexpr std::uint32_t attack_f35c = 0x8014D35Cu; // f32 by b
inline constexpr std::uint32_t attack_far = 0x8014FDC0u;
inline constexpr std::uint32_t attack_scale = 0x8014FDC8u;
inline constexpr std::uint32_t attack_full_meter = 0x8014FDD0u;
inline constexpr std::uint32_t attack_meter_2 = 0x8014FDD8u;
inline constexpr std::uint32_t attack_many = 0x8014FDE0u;
inline constexpr std::uint32_t attack_down_t2 = 0x8014FDE8u;
inline constexpr std::uint32_t attack_down_t3 = 0x8014FDF0u;
inline constexpr std::uint32_t attack_behind = 0x8014FDF8u;
inline constexpr std::uint32_t strength_scale = 0x8014FE00u;

} // namespace game::decision_choosers

namespace game::decision_choosers {

// ---- The primary decision.
inline constexpr std::uint32_t primary_t2f0 = 0x8014D2F0u;   // s16 by b: the approach chance
inline constexpr std::uint32_t primary_t2fc = 0x8014D2FCu;   // s16 by b: handler 7 against class 31
inline constexpr std::uint32_t primary_t308 = 0x8014D308u;   // s16 by t: handler 28 on a repeat
inline constexpr std::uint32_t primary_limits = 0x8014D314u; // s8[6] by the target's gauge / 50
inline constexpr std::uint32_t primary_draw_close = 0x8014D2A0u;
inline constexpr std::uint32_t primary_draw_far = 0x8014D2C4u;
inline constexpr std::uint32_t primary_draw_facing = 0x8014D2DCu;
inline constexpr std::uint32_t primary_d1 = 0x8014FCC8u;
inline constexpr std::uint32_t primary_d2 = 0x8014FCD0u;
inline constexpr std::uint32_t primary_d3 = 0x8014FCD8u;
inline constexpr std::uint32_t primary_d4 = 0x8014FCE0u;
inline constexpr std::uint32_t primary_d5 = 0x8014FCE8u;
inline constexpr std::uint32_t primary_d6 = 0x8014FCF0u;
inline constexpr std::uint32_t primary_d7 = 0x8014FCF8u;
inline constexpr std::uint32_t primary_d8 = 0x8014FD00u;
inline constexpr std::uint32_t primary_scale_hit = 0x8014FD60u; // class 10, the target's +0x34 bit 0x04
inline constexpr std::uint32_t primary_scale = 0x8014FD68u;
inline constexpr std::int32_t facing_turn = 170;

// ---- The secondary decision.
inline constexpr std::uint32_t secondary_t51c = 0x8014D51Cu; // s16 by b
inline constexpr std::uint32_t secondary_draw_close = 0x8014D4D0u;
inline constexpr std::uint32_t secondary_draw_far = 0x8014D4F4u;
inline constexpr std::uint32_t secondary_draw_facing = 0x8014D508u;
inline constexpr std::uint32_t secondary_point_near = 0x8014FEF0u;
inline constexpr std::uint32_t secondary_close = 0x8014FEF8u;
inline constexpr std::uint32_t secondary_scale_hit = 0x8014FF58u;
inline constexpr std::uint32_t secondary_scale = 0x8014FF60u;

// ---- The class follow-up.
inline constexpr std::uint32_t follow_t384 = 0x8014D384u;     // s16 by t: b
inline constexpr std::uint32_t follow_t390 = 0x8014D390u;     // s16 by t: a
inline constexpr std::uint32_t follow_t39c = 0x8014D39Cu;     // s16 by the profile's +0x24 copy
inline constexpr std::uint32_t follow_t3a4 = 0x8014D3A4u;     // s16 by g
inline constexpr std::uint32_t follow_limits_1 = 0x8014D271u; // s8 every 2 bytes, by t
inline constexpr std::uint32_t follow_limits_2 = 0x8014D27Du;
inline constexpr std::uint32_t follow_draw = 0x8014D370u;
inline constexpr std::uint32_t follow_full_meter = 0x8014FE08u;
inline constexpr std::uint32_t follow_target_full = 0x8014FE10u;
inline constexpr std::uint32_t follow_close = 0x8014FE30u;

// ---- The quarter follow-up.
inline constexpr std::uint32_t quarter_t3ac = 0x8014D3ACu; // s16 by t: b
inline constexpr std::uint32_t quarter_t3b8 = 0x8014D3B8u; // s16 by t: a
inline constexpr std::uint32_t quarter_t3c4 = 0x8014D3C4u; // s16 by g

} // namespace game::decision_choosers

namespace game::decision_choosers {

// ---- The guard and counter decision and its partner sub-decision.
inline constexpr std::uint32_t guard_t400 = 0x8014D400u; // s16 by b
inline constexpr std::uint32_t guard_t40c = 0x8014D40Cu; // s16 by g
inline constexpr std::uint32_t guard_t420 = 0x8014D420u; // s16 by g
inline constexpr std::uint32_t guard_t428 = 0x8014D428u; // s16 by a
inline constexpr std::uint32_t guard_t430 = 0x8014D430u; // s16 by p
inline constexpr std::uint32_t guard_t438 = 0x8014D438u; // s16 by b
inline constexpr std::uint32_t guard_t444 = 0x8014D444u; // s16 by c
inline constexpr std::uint32_t guard_draw_close = 0x8014D3CCu;
inline constexpr std::uint32_t guard_draw_weak = 0x8014D3E0u;
inline constexpr std::uint32_t guard_draw_far = 0x8014D414u;
inline constexpr std::uint32_t guard_near = 0x8014FEA8u;
inline constexpr std::uint32_t guard_far = 0x8014FEB0u;
inline constexpr std::uint32_t guard_close = 0x8014FEB8u;
inline constexpr std::uint32_t guard_watcher_near = 0x8014FEC0u;
inline constexpr std::uint32_t guard_partner_far = 0x8014FEC8u;
inline constexpr std::uint32_t guard_partner_close = 0x8014FED0u;
inline constexpr std::int32_t watcher_turn = 283;

// ---- The range response.
inline constexpr std::uint32_t range_t470 = 0x8014D470u; // s16 by t
inline constexpr std::uint32_t range_t47c = 0x8014D47Cu; // s16 by t
inline constexpr std::uint32_t range_t488 = 0x8014D488u; // s16 by t
inline constexpr std::uint32_t range_t494 = 0x8014D494u; // s16 by b
inline constexpr std::uint32_t range_t4a0 = 0x8014D4A0u; // s16 by c
inline constexpr std::uint32_t range_t4ac = 0x8014D4ACu; // s16 by g
inline constexpr std::uint32_t range_f4b4 = 0x8014D4B4u; // f32 by the profile's byte +0x06
inline constexpr std::uint32_t range_draw_far = 0x8014D450u;
inline constexpr std::uint32_t range_draw_close = 0x8014D464u;
inline constexpr std::uint32_t range_close = 0x8014FED8u;
inline constexpr std::uint32_t range_far = 0x8014FEE0u;

// ---- The standoff.
inline constexpr std::uint32_t standoff_t4c4 = 0x8014D4C4u; // s16 by t
inline constexpr std::uint32_t standoff_close = 0x8014FEE8u;

// ---- The target state response.
inline constexpr std::uint32_t state_t53c = 0x8014D53Cu; // s16 by c
inline constexpr std::uint32_t state_t548 = 0x8014D548u; // s16 by b
inline constexpr std::uint32_t state_t554 = 0x8014D554u; // s16 by p
inline constexpr std::uint32_t state_f55c = 0x8014D55Cu; // f32 by b
inline constexpr std::uint32_t state_draw = 0x8014D528u;
inline constexpr std::uint32_t state_d1 = 0x8014FFB8u;
inline constexpr std::uint32_t state_d2 = 0x8014FFC0u;
inline constexpr std::uint32_t state_d3 = 0x8014FFC8u;
inline constexpr std::uint32_t state_d4 = 0x8014FFD0u;

// ---- The height-aware decisions.
inline constexpr std::uint32_t height_t570 = 0x8014D570u; // s16 by b
inline constexpr std::uint32_t height_t57c = 0x8014D57Cu; // s16 by p
inline constexpr std::uint32_t height_t584 = 0x8014D584u; // s16 by a
inline constexpr std::uint32_t height_t58c = 0x8014D58Cu; // s16 by g
inline constexpr std::uint32_t height_f594 = 0x8014D594u; // f32 by c
inline constexpr std::uint32_t height_t5a8 = 0x8014D5A8u; // s16 by b
inline constexpr std::uint32_t height_t5b4 = 0x8014D5B4u; // s16 by p
inline constexpr std::uint32_t height_t5bc = 0x8014D5BCu; // s16 by g
inline constexpr std::uint32_t height_f5c4 = 0x8014D5C4u; // f32 by c
inline constexpr std::uint32_t height_e1 = 0x8014FFD8u;
inline constexpr std::uint32_t height_e2 = 0x8014FFE0u;
inline constexpr std::uint32_t height_e3 = 0x8014FFE8u;
inline constexpr std::uint32_t height_e4 = 0x8014FFF0u;
inline constexpr std::uint32_t height_e5 = 0x8014FFF8u;
inline constexpr std::uint32_t height_f1 = 0x80150000u;
inline constexpr std::uint32_t height_f2 = 0x80150008u;
inline constexpr std::uint32_t height_f3 = 0x80150010u;
inline constexpr std::uint32_t height_f4 = 0x80150018u;
inline constexpr std::uint32_t height_f5 = 0x80150020u;
inline constexpr std::uint32_t height_f6 = 0x80150028u;
inline constexpr std::uint32_t height_f7 = 0x80150030u;
inline constexpr std::uint32_t height_f8 = 0x80150038u;
inline constexpr std::uint32_t height_f9 = 0x80150040u;

// ---- The driver.
inline constexpr float keep_range = 300.0f;
inline constexpr float seek_range = 120.0f;
inline constexpr std::uint16_t contact_layers = 0x00B8;
inline constexpr std::int16_t special_states[14] = {21, 22, 23, 48, 74, 76, 78, 89, 91, 101, 103, 105, 107, 110};
inline constexpr std::uint16_t held_too_long = 0x0F00;
inline constexpr std::int16_t held_frames = 151;

} // namespace game::decision_choosers
