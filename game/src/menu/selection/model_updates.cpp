// The per-frame update of the menu's character models: for each of overlay
// A's model slots the placement, the character load, the animation the model
// mode asks for and the shown/hidden state, with the section-2 fragment that
// picks the animation case and the body's entry points it re-enters; and the
// standing extra models.
#include "model_helpers.hpp"

#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/saved_registers.hpp"
#include "zarn/traps.hpp"

using namespace guest;
using namespace game::menu_model_helpers;
namespace overlay = game::model_slots;

namespace {

// The update's frame: s0 the variant word (the counter's address in the
// counter-driven cases), s1 the record, s2 the slot, s3 the character word.
constexpr u32 frame_size = 48;
constexpr u32 frame_saved = 0x18;
constexpr unsigned frame_registers[] = {s0, s1, s2, s3, ra};

constexpr u32 part_shift = 8;
constexpr u32 argument_shift = 12;
constexpr u32 colour_shift = 3;
constexpr u32 colour_bits = 0x1F;
constexpr u32 counter_wrap = 9;
constexpr float extra_bound = 300.0f;
constexpr float extra_raised_y = 90.0f;

GUEST_INLINE bool raised_mode(s32 mode) {
    return mode == models::mode_pair || mode == models::mode_walk_in || mode == models::mode_stances;
}

GUEST_INLINE void request(u8* rdram, u32 r, s32 code) {
    set_half(rdram, r + slot::next_request, code);
}
GUEST_INLINE void playback(u8* rdram, u32 r, s32 mode) {
    set_half(rdram, r + slot::draw_half, mode);
}

// The common tail: the requested animation restarts, the model turns on when
// its load is done, the shown model takes its colour set; then the frame goes.
void finish(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, s1);
    const u32 n = reg_u32(ctx, s2);
    const s32 c = reg_s32(ctx, s3);
    if (half(rdram, r + slot::next_request) != half(rdram, r + slot::animation_request)) {
        write_u16(rdram, r + slot::previous_animation, read_u16(rdram, r + slot::animation_id));
        write_u16(rdram, r + slot::animation_request, read_u16(rdram, r + slot::next_request));
        set_half(rdram, r + slot::frame_counter, 0);
    }
    const u32 state = r + slot::display_state;
    const u32 variant = read_u16(rdram, r + slot::requested_variant);
    if (c < 0 || half(rdram, r + slot::loaded_id) < 0) {
        write_u32(rdram, state, overlay::state_hidden);
    } else if (half(rdram, r + slot::load_countdown) == 0) {
        const s32 mode = read_s32(rdram, overlay::menu_mode);
        if (read_u32(rdram, state) == overlay::state_hidden) {
            call(rdram, ctx, func_8001A8EC, {n, models::object_records + models::object_record_size * n});
            call(rdram, ctx, func_800216F8, {n, n, ((variant >> part_shift) & 0xF) - 1, variant >> argument_shift});
            const u32 id = call(rdram, ctx, func_800F5190, {r, sext16(half(rdram, r + slot::animation_request))});
            write_u16(rdram, r + slot::animation_id, static_cast<u16>(id));
            const u32 frames = call(rdram, ctx, func_80010E8C, {sext16(half(rdram, r + slot::animation_id))});
            write_u16(rdram, r + slot::last_frame, static_cast<u16>(frames));
            const s32 f =
                mode == models::mode_cycling && n != 0 ? half(rdram, slot_at(rdram, 0) + slot::frame_counter) : 0;
            set_half(rdram, r + slot::frame_counter, f);
            set_half(rdram, r + slot::drawn_frame, f);
            call(rdram, ctx, func_80011B88, {n, sext16(half(rdram, r + slot::animation_id)), sext16(f)});
            write_u16(rdram, r + slot::light_refresh, 1);
        }
        write_u32(rdram, state, raised_mode(mode) ? overlay::state_raised : overlay::state_shown);
    }
    if (read_u32(rdram, state) != overlay::state_hidden) {
        const u32 bits = (variant >> colour_shift) & colour_bits;
        const s32 cs = bits == colour_bits
                           ? read_s8(rdram, game::s6_cast::look_animations +
                                                static_cast<u32>(read_s8(rdram, r + slot::colour_set_choice)))
                           : static_cast<s32>(bits) - 1;
        call(rdram, ctx, func_800210A0, {n, n, static_cast<u32>(cs), 0});
    }
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + frame_saved, frame_registers);
    set_reg(ctx, sp, frame + frame_size);
}

