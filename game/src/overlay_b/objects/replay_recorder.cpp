// The replay's recording: every frame each actor's pose and the packed world
// objects go into the rings, an actor reaching its animation's key frame
// with a flagged partner starts a replay, and an event of the phase machine
// sets one up; the start of a playback picks its window.
#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"

#include "../replay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::replay_control;
using namespace game::replay_terms;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;
namespace match = game::match_state;
namespace setup = game::overlay_b_setup_words;

namespace {

// mode_options bits.
constexpr u32 always_replay = 0x100;
constexpr u32 replay_if_few = 0x10400;
constexpr u32 no_event_replay = 0x8000;
constexpr u32 long_lead = 0x200;
constexpr s32 few_actors = 3;

// What the playback start keeps of the flags, and sets.
constexpr u32 kept_on_start = 0xFFFFFF04u;
constexpr u32 set_on_start = 0xFAu;
constexpr u16 view_bits_on_start = 0xDE;

// The event set-ups.
constexpr u16 event_a = 0x2000;
constexpr u16 event_b = 0x1000;
constexpr u16 event_c = 0x8000;
constexpr u32 event_a_flags = 0x900;
constexpr u32 event_b_flags = 0x500;
constexpr u32 event_c_flags = 0x300;
constexpr u16 partner_close = 0x0080; // extra_flags of the second actor
constexpr s16 event_offset = -135;
constexpr s16 long_event_offset = -180;
constexpr s16 event_frames_per_position = 3;
constexpr s16 trigger_offset = -15;
constexpr s16 trigger_repeats = 2;

// A position brought into the ring by one turn either way.
GUEST_INLINE s32 in_ring(s32 p) {
    if (p >= ring_length) {
        return p - ring_length;
    }
    if (p < 0) {
        return p + ring_length;
    }
    return p;
}
GUEST_INLINE bool in_play(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::pad_index) != actor::no_pad;
}
GUEST_INLINE bool flagged(const u8* rdram, u32 a) {
    return (read_u8(rdram, a + actor::actor_flags) & replay_actor) != 0;
}
GUEST_INLINE u16 scaled(float v, double scale) {
    return static_cast<u16>(trunc_w(static_cast<double>(v) * scale));
}

void record_frame(u8* rdram, guest_context* ctx) {
    const s32 w = field(rdram, write_index);
    const double scale = read_f64(rdram, recording_scale);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        const u32 e = actor_frame(i, static_cast<u32>(w));
        if (!in_play(rdram, a)) {
            write_u16(rdram, e + frame_animation, static_cast<u16>(no_animation));
            continue;
        }
        write_u16(rdram, e + frame_animation, read_u16(rdram, a + actor::animation_id));
        const auto before = static_cast<s16>(read_s16(rdram, a + actor::animation_frame) - 1);
        u16 word = before < 0 ? 0 : static_cast<u16>(before & frame_number_bits);
        write_u16(rdram, e + frame_x, scaled(read_f32(rdram, a + actor::position_x), scale));
        write_u16(rdram, e + frame_z, scaled(read_f32(rdram, a + actor::position_z), scale));
        write_u16(rdram, e + frame_y, scaled(read_f32(rdram, a + actor::position_y), scale));
        write_u16(rdram, e + frame_facing, static_cast<u16>(read_u32(rdram, a + actor::facing)));
        switch (read_u32(rdram, ani::mode_word(i))) {
        case 2:
        case 3: word |= mode_held; break;
        case 6: word |= mode_blended; break;
        default: break;
        }
        write_u16(rdram, e + frame_word, word);
    }
    call(rdram, ctx, func_8014BABC, {object_frame(static_cast<u32>(w))});
    set_field(rdram, write_index, w + 1 > ring_length - 1 ? 0 : w + 1);
}

// The first actor on its key frame whose partner is flagged too, while the
// options let replays start by themselves.
void automatic_trigger(u8* rdram) {
    s32 flagged_count = 0;
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (in_play(rdram, a) && flagged(rdram, a)) {
            flagged_count++;
        }
    }
    const u32 options = read_u32(rdram, setup::match_option);
    if ((options & always_replay) == 0 && ((options & replay_if_few) == 0 || flagged_count >= few_actors)) {
        return;
    }
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        const s8 partner = read_s8(rdram, a + actor::linked_index);
        const u32 bits = read_u32(rdram, actor_replay_bits + 4 * i);
        if (!in_play(rdram, a) || !flagged(rdram, a) || !flagged(rdram, actor::linked(partner)) ||
            static_cast<s32>(read_u8(rdram, a + actor::anim_key_frame)) + trigger_delay !=
                static_cast<s32>(read_s16(rdram, a + actor::animation_frame)) ||
            (flags(rdram) & bits) == 0) {
            continue;
        }
        set_flags(rdram, bits | start_pending);
        write_u8(rdram, control + focus_actor, static_cast<u8>(i));
        write_u8(rdram, control + second_actor, static_cast<u8>(partner));
        set_field(rdram, repeat_count, trigger_repeats);
        set_field(rdram, start_offset, trigger_offset);
        set_field(rdram, frames_per_position, 1);
        const s16 w = field(rdram, write_index);
        set_field(rdram, start_position, w);
        set_field(rdram, end_mark, w);
        return;
    }
}

