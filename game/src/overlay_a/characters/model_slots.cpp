// Overlay A's four character model slots: the floor and root-position helpers,
// the animation resolver, the light, update and draw of a slot, the load step
// with the entries the section 3 block re-enters on the live registers, the
// colour accessors and the per-frame load driver.

#include "slot_access.hpp"

#include "game/overlay_a/character_sub_record.hpp"
#include "game/figures/edit_record.hpp"
#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/s6/cast_slots.hpp"
#include "zarn/guest.hpp"
#include "platform/debug_switches.hpp"

#include <cstdio>
#include <cstdlib>

using namespace guest;
using game::guest_calls::bits;
using namespace game::model_slots;
namespace slot = game::model_slot;
namespace sub = game::character_sub_record;
using game::slot_access::sext16;
using game::slot_access::slot_at;

namespace {

constexpr float root_lift = 50.0f;  // a character's root to the point the menus aim at
constexpr float slot_lift = 140.0f; // a slot's position to the same point
constexpr float platform_y = 90.0f;
constexpr float platform_half = 300.0f;
constexpr float ramp_half_width = 160.0f;
constexpr float ramp_start = 550.0f;
constexpr float ramp_end = 1800.0f;
constexpr float ramp_top = 200.0f;
constexpr float floor_away = -1000.0f; // floor matrices of a slot drawn off the platform
constexpr float default_light[3] = {250.0f, 1000.0f, -1000.0f};
constexpr u32 default_intensity = 255;
constexpr u32 default_second = 128;
constexpr u32 scene_record_size = 5500; // a slot's figure nodes

// The frame of func_800F5704, released by the tail of func_800F58AC_s4: the
// argument area and the saved registers. s0 holds the slot, s1 the keep flag,
// s2 the slot index.
constexpr u32 step_saved_s0 = 16;
constexpr u32 step_saved_s1 = 20;
constexpr u32 step_saved_s2 = 24;
constexpr u32 step_saved_ra = 28;
constexpr u32 step_frame_size = 32;

GUEST_INLINE bool mode_keeps_triple(s32 mode) {
    return mode == mode_edit_keep || mode == mode_edit;
}

// The change mask of a slot's current colours and size against its targets:
// bit 0 a first byte differs, bit 1 a second or third byte or the size.
GUEST_INLINE u32 change_mask(const u8* rdram, u32 s, bool keep) {
    u32 mask = 0;
    for (u32 t = 0; t < compared_triples; t++) {
        const u32 current = s + slot::current_colours + 3 * t;
        const u32 target = s + slot::target_colours + 3 * t;
        const u8 first = read_u8(rdram, current);
        const bool first_differs = (t == kept_triple && !keep) ? first != 0 : first != read_u8(rdram, target);
        if (first_differs) {
            mask |= 1;
        }
        if (read_u8(rdram, current + 1) != read_u8(rdram, target + 1) ||
            read_u8(rdram, current + 2) != read_u8(rdram, target + 2)) {
            mask |= 2;
        }
    }
    if (read_s16(rdram, s + slot::requested_size) != read_s16(rdram, s + slot::loaded_size)) {
        mask |= 2;
    }
    return mask;
}

// The default animation of request code n by the description's flags.
GUEST_INLINE u32 default_animation(const u8* rdram, u32 s, u32 n) {
    const u32 flags = read_u32(rdram, s + slot::flags);
    u32 table = default_table_plain;
    for (const DefaultTable& d : default_tables) {
        if ((flags & d.flag) != 0) {
            table = d.table;
            break;
        }
    }
    return sext16(read_s16(rdram, table + 2 * n));
}

GUEST_INLINE bool square_platform(float x, float z) {
    return x > -platform_half && x < platform_half && z > -platform_half && z < platform_half;
}

GUEST_INLINE void step_epilogue(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    set_reg(ctx, s0, read_u32(rdram, frame + step_saved_s0));
    set_reg(ctx, s1, read_u32(rdram, frame + step_saved_s1));
    set_reg(ctx, s2, read_u32(rdram, frame + step_saved_s2));
    set_reg(ctx, ra, read_u32(rdram, frame + step_saved_ra));
    set_reg(ctx, sp, frame + step_frame_size);
}

// Step 9 of a load step: an idle slot takes the sub-overlay's pending request.
GUEST_INLINE void take_pending(u8* rdram, u32 s) {
    if (read_s16(rdram, s + slot::load_countdown) == 0) {
        write_u16(rdram, s + slot::requested_id, read_u16(rdram, s + slot::pending_id));
        write_u16(rdram, s + slot::requested_variant, read_u16(rdram, s + slot::pending_variant));
    }
}

GUEST_INLINE bool trace_on() {
    static const bool on = platform::debug_switches::is_set(platform::debug_switches::trace);
    return on;
}

} // namespace

