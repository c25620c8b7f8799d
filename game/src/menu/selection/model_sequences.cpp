// The scripted character model sequences: the cycling scene led by slot 0,
// and the walk-in where each slot walks its paths and two partners wait for
// each other at the stops.
#include "model_helpers.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"

using namespace guest;
using namespace game::menu_model_helpers;

namespace {

// Phase numbers run 0, 1, 2 and then back to 0, so a step from 2 computes 3, which equals this
// count and becomes 0.
constexpr s32 phases = 3;
// Counted in animation frames: from this frame on, the walk-in treats the bow as finished.
constexpr s32 bow_skip_frame = 10;

// The slot's request, frame and frame count.
struct Play {
    // Nothing is cached: each getter reads guest memory again, so a frame set through set_frame
    // shows up in the next frame() call. Locals such as f and r0 below are snapshots taken before
    // those writes.
    u8* rdram;
    u32 r;

    s32 request() const { return half(rdram, r + slot::next_request); }
    void ask(s32 code) const { set_half(rdram, r + slot::next_request, code); }
    s32 frame() const { return half(rdram, r + slot::frame_counter); }
    void set_frame(s32 f) const { set_half(rdram, r + slot::frame_counter, f); }
    s32 frames() const { return half(rdram, r + slot::last_frame); }
    void playback(s32 mode) const { set_half(rdram, r + slot::draw_half, mode); }
    // When the low bit is set, a finished stop animation is followed by code_after_226 before the
    // sequence moves on.
    bool alternative_end() const { return (read_u16(rdram, r + slot::choice_bits) & 1) != 0; }
    bool raised() const { return read_u32(rdram, r + slot::display_state) == game::model_slots::state_raised; }
};

// The height is passed as a 32-bit word, so -1 arrives as 0xFFFFFFFF.
GUEST_INLINE void take_position(u8* rdram, guest_context* ctx, u32 n, u32 r, s32 height) {
    call(rdram, ctx, func_800F50CC, {n, r + slot::position, static_cast<u32>(height)});
}

} // namespace

// One frame of the cycling scene for slot a0: phases move on when slot 0's
// animation ends, the other slots stay frame-locked to slot 0.
void func_8012C9E4(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u32 r = slot_at(rdram, n);
    const Play play{rdram, r};
    const u32 state = read_u32(rdram, game::attract_screens::phase_word);
    const s32 d = static_cast<s32>(state & models::phase_mask);
    s32 code = play.request();
    const s32 f = play.frame();
    const s32 e = play.frames();
    // The slot's counter steers the code choice: positive counts down, 0 picks a code from the
    // phase, -1 leaves the code alone, and anything lower restarts the slot.
    const u32 counter = models::slot_word(game::attract_screens::model_phases, n);
    const bool toggling = (read_u32(rdram, game::attract_screens::variant_word) & models::zoom_toggle) != 0;
    const s32 second = read_s32(rdram, models::second_codes);
    s32 phase = d;
    if (n != 0) {
        const Play lead{rdram, slot_at(rdram, 0)};
        if (f < e) {
            // A follower may lag behind slot 0 but not lead it: at frame 12 with slot 0 at 9, it
            // is set back to 9.
            if (f > lead.frame()) {
                play.set_frame(lead.frame());
            }
        } else if (read_s32(rdram, counter) == 0 && e < lead.frames()) {
            // This slot's animation is shorter than slot 0's. On its exact last frame the call is
            // made once; past it, the counter is parked at -1 so that code_by_class stays
            // requested until slot 0 sets the counters to 1.
            if (f == e) {
                call(rdram, ctx, func_8012C7A0, {n, 1});
            } else {
                write_u32(rdram, counter, static_cast<u32>(-1));
                code = models::code_by_class;
            }
        }
    } else if (f >= e) {
        // Toggling swaps phases 0 and 1. Otherwise the phase stays put while there are no second
        // codes, or while phase 1 is held by the button; in the remaining cases it advances.
        if (toggling) {
            phase = d ^ 1;
        } else if (second == 0) {
            phase = d;
        } else if (d == 1 && (read_u16(rdram, game::menu_commands::buttons_held) & models::hold_phase) != 0) {
            phase = 1;
        } else {
            phase = d + 1 == phases ? 0 : d + 1;
        }
        // The change takes two steps. On the exact last frame the counters are armed, and only on
        // a later frame is the new phase stored, so other slots still read the old phase in
        // between.
        if (f == e) {
            if (phase == 0) {
                call(rdram, ctx, func_8012C7A0, {0, 0});
                call(rdram, ctx, func_8012C608, {0, 0});
            }
            for (u32 k = 0; k < 3; k++) {
                set_slot_word(rdram, game::attract_screens::model_phases, k, 1);
            }
        } else {
            // Only the phase is replaced; the bits under kept_state are carried over.
            write_u32(rdram, game::attract_screens::phase_word,
                      static_cast<u32>(phase) +
                          (read_u32(rdram, game::attract_screens::phase_word) & models::kept_state));
        }
    }
    s32 t = read_s32(rdram, counter);
    // Clearing t as well as the stored counter lets the t == 0 branch below pick a code in this
    // same call.
    if (t < -1) {
        call(rdram, ctx, func_8012C7A0, {n, 0});
        play.set_frame(0);
        t = 0;
        write_u32(rdram, counter, 0);
    }
    if (t > 0) {
        write_u32(rdram, counter, static_cast<u32>(t - 1));
        if (phase == 0 || (phase == 2 && second != 0)) {
            call(rdram, ctx, func_8012C7A0, {n, 0});
        }
    } else if (t == 0) {
        const s32 base = read_s32(rdram, game::attract_screens::animation_ids);
        if (phase == 0) {
            code = wrap_add(base, static_cast<s32>(n));
        } else if (toggling) {
            code = wrap_add(base, 1);
        } else {
            // With second codes starting at 40, slot 1 gets 40 + 1 + 0 = 41 in phase 1 and 40 + 1
            // + 2 = 43 in phase 2.
            code = wrap_add(second, static_cast<s32>(n) + 2 * (phase - 1));
        }
    }
    if (code == play.request()) {
        const s32 now = play.frame();
        // An unchanged request redraws only when the frame differs from the one last drawn.
        if (now != half(rdram, r + slot::drawn_frame)) {
            set_half(rdram, r + slot::drawn_frame, now);
            call(rdram, ctx, func_80011B88, {n, sext16(half(rdram, r + slot::animation_id)), sext16(now)});
        }
    } else {
        play.ask(code);
        play.playback(phase != 0 ? models::playback_once : models::playback_loop);
    }
}

