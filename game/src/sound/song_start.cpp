// Starting songs: a master channel and one voiced channel per song channel,
// all held until the command queue releases them together; and a start that
// first skips every stream forward to a marker.
#include "driver_common.hpp"

#include "game/sound/sound_song.hpp"

using namespace guest;
using namespace game::sound;

namespace {

namespace song_field = game::sound_song;

constexpr s32 master_index = -1;

// Relocates a song at its first start: its addresses and those of its stream tables.
GUEST_INLINE void relocate_song(u8* rdram, u32 s) {
    if (read_u32(rdram, s + song_field::relocated) != 0) {
        return;
    }
    write_u32(rdram, s + song_field::relocated, 1);
    const s32 n = read_s32(rdram, s + song_field::channels);
    for (u32 field : {song_field::streams, song_field::aux_a, song_field::aux_b, song_field::envelopes,
                      song_field::drum_maps, song_field::remap, song_field::master}) {
        const u32 value = read_u32(rdram, s + field);
        if (value != 0) {
            write_u32(rdram, s + field, value + s);
        }
    }
    for (u32 field : {song_field::streams, song_field::aux_a, song_field::aux_b}) {
        const u32 table = read_u32(rdram, s + field);
        for (s32 j = 0; table != 0 && j < n; j++) {
            const u32 at = table + 4 * static_cast<u32>(j);
            const u32 value = read_u32(rdram, at);
            if (value != 0) {
                write_u32(rdram, at, value + s);
            }
        }
    }
}

// Word j of one of the song's stream tables; a song without that table has no such stream.
GUEST_INLINE u32 stream_of(const u8* rdram, u32 s, u32 field, s32 j) {
    const u32 table = read_u32(rdram, s + field);
    return table != 0 ? read_u32(rdram, table + mul_u32(4, static_cast<u32>(j))) : 0;
}

// A note of a skip: its bytes are read and its length added to the clock; nothing sounds.
GUEST_INLINE void skip_note(u8* rdram, u32 c, u32 p) {
    write_u32(rdram, c + ch::stream, p + 1);
    if (read_u8(rdram, c + ch::velocity_bytes) != 0) {
        write_u32(rdram, c + ch::stream, p + 2);
        const u8 v = read_u8(rdram, p + 1);
        write_u8(rdram, c + ch::velocity, v);
        if ((v & 0x80u) != 0) {
            write_u8(rdram, c + ch::velocity, v & 0x7Fu);
            write_u8(rdram, c + ch::velocity_bytes, 0);
            write_u8(rdram, c + ch::fixed_velocity, v & 0x7Fu);
        }
    } else {
        write_u8(rdram, c + ch::velocity, read_u8(rdram, c + ch::fixed_velocity));
    }
    u32 d = read_u16(rdram, c + ch::fixed_length);
    if (d == 0 || read_u8(rdram, c + ch::own_length) != 0) {
        write_u8(rdram, c + ch::own_length, 0);
        u32 q = read_u32(rdram, c + ch::stream);
        d = read_var(rdram, q);
        write_u32(rdram, c + ch::stream, q);
    }
    write_u16(rdram, c + ch::note_length, static_cast<u16>(d));
    write_u32(rdram, c + ch::clock, read_u32(rdram, c + ch::clock) + sll(d, 8));
}

// Skips channel c's stream to marker m; true when it stopped on the marker.
GUEST_INLINE bool skip_to_marker(u8* rdram, guest_context* ctx, u32 c, u32 m) {
    for (u32 events = 0; events < marker_skip_limit; events++) {
        const u32 p = read_u32(rdram, c + ch::stream);
        if (p == 0) {
            return false;
        }
        const u32 b = read_u8(rdram, p);
        if ((b & 0x80u) != 0) {
            if (b == marker_command && read_u8(rdram, p + 1) == m) {
                return true;
            }
            write_u32(rdram, c + ch::stream, run_command(rdram, ctx, c, p, b));
        } else {
            skip_note(rdram, c, p);
        }
    }
    return false;
}

} // namespace

// Starts a song and has it released at the next frame; returns its handle.
void func_80022B74(u8* rdram, guest_context* ctx) {
    const u32 handle = call(rdram, ctx, func_80025364, {reg_u32(ctx, a0)});
    call(rdram, ctx, func_8002354C, {handle});
    set_reg(ctx, v0, handle);
}

// Starts a song with every stream skipped forward to marker m, released at the next frame.
void func_80022BA4(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const u32 m = reg_u8(ctx, a1);
    const u32 handle = call(rdram, ctx, func_80025364, {s});
    for (s32 k = 0; k < channel_count(rdram); k++) {
        const u32 c = channel_at(rdram, k);
        if (read_u32(rdram, c + ch::handle) != handle || read_u32(rdram, c + ch::song) != s ||
            read_u32(rdram, c + ch::stream) == 0) {
            continue;
        }
        const bool found = skip_to_marker(rdram, ctx, c, m);
        write_u32(rdram, c + ch::next_event, read_u32(rdram, c + ch::clock));
        if (found) {
            u32 q = read_u32(rdram, c + ch::stream) + 2;
            const u32 v = read_var(rdram, q);
            write_u32(rdram, c + ch::stream, q);
            write_u16(rdram, c + ch::note_ticks, 0);
            write_u16(rdram, c + ch::note_length, static_cast<u16>(v));
            write_u32(rdram, c + ch::clock, read_u32(rdram, c + ch::clock) - sll(v, 8));
        }
        write_u32(rdram, c + ch::note_start, read_u32(rdram, c + ch::clock));
        if (read_u32(rdram, c + ch::aux_a) != 0) {
            call(rdram, ctx, func_80024838, {c});
        }
        if (read_u32(rdram, c + ch::aux_b) != 0) {
            call(rdram, ctx, func_800248FC, {c});
        }
    }
    call(rdram, ctx, func_8002354C, {handle});
    set_reg(ctx, v0, handle);
}

