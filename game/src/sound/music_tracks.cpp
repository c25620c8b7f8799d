// Background music by track: an effect played as the music, or a sequence file
// loaded into one of two buffers in turn and started as a song. A change of
// track fades the old music out first and starts the new one on a later call.
#include "event_calls.hpp"

#include "../kernel/kernel_calls.hpp"

using namespace guest;
using namespace game::sound_events;
namespace kc = game::kernel_calls;

// Plays track a0 (track 0 when the low byte of a2 is 0), fading the music that
// still sounds over a1 frames first.
void func_80016248(u8* rdram, guest_context* ctx) {
    const u16 track = reg_u16(ctx, a0);
    s32 fade = reg_s16(ctx, a1);
    const u8 play = reg_u8(ctx, a2);
    if (track >= track_count) {
        return;
    }
    const s32 t = play != 0 ? track : 0;
    if (fade < min_music_fade) {
        fade = min_music_fade;
    }
    if (t == read_s16(rdram, music_current_track)) {
        return;
    }
    if ((call(rdram, ctx, func_80003B9C) & 0xFFFFu) != 0) {
        write_u16(rdram, music_current_track, 0xFFFF);
        call(rdram, ctx, func_80003A64, {static_cast<u32>(fade)});
        return;
    }
    write_u16(rdram, music_current_track, static_cast<u16>(t));
    const u32 entry = mul_u32(2, static_cast<u32>(t));
    const s32 id = read_s16(rdram, music_track_assets + entry);
    if (id < 0) {
        return;
    }
    const s16 volume = static_cast<s16>(mul_u32(static_cast<u32>(read_s16(rdram, music_track_volumes + entry)), 4));
    const u32 v = static_cast<u32>(static_cast<s32>(volume));
    if (id < first_sequence_asset) {
        call(rdram, ctx, func_80003AE8, {static_cast<u32>(id), v, music_pan, 0, default_priority});
        return;
    }
    const u32 index = read_u16(rdram, music_buffer_index);
    const u32 buffer = sequence_buffers + mul_u32(sequence_buffer_size, index);
    {
        const Frame frame(ctx, kc::loader_frame_size);
        kc::load_file(rdram, ctx, frame.address(kc::frame_info), static_cast<u16>(id), buffer);
    }
    call(rdram, ctx, func_80003A14, {buffer});
    call(rdram, ctx, func_80003C48, {v});
    write_u16(rdram, music_buffer_index, static_cast<u16>(index ^ 1u));
}
