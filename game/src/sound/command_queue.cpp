// The ring of requests the sound driver executes at the start of its next
// frame: holding and releasing a sound's channels, and the effect preset.
#include "audio_blocks.hpp"
#include "driver_common.hpp"

#include "game/sound/sound_command.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_driver.hpp"
#include "game/sound/voice_bus.hpp"

using namespace guest;
using namespace game::sound;

namespace {

namespace command = game::sound_command;

constexpr u32 set_source = 1;

GUEST_INLINE u32 post(u8* rdram, guest_context* ctx, u8 kind, u32 argument) {
    const Frame frame(ctx, 16 + command::size);
    const u32 m = frame.address(16);
    write_u32(rdram, m + command::kind, 0);
    write_u8(rdram, m + command::kind, kind);
    write_u32(rdram, m + command::argument, argument);
    return call(rdram, ctx, func_80023898, {m});
}

} // namespace

// Holds a sound's channels from the next frame on.
void func_80023528(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, post(rdram, ctx, command::hold, reg_u32(ctx, a0)));
}

// Releases a sound's channels at the next frame.
void func_8002354C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, post(rdram, ctx, command::release, reg_u32(ctx, a0)));
}

// Remembers an effect preset and has it switched to at the next frame.
void func_80023574(u8* rdram, guest_context* ctx) {
    const u32 preset = reg_u32(ctx, a0);
    write_u32(rdram, sound_fx_preset, preset);
    set_reg(ctx, v0, post(rdram, ctx, command::fx_preset, preset));
}

// Lets songs choose the effect preset, or stops them and re-applies the remembered one.
void func_800235A4(u8* rdram, guest_context* ctx) {
    const u32 enable = reg_u32(ctx, a0);
    u32 result = 1;
    if (enable == 0) {
        result = post(rdram, ctx, command::fx_preset, read_u32(rdram, sound_fx_preset));
    }
    if (enable != 0 || result != 0) {
        write_u32(rdram, sound_song_fx_enable, enable);
    }
    set_reg(ctx, v0, result);
}

// The ring's slots: 64 to 1024 of them, from the audio heap.
void func_800237B4(u8* rdram, guest_context* ctx) {
    s32 slots = reg_s32(ctx, a0);
    slots = slots < queue_min_slots ? queue_min_slots : (slots > queue_max_slots ? queue_max_slots : slots);
    write_u32(rdram, sound_queue_buffer, take_audio_block(rdram, ctx, mul_u32(command::size, static_cast<u32>(slots))));
    write_s32(rdram, sound_queue_size, slots);
    write_s32(rdram, sound_queue_qw, 0);
    write_s32(rdram, sound_queue_qr, 0);
}

// Executes one queued request.
void func_80023818(u8* rdram, guest_context* ctx) {
    const u32 slot = reg_u32(ctx, a0);
    const u32 argument = read_u32(rdram, slot + command::argument);
    switch (read_u8(rdram, slot + command::kind)) {
    case command::hold: call(rdram, ctx, func_800255D0, {argument, ~ch::held, ch::held}); break;
    case command::release: call(rdram, ctx, func_800255D0, {argument, ~ch::held, 0}); break;
    case command::fx_preset: call(rdram, ctx, func_80026770, {argument}); break;
    default: break;
    }
}

// Posts a request; 0 when the ring is full and it is dropped.
void func_80023898(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const s32 qw = read_s32(rdram, sound_queue_qw);
    const s32 next = rem_s32(qw + 1, read_s32(rdram, sound_queue_size));
    if (next == read_s32(rdram, sound_queue_qr)) {
        set_reg(ctx, v0, 0);
        return;
    }
    call(rdram, ctx, func_8002716C,
         {read_u32(rdram, sound_queue_buffer) + mul_u32(command::size, static_cast<u32>(qw)), m, command::size});
    write_s32(rdram, sound_queue_qw, next);
    set_reg(ctx, v0, 1);
}

// flags = (flags AND mask) OR bits on every channel of a handle.
void func_800255D0(u8* rdram, guest_context* ctx) {
    const u32 h = reg_u32(ctx, a0);
    const u32 mask = reg_u32(ctx, a1);
    const u32 bits = reg_u32(ctx, a2);
    for (s32 k = 0; k < channel_count(rdram); k++) {
        const u32 c = channel_at(rdram, k);
        if (read_u32(rdram, c + ch::handle) == h) {
            write_u32(rdram, c + ch::flags, (read_u32(rdram, c + ch::flags) & mask) | bits);
        }
    }
}

// Switches the synthesizer's effect to preset p; 1 when there is no such preset.
void func_80026770(u8* rdram, guest_context* ctx) {
    const s32 p = reg_s32(ctx, a0);
    if (p >= read_s32(rdram, sound_fx_preset_count)) {
        set_reg(ctx, v0, 1);
        return;
    }
    call(rdram, ctx, func_800263F0, {read_u32(rdram, sound_fx_preset_table + 4 * static_cast<u32>(p))});
    const u32 bus = read_u32(rdram, read_u32(rdram, fx_driver_pointer) + game::synth_driver::bus);
    call(rdram, ctx, func_8002E314, {read_u32(rdram, bus + game::voice_bus::effect), set_source, bus});
    set_reg(ctx, v0, 0);
}