// Keep flag of a load step from mode -9 up: the pairing screens drop triple 17's
// first byte for modes -1 and -2, every other screen for -6 and -2.
void func_8003B6A8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s4, 1);
    const s32 pairing = read_s8(rdram, game::menu_history::entries);
    set_reg(ctx, s5, static_cast<u32>(pairing));
    const s32 screen = read_s16(rdram, game::menu::screen_id);
    if (pairing == 1 && (screen == pairing_screen_first || screen == pairing_screen_last)) {
        set_reg(ctx, s4, static_cast<u32>(screen));
        const s32 mode = reg_s32(ctx, a0);
        const s32 test = reg_s32(ctx, v1);
        if (mode == -1 || mode == -2 || test == -8 || test == -7) {
            set_reg(ctx, s1, 0);
        }
        zarn::get_function(load_step_change_entry)(rdram, ctx);
        return;
    }
    set_reg(ctx, v1, reg_u32(ctx, a0) ^ 0xFFFFFFFEu);
    zarn::get_function(load_step_keep_entry)(rdram, ctx);
}

// Floor height under the point at a0: the ramp behind the platform when a1 is set, else the platform.
void func_800F4EA0(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const bool ramp = reg_u32(ctx, a1) != 0;
    const float x = read_f32(rdram, p);
    const float z = read_f32(rdram, p + 8);
    if (ramp) {
        if (z >= ramp_end) {
            write_f32(rdram, p + 4, ramp_top);
            return;
        }
        if (x > -ramp_half_width && x < ramp_half_width && z > ramp_start && z < ramp_end) {
            const double slope = read_f64(rdram, ramp_slope);
            write_f32(rdram, p + 4, static_cast<float>((static_cast<double>(z) - ramp_start) * slope));
            return;
        }
    }
    write_f32(rdram, p + 4, square_platform(x, z) ? platform_y : 0.0f);
}

// v0 = the frame slot a0 drew last.
void func_800F4FF0(u8* rdram, guest_context* ctx) {
    const u32 s = slot_at(rdram, sext16(reg_s16(ctx, a0)));
    set_reg(ctx, v0, sext16(read_s16(rdram, s + slot::drawn_frame)));
}

// The point a menu aims at on a slot (selector bit 2) or on a character's root, into a1.
void func_800F5018(u8* rdram, guest_context* ctx) {
    const u32 selector = reg_u32(ctx, a0);
    const u32 out = reg_u32(ctx, a1);
    u32 from;
    float lift;
    if ((selector & 4) != 0) {
        from = slot_at(rdram, selector & 3) + slot::position;
        lift = slot_lift;
    } else {
        from = body_records + body_record_size * selector + body_root;
        lift = root_lift;
    }
    write_f32(rdram, out, read_f32(rdram, from));
    write_f32(rdram, out + 4, read_f32(rdram, from + 4) + lift);
    write_f32(rdram, out + 8, read_f32(rdram, from + 8));
}

// Character a0's root x and z into a1; y by floor mode a2 (platform, raised, kept).
void func_800F50CC(u8* rdram, guest_context* ctx) {
    const u32 body = body_records + body_record_size * reg_u32(ctx, a0) + body_root;
    const u32 out = reg_u32(ctx, a1);
    const s32 floor = reg_s32(ctx, a2);
    const float x = read_f32(rdram, body);
    const float z = read_f32(rdram, body + 8);
    write_f32(rdram, out, x);
    write_f32(rdram, out + 8, z);
    if (floor > 0) {
        write_f32(rdram, out + 4, square_platform(x, z) ? platform_y : 0.0f);
    } else if (floor < 0) {
        write_f32(rdram, out + 4, platform_y);
    }
}

