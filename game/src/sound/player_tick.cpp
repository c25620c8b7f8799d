// The sound driver's player: once per driver frame it executes the queued
// requests and advances every channel by one frame.
#include "driver_common.hpp"

#include "game/sound/sound_command.hpp"

using namespace guest;
using namespace game::sound;

namespace {

// The channel stops: it leaves its sound and its voice goes quiet.
GUEST_INLINE void stop_channel(u8* rdram, guest_context* ctx, u32 c, s32 i) {
    // The cleared stream marks the channel as free, and the cleared voice flag makes the rest of
    // this frame's voice work in advance be skipped.
    leave_sound(rdram, c);
    write_u32(rdram, c + ch::stream, 0);
    if (read_u8(rdram, c + ch::voice_in_use) != 0) {
        write_u8(rdram, c + ch::voice_in_use, 0);
        call(rdram, ctx, func_80029B50, {voice_at(rdram, i)});
    }
}

// Runs the channel's frame; false when it has nothing more to do this frame.
GUEST_INLINE bool advance(u8* rdram, guest_context* ctx, u32 c, s32 i) {
    // A held channel returns before its clock moves, so it later resumes at the same point of its
    // stream.
    if (read_u32(rdram, c + ch::stream) == 0 || (read_u32(rdram, c + ch::flags) & ch::held) != 0) {
        return false;
    }
    // The waiting wave starts before this frame's events are read.
    if (read_u32(rdram, c + ch::wave) != 0) {
        call(rdram, ctx, func_8002416C, {c, static_cast<u32>(i)});
    }
    // The clock counts ticks with 8 fraction bits: an increment of 384 adds 1.5 ticks per frame.
    write_u32(rdram, c + ch::clock, read_u32(rdram, c + ch::clock) + read_u16(rdram, c + ch::tempo_increment));
    if (read_u16(rdram, c + ch::note_length) != hold_for_ever) {
        // Several events can fall due in one frame, so this repeats until the next event is no
        // longer behind the clock. An event may end the stream, hence the check on each round.
        while (clock_diff(read_u32(rdram, c + ch::next_event), read_u32(rdram, c + ch::clock)) < 0) {
            if (read_u32(rdram, c + ch::stream) == 0) {
                return false;
            }
            call(rdram, ctx, func_80023C20, {c, static_cast<u32>(i)});
        }
    }
    if (read_u32(rdram, c + ch::stream) == 0) {
        return false;
    }
    const u32 clock = read_u32(rdram, c + ch::clock);
    if (read_u32(rdram, c + ch::aux_a) != 0 && clock_diff(read_u32(rdram, c + ch::aux_a_time), clock) < 0) {
        call(rdram, ctx, func_80024838, {c});
    }
    if (read_u32(rdram, c + ch::aux_b) != 0 && clock_diff(read_u32(rdram, c + ch::aux_b_time), clock) < 0) {
        call(rdram, ctx, func_800248FC, {c});
    }
    // -1 means no stop is pending. A countdown of 2 goes to 1, then 0, then -1, so the channel
    // stops on the third frame; 0 stops it on this one.
    const s32 t = read_s32(rdram, c + ch::stop_countdown);
    if (t != -1) {
        write_s32(rdram, c + ch::stop_countdown, t - 1);
        if (t - 1 == -1) {
            stop_channel(rdram, ctx, c, i);
        }
    }
    if (read_u8(rdram, c + ch::voice_in_use) != 0) {
        if (read_u8(rdram, c + ch::envelope_phase) != ch::phase_idle) {
            call(rdram, ctx, func_800244CC, {c});
        }
        if (read_u8(rdram, c + ch::sweep_speed) != 0 &&
            clock_diff(read_u32(rdram, c + ch::sweep_time), read_u32(rdram, c + ch::clock)) < 0) {
            call(rdram, ctx, func_800246C4, {c});
        }
        // The pitch sum starts from the channel's offset; vibrato and trill each add the float
        // their call returns, read before another call can replace it.
        float m = read_f32(rdram, c + ch::pitch_offset);
        if (read_u8(rdram, c + ch::vibrato_speed) != 0) {
            call(rdram, ctx, func_800247D4, {c});
            m = m + reg_f32(ctx, 0);
        }
        if (read_u8(rdram, c + ch::trill_upper) != 0) {
            call(rdram, ctx, func_8002477C, {c});
            m = m + reg_f32(ctx, 0);
        }
        // func_8002416C clears the wave, so one found here was set later in this frame. The voice
        // still has the old wave, and its updates wait until the new one has started.
        if (read_u32(rdram, c + ch::wave) == 0) {
            call(rdram, ctx, func_80024350, {c, static_cast<u32>(i), bit_cast<u32>(m)});
            call(rdram, ctx, func_800241E8, {c, static_cast<u32>(i)});
        }
    }
    return true;
}

} // namespace

// One driver frame; returns the microseconds to the next.
void func_80023930(u8* rdram, guest_context* ctx) {
    // Requests run before the channels so that they act on this frame. Equal indices mean an empty
    // queue; with a size of 8, index 7 is followed by 0.
    while (read_s32(rdram, sound_queue_qr) != read_s32(rdram, sound_queue_qw)) {
        const s32 qr = read_s32(rdram, sound_queue_qr);
        call(rdram, ctx, func_80023818,
             {read_u32(rdram, sound_queue_buffer) + mul_u32(game::sound_command::size, static_cast<u32>(qr))});
        const s32 next = qr + 1;
        write_s32(rdram, sound_queue_qr, next == read_s32(rdram, sound_queue_size) ? 0 : next);
    }
    for (s32 k = 0; k < channel_count(rdram); k++) {
        const u32 c = channel_at(rdram, k);
        // Voices are numbered from the first channel after the master ones, so master channels
        // pass a negative index.
        if (advance(rdram, ctx, c, k - static_cast<s32>(master_channels))) {
            const u32 ticks = srl(read_u32(rdram, c + ch::clock) - read_u32(rdram, c + ch::note_start), 8);
            write_u16(rdram, c + ch::note_ticks, static_cast<u16>(ticks));
        }
    }
    set_reg(ctx, v0, static_cast<u32>(frame_usec(rdram)));
}

// Starts the channel's waiting wave on its voice, stopping the old one first.
void func_8002416C(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 voice = voice_at(rdram, reg_s32(ctx, a1));
    if (read_u8(rdram, c + ch::voice_in_use) != 0) {
        call(rdram, ctx, func_80029B50, {voice});
    }
    write_u8(rdram, c + ch::voice_in_use, 1);
    call(rdram, ctx, func_80029AC0, {voice, read_u32(rdram, c + ch::wave)});
    // Left set, the wave would start again every frame.
    write_u32(rdram, c + ch::wave, 0);
}