// One frame of the walk-in for slot a0 (record a1): the sequence counter's
// state runs the stop animations while the path follower keeps the model still.
void func_8012D4A8(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u32 r = reg_u32(ctx, a1);
    const Play play{rdram, r};
    // Hold is set again on every call, so a state that wants looping has to override it each time,
    // as the wave does.
    play.playback(models::playback_hold);
    const u32 counter = models::slot_word(game::attract_screens::model_phases, n);
    const u32 path_word = models::slot_word(game::attract_screens::screen_words, n);
    const u32 index_word = models::slot_word(game::attract_screens::animation_ids, n);
    s32 t = read_s32(rdram, counter);
    u32 p = read_u32(rdram, path_word);
    s32 k = read_s32(rdram, index_word);
    // Slots pair up by the lowest bit: 0 with 1, 2 with 3.
    const u32 partner = read_u32(rdram, models::slot_word(game::attract_screens::screen_words, n ^ 1));
    const bool partner_ready = (partner & models::path_ready) != 0;
    const s32 r0 = play.request();
    const s32 f = play.frame();
    const s32 e = play.frames();
    const u32 next_path = read_u32(rdram, models::slot_word(models::next_paths, n)) & models::path_number;
    const auto flags = [&](s32 i) { return point_flags(rdram, p, i); };
    // The slot marks itself ready but tests the partner's flag as read at entry. The first to
    // arrive plays the fallback code; the second sees it ready and stops at once, and the first
    // follows on its next call.
    const auto wait_for_partner = [&](s32 otherwise) {
        p |= models::path_ready;
        play.ask(partner_ready ? models::code_stop : otherwise);
    };
    switch (t) {
    case 1:
    case 5:
        // A point without a stop skips the wait: state 1 goes to 4 and 5 to 8, both of which just
        // walk through the default case.
        if ((flags(k) & point::stop_point) == 0) {
            t += 3;
        } else if (r0 == models::code_stop) {
            if (f > e) {
                if (play.alternative_end()) {
                    play.playback(models::playback_loop);
                    play.ask(models::code_after_226);
                } else {
                    t += 3;
                    p |= models::path_waiting;
                }
            }
        } else if (r0 == models::code_after_226) {
            if (f > e) {
                p |= models::path_waiting;
                t += 3;
            }
        } else {
            wait_for_partner(models::code_stand);
        }
        break;
    case 9:
        if ((p & models::path_skip) != 0) {
            play.ask(models::code_stand);
            // Ready is set although this slot skips ahead, so its partner does not wait for it.
            p |= models::path_waiting | models::path_ready;
            t = 15;
        } else if ((p & models::path_short) != 0) {
            play.ask(models::code_short);
            // From 9 to 11, passing over the wave and bow of state 10.
            t += 2;
        } else if (r0 != models::code_wave) {
            play.ask(models::code_wave);
        } else {
            play.playback(models::playback_loop);
            if (f > e) {
                play.ask(models::code_wave_end);
                t += 1;
            }
        }
        break;
    case 10:
        if (r0 == models::code_bow && f >= bow_skip_frame) {
            // Jumping to the last frame makes the fresh read below pass in this same call: with e
            // = 40, frame 10 becomes 40.
            play.set_frame(e);
        }
        if (!(play.frame() < e)) {
            if (r0 == models::code_stop) {
                play.ask(models::code_stance);
                t += 1;
            } else if (r0 == models::code_wave_end) {
                play.playback(models::playback_loop);
                take_position(rdram, ctx, n, r, play.raised() ? -1 : 0);
                play.ask(models::code_bow);
            } else {
                // The bow has ended. If the next path opens with a stop, this slot either stops
                // with a ready partner or keeps the bow requested, and state 11 waits from there.
                s32 c = models::code_stance;
                if ((point_flags(rdram, next_path, 0) & point::stop_point) != 0) {
                    p |= models::path_ready;
                    c = partner_ready ? models::code_stop : models::code_bow;
                }
                play.ask(c);
                t += 1;
            }
        }
        break;
    case 11:
        if (r0 == models::code_bow) {
            if (partner_ready) {
                play.ask(models::code_stop);
            }
        } else if (!(f < e)) {
            if (r0 == models::code_after_226) {
                p |= models::path_waiting;
                play.ask(models::code_stance);
            } else if (r0 == models::code_stop) {
                if (!play.alternative_end()) {
                    play.ask(models::code_stance);
                    p |= models::path_waiting;
                } else {
                    play.playback(models::playback_loop);
                    play.ask(models::code_after_226);
                }
            } else {
                play.playback(models::playback_loop);
                t += 1;
                take_position(rdram, ctx, n, r, play.raised() ? 1 : 0);
                // The path number changes here, so the index restarts at 1 and the frame at 0 to
                // match the new path.
                p = (p & models::path_switch_keep) | next_path;
                k = 1;
                play.ask(models::code_by_class);
                play.set_frame(0);
            }
        }
        break;
    case 13:
        if (call(rdram, ctx, func_800EE730, {0xFFFFFFFFu, 0xFFFFFFFFu}) != 0) {
            break;
        }
        // The point after the current one decides: a last pause ends in state 15, any other waits
        // for the partner in state 14.
        if ((flags(wrap_add(k, 1)) & point::pause_mask) == point::pause_last) {
            t = 15;
            play.ask(models::code_stand);
            play.set_frame(0);
        } else {
            wait_for_partner(models::code_stand);
            t += 1;
        }
        break;
    case 14:
        if (r0 == models::code_stand) {
            if (partner_ready) {
                play.ask(models::code_stop);
            }
        } else if (!(f < e)) {
            if (r0 == models::code_stop && play.alternative_end()) {
                play.playback(models::playback_loop);
                play.ask(models::code_after_226);
            } else if ((flags(wrap_add(k, 1)) & point::stop_point) != 0) {
                // Another stop follows, so the index moves on and the state returns to 12, which
                // walks.
                k = wrap_add(k, 1);
                t = 12;
                play.ask(models::code_walk);
            } else {
                p |= models::path_waiting;
                take_position(rdram, ctx, n, r, play.raised() ? 1 : 0);
                play.playback(models::playback_loop);
                play.ask(models::code_by_class);
                play.set_frame(0);
                t += 1;
            }
        }
        break;
    case 15: play.ask(models::code_stand); break;
    default: play.ask(models::code_walk); break;
    }
    // Every state ends here, including the early break in 13. The three words were held in locals,
    // so whatever a call above stored in them is overwritten.
    write_u32(rdram, counter, static_cast<u32>(t));
    write_u32(rdram, path_word, p);
    write_u32(rdram, index_word, static_cast<u32>(k));
}