// v0 = the animation asset of request a1 for the slot at a0.
void func_800F5190(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const s32 request = reg_s16(ctx, a1);
    u32 result;
    if (request == request_by_class) {
        const u32 cls = call(rdram, ctx, func_80010EE8, {sext16(read_s16(rdram, s + slot::previous_animation))});
        result = read_u16(rdram, class_animations + 2 * cls);
    } else if (request == request_after_226) {
        result = read_u16(rdram, s + slot::animation_table + 2 * entry_226) + 1u;
    } else if (request == request_by_stance) {
        const u32 flags = read_u32(rdram, s + slot::flags);
        result = stance_plain;
        for (const StanceAnimation& a : stance_animations) {
            if ((flags & a.flag) != 0) {
                result = a.animation;
                break;
            }
        }
    } else if (request >= request_default_last && request < 0) {
        result = default_animation(rdram, s, static_cast<u32>(-request));
    } else if (request < 0) {
        result = fallback_animation;
    } else if (static_cast<u32>(request) < slot::animation_entries) {
        result = read_u16(rdram, s + slot::animation_table + 2 * static_cast<u32>(request));
        if (result == 0) {
            result = default_animation(rdram, s, 1);
        }
    } else {
        const u32 id = static_cast<u32>(request);
        result = id >= first_animation && id <= last_animation ? id : fallback_animation;
    }
    set_reg(ctx, v0, result);
}

// The light of slot a0, or of all four when a0 is negative: direction a1..a3,
// intensity and second value in the low bytes of the two stack words.
void func_800F5350(u8* rdram, guest_context* ctx) {
    const s32 which = reg_s16(ctx, a0);
    const u16 x = reg_u16(ctx, a1);
    const u16 y = reg_u16(ctx, a2);
    const u16 z = reg_u16(ctx, a3);
    const u32 args = reg_u32(ctx, sp) + 16;
    const u8 intensity = static_cast<u8>(read_u32(rdram, args));
    const u8 second = static_cast<u8>(read_u32(rdram, args + 4));
    const u32 first = which < 0 ? 0u : static_cast<u32>(which);
    const u32 end = which < 0 ? slot::count : first + 1;
    for (u32 i = first; i < end; i++) {
        const u32 s = slot_at(rdram, i);
        write_u16(rdram, s + slot::light_direction, x);
        write_u16(rdram, s + slot::light_direction + 2, y);
        write_u16(rdram, s + slot::light_direction + 4, z);
        write_u8(rdram, s + slot::light_intensity, intensity);
        write_u8(rdram, s + slot::light_second, second);
    }
    set_reg(ctx, v0, 0);
}