// Mode -2: the focused model idles and now and then plays one of two turns;
// every other model idles.
void single_model(u8* rdram, guest_context* ctx, u32 n, u32 r, u32 counter) {
    s32 d = models::code_idle;
    if (n == read_u32(rdram, game::menu_commands::effect_flag)) {
        if (half(rdram, r + slot::load_countdown) != 0 ||
            (read_u32(rdram, r + slot::display_state) & overlay::state_hidden) != 0) {
            write_u32(rdram, counter, 0);
        } else if (half(rdram, r + slot::frame_counter) < half(rdram, r + slot::last_frame)) {
            playback(rdram, r, models::playback_hold);
            return;
        } else {
            u32 t = read_u32(rdram, counter) + 1;
            if (t == counter_wrap) {
                t = 0;
            }
            write_u32(rdram, counter, t);
            if (t == 2) {
                d = models::code_turn_a;
            } else if (t == 8) {
                d = models::code_turn_b;
            } else if (half(rdram, r + slot::next_request) != models::code_idle) {
                call(rdram, ctx, func_800F50CC, {n, r + slot::position, 0});
            }
        }
    }
    request(rdram, r, d);
    playback(rdram, r, models::playback_hold);
}

} // namespace

// The update's animation case: v1 = mode + 11 (valid in v0 when 0..9), but case
// 8 for mode -2 on a variant (s0) with part bits; back into the update's frame.
void func_800395D8(u8* rdram, guest_context* ctx) {
    const s32 mode = reg_s32(ctx, v1);
    const u32 parts = reg_u32(ctx, s0) & models::variant_part_bits;
    if (parts != 0 && mode == models::mode_single) {
        set_reg(ctx, v1, models::case_single_parts);
        set_reg(ctx, v0, 1);
    } else {
        const u32 k = add_u32(static_cast<u32>(mode), static_cast<u32>(models::case_bias));
        set_reg(ctx, v1, k);
        set_reg(ctx, v0, k < static_cast<u32>(models::cases) ? 1u : 0u);
    }
    set_reg(ctx, t0, parts != 0 ? static_cast<u32>(models::parts_marker) : parts);
    zarn::get_function(models::dispatch_entry)(rdram, ctx);
}

// Once a frame for slot a0 with character word a1 and variant word a2: where
// its model stands, which character and animation it shows, and whether at all.
void func_8012DB64(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u32 c = reg_u32(ctx, a1);
    const u32 v = reg_u32(ctx, a2);
    const u32 frame = reg_u32(ctx, sp) - frame_size;
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + frame_saved, frame_registers);
    set_reg(ctx, s0, v);
    set_reg(ctx, s2, n);
    set_reg(ctx, s3, c);
    set_reg(ctx, s1, slot_at(rdram, n));
    call(rdram, ctx, func_8012CCCC, {n});
    func_8012DBB0(rdram, ctx);
}

// The update after the placement: the character load, then the animation by mode.
void func_8012DBB0(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, s1);
    const u32 n = reg_u32(ctx, s2);
    write_u16(rdram, r + slot::pending_id, reg_u16(ctx, s3));
    write_u16(rdram, r + slot::pending_variant, reg_u16(ctx, s0));
    if (read_u32(rdram, overlay::load_at_once) != 0) {
        do {
            write_u32(rdram, overlay::load_lock, 0);
            call(rdram, ctx, func_800F5704, {n});
        } while (half(rdram, r + slot::load_countdown) != 0);
    } else {
        call(rdram, ctx, func_800F5704, {n});
    }
    const s32 mode = read_s32(rdram, overlay::menu_mode);
    if (mode < models::mode_side_by_side) {
        set_slot_word(rdram, game::attract_screens::model_phases, n, 0);
        write_u32(rdram, game::attract_screens::phase_word, 0);
        request(rdram, r, mode == models::mode_edit_last ? models::code_edit : models::code_orbit);
        playback(rdram, r, models::playback_loop);
        set_half(rdram, r + slot::frame_counter, 0);
        finish(rdram, ctx);
        return;
    }
    set_reg(ctx, v1, static_cast<u32>(mode));
    func_800395D8(rdram, ctx);
}

// The update's tail from frame 0.
void func_8012DC2C(u8* rdram, guest_context* ctx) {
    set_half(rdram, reg_u32(ctx, s1) + slot::frame_counter, 0);
    finish(rdram, ctx);
}