// The window of a pending replay: its start, moved back to an animation's
// start for an event's replay, and the first position to show.
void start_playback(u8* rdram) {
    const u32 f = (flags(rdram) & kept_on_start) | set_on_start;
    set_flags(rdram, f);
    s32 start = in_ring(field(rdram, start_position) + field(rdram, start_offset));
    if ((f & event_setup) != 0) {
        // Searched back at most one turn of the ring: a ring with no animation
        // start in it keeps the start it had.
        const u32 focus = read_u8(rdram, control + focus_actor);
        s32 p = start;
        for (s32 steps = 0; steps < ring_length; steps++) {
            if ((read_u16(rdram, actor_frame(focus, static_cast<u32>(p)) + frame_word) & frame_start_bits) == 0) {
                start = p;
                break;
            }
            p = p == 0 ? ring_length - 1 : p - 1;
        }
    }
    set_field(rdram, start_position, start);
    set_field(rdram, sub_frame, 0);
    set_field(rdram, play_position, start);
    const u32 focus = read_u8(rdram, control + focus_actor);
    write_u16(rdram, control + view_bits,
              static_cast<u16>(read_u16(rdram, replay_view_bits + 2 * focus) | view_bits_on_start));
}

} // namespace

// No replay and an empty ring.
void func_8013CA90(u8* rdram, guest_context*) {
    set_flags(rdram, 0);
    set_field(rdram, write_index, 0);
}

// One frame of the replay's recording, its automatic trigger and the start
// of a pending playback.
void func_8013CAA4(u8* rdram, guest_context* ctx) {
    if ((flags(rdram) & recording_off) == 0) {
        record_frame(rdram, ctx);
    }
    if ((read_u16(rdram, match::shared_event_bits) & event_mask) != 0) {
        return;
    }
    if ((flags(rdram) & event_setup) == 0 && read_u8(rdram, match::settings_byte_c) == 0) {
        automatic_trigger(rdram);
    }
    if ((flags(rdram) & start_pending) != 0) {
        start_playback(rdram);
    }
}

// Sets up the replay of event a2 around focus actor a0 and actor a1.
void func_8013D144(u8* rdram, guest_context* ctx) {
    const u32 options = read_u32(rdram, setup::match_option);
    if ((options & no_event_replay) != 0) {
        return;
    }
    const u8 focus = reg_u8(ctx, a0);
    const u8 second = reg_u8(ctx, a1);
    const u16 event = reg_u16(ctx, a2);
    const s32 w = field(rdram, write_index);
    const u32 previous = flags(rdram);
    set_field(rdram, repeat_count, endless_repeats);
    write_u8(rdram, control + focus_actor, focus);
    write_u8(rdram, control + second_actor, second);
    set_field(rdram, frames_per_position, event_frames_per_position);
    set_flags(rdram, previous | event_setup);
    const auto focus_frames_left = [&] {
        return read_s16(rdram, actor::at(static_cast<u32>(static_cast<s32>(static_cast<s8>(focus)))) +
                                   actor::animation_frames_left);
    };
    switch (event) {
    case event_a:
        set_flags(rdram, previous | event_a_flags);
        if ((options & long_lead) == 0) {
            set_field(rdram, start_offset, event_offset);
            set_field(rdram, start_position, w - 60);
        } else {
            set_field(rdram, start_offset, long_event_offset);
            set_field(rdram, start_position, w + focus_frames_left() + 3);
        }
        break;
    case event_b:
        set_flags(rdram, previous | event_b_flags);
        set_field(rdram, start_offset, event_offset);
        set_field(rdram, start_position, w + focus_frames_left() + 3);
        break;
    case event_c: {
        set_flags(rdram, previous | event_c_flags);
        set_field(rdram, start_offset, event_offset);
        const u32 b = actor::at(static_cast<u32>(static_cast<s32>(static_cast<s8>(second))));
        set_field(rdram, start_position,
                  (read_u16(rdram, b + actor::extra_flags) & partner_close) != 0 ? w + 3 : w - 90);
        break;
    }
    default: break;
    }
    const s32 start = in_ring(field(rdram, start_position));
    set_field(rdram, start_position, start);
    set_field(rdram, end_mark, start);
}

// v0 = 1 while a replay plays.
void func_8013D980(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, (flags(rdram) & playing) != 0 ? 1 : 0);
}

// v0 = 1 on a frame that shows a new play position.
void func_8013D994(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, (flags(rdram) & new_position) != 0 ? 1 : 0);
}