// Advances, poses and draws the model of slot a0, and refreshes its light when asked.
void func_800F53C8(u8* rdram, guest_context* ctx) {
    const u32 index = sext16(reg_s16(ctx, a0));
    const u32 s = slot_at(rdram, index);
    if (trace_on()) {
        std::fprintf(stderr,
                     "[vosk][music] f53C8 sp=0x%08X slot=%d s0=0x%08X cur2E6=%d nxt2E8=%d st2FC=0x%08X arg2FE=0x%04X\n",
                     reg_u32(ctx, sp), static_cast<int>(index), s, read_s16(rdram, s + slot::animation_request),
                     read_s16(rdram, s + slot::animation_id), read_u32(rdram, s + slot::display_state),
                     static_cast<unsigned>(read_u16(rdram, s + slot::scene_value)));
    }
    write_u32(rdram, s + slot::facing, read_u32(rdram, s + slot::facing) & 0xFFF);
    call(rdram, ctx, func_80014E38, {index, read_u16(rdram, s + slot::scene_value)});
    const u32 state = read_u32(rdram, s + slot::display_state);
    if (state == state_hidden) {
        return;
    }
    const u32 animation = call(rdram, ctx, func_800F5190, {s, sext16(read_s16(rdram, s + slot::animation_request))});
    write_u16(rdram, s + slot::animation_id, static_cast<u16>(animation));
    const u32 last = call(rdram, ctx, func_80010E8C, {sext16(read_s16(rdram, s + slot::animation_id))});
    write_u16(rdram, s + slot::last_frame, static_cast<u16>(last));
    if (read_s16(rdram, s + slot::last_frame) < read_s16(rdram, s + slot::frame_counter)) {
        write_u16(rdram, s + slot::frame_counter, 0);
        write_u16(rdram, s + slot::drawn_frame, 0);
    }
    call(rdram, ctx, func_80011488,
         {index, sext16(read_s16(rdram, s + slot::animation_id)), sext16(read_s16(rdram, s + slot::frame_counter)),
          s + slot::position, bits(0.0f),
          static_cast<u32>(static_cast<s32>(read_s8(rdram, s + slot::draw_parameter)))});
    const float y = read_f32(rdram, s + slot::position + 4);
    if (state == state_raised) {
        call(rdram, ctx, func_80014F60, {index});
        const float z = read_f32(rdram, s + slot::position + 8);
        call(rdram, ctx, func_800147C4, {index, bits(platform_y), bits(z > ramp_start ? y : 0.0f)});
    } else {
        const s32 mode = read_s32(rdram, menu_mode);
        float floor = floor_away;
        if (mode == mode_raised || mode == mode_raised_last) {
            floor = 0.0f;
        } else if (mode == mode_s6) {
            floor = y;
        }
        call(rdram, ctx, func_800147C4, {index, bits(floor), bits(floor)});
    }
    const u16 frame = static_cast<u16>(read_u16(rdram, s + slot::frame_counter) + 1);
    write_u16(rdram, s + slot::frame_counter, frame);
    write_u16(rdram, s + slot::drawn_frame, frame);
    if (read_s16(rdram, s + slot::light_refresh) == 0) {
        return;
    }
    float direction[3] = {default_light[0], default_light[1], default_light[2]};
    u32 intensity = default_intensity;
    u32 second = default_second;
    if (read_s16(rdram, s + slot::requested_variant) < 0) {
        for (u32 k = 0; k < 3; k++) {
            direction[k] = static_cast<float>(read_s16(rdram, s + slot::light_direction + 2 * k));
        }
        intensity = read_u8(rdram, s + slot::light_intensity);
        second = read_u8(rdram, s + slot::light_second);
    }
    call(rdram, ctx, func_800EF014, {light_direction, bits(direction[0]), bits(direction[1]), bits(direction[2])});
    write_u8(rdram, game::main_loop::setup_byte_80, static_cast<u8>(intensity));
    write_u8(rdram, game::main_loop::setup_byte_40, static_cast<u8>(second));
    call(rdram, ctx, func_80001CE4,
         {game::figure_slots::figure_nodes + scene_record_size * index, light_direction, intensity, second});
    write_u16(rdram, s + slot::light_refresh, 0);
}

// Leaves slot a0 as it is; v0 = -1.
void func_800F569C(u8*, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(-1));
}

// One load step of slot a0: a countdown step of a load in progress, or the
// change test that starts a rebuild; an idle slot then takes its pending request.
void func_800F5704(u8* rdram, guest_context* ctx) {
    const u32 index = sext16(reg_s16(ctx, a0));
    if (read_u32(rdram, load_lock) != 0) {
        return;
    }
    const u32 s = slot_at(rdram, index);
    const u32 frame = reg_u32(ctx, sp) - step_frame_size;
    set_reg(ctx, sp, frame);
    write_u32(rdram, frame + step_saved_s0, reg_u32(ctx, s0));
    write_u32(rdram, frame + step_saved_s1, reg_u32(ctx, s1));
    write_u32(rdram, frame + step_saved_s2, reg_u32(ctx, s2));
    write_u32(rdram, frame + step_saved_ra, reg_u32(ctx, ra));
    set_reg(ctx, s0, s);
    set_reg(ctx, s1, 1);
    set_reg(ctx, s2, index);
    const s16 countdown = read_s16(rdram, s + slot::load_countdown);
    if (countdown != 0) {
        write_u32(rdram, load_lock, 1);
        const s16 left = static_cast<s16>(countdown - 1);
        write_u16(rdram, s + slot::load_countdown, static_cast<u16>(left));
        if (left == 2) {
            call(rdram, ctx, func_800F6ED8, {s});
        } else {
            call(rdram, ctx, func_80014D60, {index, sext16(left)});
        }
        if (left == 0) {
            write_u16(rdram, s + slot::loaded_id, read_u16(rdram, s + slot::requested_id));
            take_pending(rdram, s);
        }
        step_epilogue(rdram, ctx);
        return;
    }
    const s32 mode = read_s32(rdram, menu_mode);
    if (mode >= mode_records) {
        set_reg(ctx, a0, static_cast<u32>(mode));
        set_reg(ctx, a1, 0);
        set_reg(ctx, v0, static_cast<u32>(mode + 17));
        set_reg(ctx, v1, 0);
        func_8003B6A8(rdram, ctx);
        return;
    }
    const bool keep = mode_keeps_triple(mode);
    const u32 mask = change_mask(rdram, s, keep);
    set_reg(ctx, s1, keep ? 1u : 0u);
    set_reg(ctx, a1, (mask & 1) != 0 ? 255u : (mask & 2));
    func_800F58AC_s4(rdram, ctx);
}