// The animation by dispatch case v1 (valid when v0 is nonzero), then the tail.
void func_8012DC3C_s7(u8* rdram, guest_context* ctx) {
    if (reg_u32(ctx, v0) == 0) {
        finish(rdram, ctx);
        return;
    }
    const u32 k = reg_u32(ctx, v1);
    const u32 r = reg_u32(ctx, s1);
    const u32 n = reg_u32(ctx, s2);
    const u32 counter = models::slot_word(game::attract_screens::model_phases, n);
    switch (k) {
    case 0:
        write_u32(rdram, counter, 0);
        write_u32(rdram, game::attract_screens::phase_word, 0);
        request(rdram, r, models::code_orbit);
        playback(rdram, r, models::playback_loop);
        break;
    case 1:
        if ((read_u32(rdram, r + slot::display_state) & overlay::state_hidden) == 0) {
            call(rdram, ctx, func_8012C9E4, {n});
        }
        break;
    case 2: request(rdram, r, models::code_idle); break;
    case 3: call(rdram, ctx, func_8012D4A8, {n, r}); break;
    case 4:
        playback(rdram, r, models::playback_hold);
        request(rdram, r,
                static_cast<s16>(read_u32(rdram, models::slot_word(game::attract_screens::chosen_seconds, n))));
        break;
    case 5: {
        const u32 i = n + read_u32(rdram, game::attract_screens::config_word);
        write_u16(rdram, r + slot::next_request, read_u16(rdram, models::mode6_codes + 2 * i));
        playback(rdram, r, models::playback_loop);
        const u32 p = read_u32(rdram, models::slot_word(game::attract_screens::screen_words, n));
        if (p == 0) {
            func_8012DC2C(rdram, ctx);
            return;
        }
        if ((p & 2) != 0) {
            set_half(rdram, r + slot::frame_counter, 0);
        }
        break;
    }
    case 6: break;
    case 7:
    case 8: {
        playback(rdram, r, models::playback_hold);
        const s32 t = read_s32(rdram, counter);
        const s32 s = read_s32(rdram, game::attract_screens::phase_word);
        switch (t) {
        case 0:
        case 1:
        case 2:
        case 7: request(rdram, r, models::code_stand); break;
        case 3:
        case 4:
        case 8:
            if (t == s) {
                request(rdram, r, models::code_walk);
            }
            break;
        case 5:
            if ((read_u32(rdram, game::attract_screens::second_config) & models::counter_idle_bit) != 0) {
                request(rdram, r, models::code_stand);
            }
            break;
        case 6:
            set_reg(ctx, v1, static_cast<u32>(t));
            set_reg(ctx, s0, counter);
            func_8012DDE0_s7(rdram, ctx);
            return;
        default: break;
        }
        break;
    }
    case 9: single_model(rdram, ctx, n, r, counter); break;
    default: switch_error("func_8012DC3C", models::dispatch_at, models::dispatch_table);
    }
    finish(rdram, ctx);
}

// Counter value v1 = 6 of the counter-driven animation (counter word at s0):
// the entry animation once the sequence state reaches the counter, then the
// model takes over where it walked to and the counter moves on.
void func_8012DDE0_s7(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, s1);
    const u32 n = reg_u32(ctx, s2);
    const u32 counter = reg_u32(ctx, s0);
    const s32 t = reg_s32(ctx, v1);
    if (t != read_s32(rdram, game::attract_screens::phase_word)) {
        request(rdram, r, models::code_stand);
    } else if (half(rdram, r + slot::next_request) != models::code_enter) {
        request(rdram, r, models::code_enter);
    } else if (half(rdram, r + slot::frame_counter) >= half(rdram, r + slot::last_frame)) {
        call(rdram, ctx, func_800F50CC, {n, r + slot::position, 0});
        playback(rdram, r, models::playback_loop);
        request(rdram, r, models::code_by_class);
        write_u32(rdram, counter, static_cast<u32>(t + 1));
    }
    finish(rdram, ctx);
}

// Once a frame for the extra slots from a0 on: standing models at their table spots.
void func_8012E0E4(u8* rdram, guest_context* ctx) {
    for (s32 i = reg_s32(ctx, a0); i <= static_cast<s32>(slot::count) - 1; i++) {
        const u32 n = static_cast<u32>(i);
        const u32 r = slot_at(rdram, n);
        const u32 state = r + slot::display_state;
        const s32 ch = slot_s32(rdram, game::attract_screens::chosen_words, n);
        if (ch < 0) {
            write_u32(rdram, state, overlay::state_hidden);
            continue;
        }
        set_half(rdram, r + slot::pending_id, ch);
        set_half(rdram, r + slot::animation_request, models::code_stand);
        write_u16(rdram, r + slot::pending_variant,
                  static_cast<u16>(read_u32(rdram, models::slot_word(game::attract_screens::chosen_seconds, n))));
        const u32 w = read_u32(rdram, models::slot_word(game::attract_screens::chosen_styles, n));
        const u32 spot = models::extra_spots + models::extra_spot_size * w;
        const float x = static_cast<float>(half(rdram, spot));
        const float z = static_cast<float>(half(rdram, spot + 2));
        write_f32(rdram, r + slot::position, x);
        write_f32(rdram, r + slot::position + 8, z);
        write_u32(rdram, r + slot::facing, read_u16(rdram, spot + 4));
        const bool on_platform = x > -extra_bound && x < extra_bound && z > -extra_bound && z < extra_bound;
        write_f32(rdram, r + slot::position + 4, on_platform ? extra_raised_y : 0.0f);
        call(rdram, ctx, func_800F5704, {n});
        if (half(rdram, r + slot::loaded_id) < 0) {
            write_u32(rdram, state, overlay::state_hidden);
        } else if (half(rdram, r + slot::load_countdown) == 0) {
            if (read_u32(rdram, state) == overlay::state_hidden) {
                set_half(rdram, r + slot::frame_counter, 0);
                call(rdram, ctx, func_800210A0, {n, n, 0xFFFFFFFFu, 0});
                call(rdram, ctx, func_800216F8, {n, n, 0xFFFFFFFFu, 0});
                write_u16(rdram, r + slot::light_refresh, 1);
            }
            write_u32(rdram, state, overlay::state_raised);
        }
    }
}