// The channel for song channel j (-1 for the master): a free one, else an
// effect's, another song's, or the one playing this song channel already.
void func_80024F0C(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    const s32 j = reg_s32(ctx, a1);
    const s32 first = static_cast<s32>(master_channels);
    auto result = [&](s32 k) { set_reg(ctx, v0, static_cast<u32>(k)); };
    if (j < 0) {
        for (s32 k = 0; k < first; k++) {
            if (read_u32(rdram, channel_at(rdram, k) + ch::stream) == 0) {
                return result(k);
            }
        }
    }
    if (channel_count(rdram) > first) {
        for (s32 k = first; k < channel_count(rdram); k++) {
            if (read_u32(rdram, channel_at(rdram, k) + ch::stream) == 0) {
                return result(k);
            }
        }
    }
    if (channel_count(rdram) > first) {
        s32 lowest = -1;
        s32 lowest_priority = 0;
        for (s32 k = first; k < channel_count(rdram); k++) {
            const u32 c = channel_at(rdram, k);
            const s32 p = read_s32(rdram, c + ch::priority);
            if (read_u32(rdram, c + ch::effect_table) != 0 && (lowest < 0 || p <= lowest_priority)) {
                lowest = k;
                lowest_priority = p;
            }
        }
        if (lowest >= 0) {
            return result(lowest);
        }
    }
    if (channel_count(rdram) > first) {
        for (s32 k = first; k < channel_count(rdram); k++) {
            const u32 c = channel_at(rdram, k);
            if (read_u32(rdram, c + ch::effect_table) == 0 && read_u32(rdram, c + ch::song) != s) {
                return result(k);
            }
        }
    }
    if (channel_count(rdram) > first) {
        const u32 wanted = stream_of(rdram, s, song_field::streams, j);
        for (s32 k = first; k < channel_count(rdram); k++) {
            const u32 c = channel_at(rdram, k);
            if (read_u32(rdram, c + ch::song) == s && read_u32(rdram, c + ch::stream_start) == wanted) {
                return result(k);
            }
        }
    }
    result(first + rem_s32(j, channel_count(rdram) - first));
}

// Starts a song held: its master and every song channel with a stream, under one new handle.
void func_80025364(u8* rdram, guest_context* ctx) {
    const u32 s = reg_u32(ctx, a0);
    relocate_song(rdram, s);
    const s32 n = read_s32(rdram, s + song_field::channels);
    const u32 handle = read_u32(rdram, sound_serial);
    write_u32(rdram, sound_serial, handle + 1);

    const u32 m =
        channel_at(rdram, static_cast<s32>(call(rdram, ctx, func_80024F0C, {s, static_cast<u32>(master_index)})));
    call(rdram, ctx, func_80024DD0, {m});
    write_u8(rdram, m + ch::velocity_bytes, 1);
    write_u32(rdram, m + ch::song, s);
    write_u32(rdram, m + ch::flags, read_u32(rdram, m + ch::flags) | ch::held | ch::master);
    write_u32(rdram, m + ch::handle, handle);
    const u32 master = read_u32(rdram, s + song_field::master);
    write_u32(rdram, m + ch::stream_start, master);
    write_u32(rdram, m + ch::stream, master);

    for (s32 j = 0; j < n; j++) {
        const u32 w = stream_of(rdram, s, song_field::streams, j);
        if (w == 0) {
            continue;
        }
        const u32 c = channel_at(rdram, static_cast<s32>(call(rdram, ctx, func_80024F0C, {s, static_cast<u32>(j)})));
        call(rdram, ctx, func_80024DD0, {c});
        write_u8(rdram, c + ch::velocity_bytes, 1);
        write_u32(rdram, c + ch::song, s);
        write_u32(rdram, c + ch::flags, read_u32(rdram, c + ch::flags) | ch::held);
        const u32 aux_a = stream_of(rdram, s, song_field::aux_a, j);
        write_u32(rdram, c + ch::aux_a_start, aux_a);
        write_u32(rdram, c + ch::aux_a, aux_a);
        const u32 aux_b = stream_of(rdram, s, song_field::aux_b, j);
        write_u32(rdram, c + ch::aux_b_start, aux_b);
        write_u32(rdram, c + ch::aux_b, aux_b);
        write_u32(rdram, c + ch::handle, handle);
        write_u32(rdram, c + ch::stream_start, w);
        write_u32(rdram, c + ch::stream, w);
    }
    write_u32(rdram, sound_pending_bank, 0);
    set_reg(ctx, v0, handle);
}