// Keep flag from mode -9 up on the ordinary screens: cleared for -6 and -2 (v1 = 0).
void func_800F5894_s4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s1, (reg_s32(ctx, a0) == -6 || reg_u32(ctx, v1) == 0) ? 0u : 1u);
    func_800F58AC_s4(rdram, ctx);
}

// The rest of a load step: rebuild when the request or the change value (a1)
// asks for it, then the pending request; returns through the step's epilogue.
void func_800F58AC_s4(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, s0);
    const u32 index = reg_u32(ctx, s2);
    const bool keep = reg_u32(ctx, s1) != 0;
    const u32 change = reg_u32(ctx, a1);
    const s16 requested = read_s16(rdram, s + slot::requested_id);
    const u16 costume = read_u16(rdram, s + slot::requested_variant) & 3;
    const bool rebuild = read_s16(rdram, s + slot::loaded_id) != requested ||
                         costume != read_u16(rdram, s + slot::loaded_costume) || change != 0;
    if (rebuild) {
        write_u16(rdram, s + slot::loaded_id, 0xFFFF);
        write_u16(rdram, s + slot::loaded_costume, costume);
        if (requested >= 0) {
            const s32 mode = read_s32(rdram, menu_mode);
            if (mode == mode_s6) {
                set_reg(ctx, v0, 0);
                call_address(rdram, ctx, game::s6_cast::slot_setup, {s});
            } else if (mode >= mode_records) {
                const u32 record = call(rdram, ctx, func_8000A63C, {sext16(requested), costume});
                call(rdram, ctx, func_800F6108, {record, s + slot::target_colours});
                const u32 size = call(rdram, ctx, func_80009A34, {sext16(requested)});
                write_u16(rdram, s + slot::requested_size, static_cast<u16>(size));
            }
            for (u32 b = 0; b < 3 * triple_count; b++) {
                write_u8(rdram, s + slot::current_colours + b, read_u8(rdram, s + slot::target_colours + b));
            }
            if (!keep) {
                write_u8(rdram, s + slot::current_colours + 3 * kept_triple, 0);
            }
            write_u16(rdram, s + slot::loaded_size, read_u16(rdram, s + slot::requested_size));
        }
        write_u32(rdram, s + slot::display_state, state_hidden);
        call(rdram, ctx, func_80014E38, {index, state_hidden});
        if (requested >= 0) {
            call(rdram, ctx, func_800216F8, {index, index, static_cast<u32>(-1), 0});
            call(rdram, ctx, func_800210A0, {index, index, static_cast<u32>(-1), 0});
            call(rdram, ctx, func_80014AD4,
                 {index, s + slot::current_colours, sext16(read_s16(rdram, s + slot::loaded_size))});
            write_u16(rdram, s + slot::load_countdown, load_steps);
        }
    }
    take_pending(rdram, s);
    step_epilogue(rdram, ctx);
}

// v0 = the address of slot a0's target colour triples.
void func_800F5A58(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, slot_at(rdram, sext16(reg_s16(ctx, a0))) + slot::target_colours);
}

// Sets slot a0's requested size value to a1.
void func_800F5A80(u8* rdram, guest_context* ctx) {
    write_u16(rdram, slot_at(rdram, sext16(reg_s16(ctx, a0))) + slot::requested_size, reg_u16(ctx, a1));
}

// v0 = -1 while slot a0 shows nothing or shows colours or a size other than its targets.
void func_800F5AA8(u8* rdram, guest_context* ctx) {
    const u32 s = slot_at(rdram, sext16(reg_s16(ctx, a0)));
    const bool keep = mode_keeps_triple(read_s32(rdram, menu_mode));
    const bool differs = change_mask(rdram, s, keep) != 0 || (read_u32(rdram, s + slot::display_state) & 0x80) != 0;
    set_reg(ctx, v0, differs ? static_cast<u32>(-1) : 0u);
}

// Once a frame: the ambient colour, then the driver of the loaded sub-overlay takes the slots' load steps.
void func_800F5BB4(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8000DC3C,
         {sext16(read_s16(rdram, game::sprites::screen_tint)), sext16(read_s16(rdram, game::sprites::screen_tint + 2)),
          sext16(read_s16(rdram, game::sprites::screen_tint + 4)), 255});
    write_u32(rdram, load_lock, 0);
    const s32 kind = read_s32(rdram, driver_kind);
    if (kind == 2) {
        write_u32(rdram, load_at_once, 1);
        call_address(rdram, ctx, s7_slot_request, {0, read_u32(rdram, driver_ids), read_u32(rdram, driver_variants)});
        u32 lit = 0;
        if (read_s32(rdram, driver_ids + 4) >= 0) {
            call_address(rdram, ctx, s7_slot_request,
                         {1, read_u32(rdram, driver_ids + 4), read_u32(rdram, driver_variants + 4)});
            call_address(rdram, ctx, s7_slot_finish, {2});
            lit = read_u32(rdram, game::main_loop::frame_counter) & 1;
        } else {
            call_address(rdram, ctx, s7_slot_finish, {1});
        }
        set_reg(ctx, a0, read_u32(rdram, slot_block));
        set_reg(ctx, v1, lit);
        func_800F5D4C(rdram, ctx);
    } else if (kind == 1) {
        call_address(rdram, ctx, game::s6_cast::slot_driver);
        func_800F5D6C(rdram, ctx);
    } else {
        func_800F5C94(rdram, ctx);
    }
}

// The four-slot driver: S7 takes every slot's request, at once on the screens that show all models together.
void func_800F5C94(u8* rdram, guest_context* ctx) {
    const s32 mode = read_s32(rdram, menu_mode);
    const bool at_once =
        mode >= mode_at_once_first && mode <= mode_at_once_last && mode != mode_records && mode != mode_s6;
    write_u32(rdram, load_at_once, at_once ? 1u : 0u);
    for (u32 i = 0; i < slot::count; i++) {
        call_address(rdram, ctx, s7_slot_request,
                     {i, read_u32(rdram, driver_ids + 4 * i), read_u32(rdram, driver_variants + 4 * i)});
    }
    set_reg(ctx, a0, read_u32(rdram, slot_block));
    set_reg(ctx, v1, read_u32(rdram, game::main_loop::frame_counter) & 3);
    func_800F5D4C(rdram, ctx);
}

// Asks for the light of slot v1 of the block at a0, then copies the mode word.
void func_800F5D4C(u8* rdram, guest_context* ctx) {
    write_u16(rdram, reg_u32(ctx, a0) + slot::size * reg_u32(ctx, v1) + slot::light_refresh, 1);
    func_800F5D6C(rdram, ctx);
}

// Copies the menu mode word for the frame.
void func_800F5D6C(u8* rdram, guest_context*) {
    write_u32(rdram, mode_copy, read_u32(rdram, menu_mode));
}

// Unpacks the colours of the character record at a0 into the 19 triples at a1.
void func_800F6108(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 triples = reg_u32(ctx, a1);
    call(rdram, ctx, func_8001AC78, {record + sub::colours, triples});
    write_u8(rdram, triples + game::edit_record::size, read_u8(rdram, record + sub::look));
}

// Packs the 19 triples at a0 into the colours of the character record at a1.
void func_800F6144_s4(u8* rdram, guest_context* ctx) {
    const u32 triples = reg_u32(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    call(rdram, ctx, func_8001A9D4, {triples, record + sub::colours});
    write_u8(rdram, record + sub::look, read_u8(rdram, triples + game::edit_record::size));
}
