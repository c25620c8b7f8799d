// Binding the sound driver's voices to physical voices, stealing the quietest
// claim when none is free, and the timed requests the driver posts on them.
#include "game/functions.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/list_link.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sound/physical_voice.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_driver.hpp"
#include "game/sound/voice.hpp"
#include "game/sound/voice_request_config.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sound;
namespace driver_field = game::synth_driver;
namespace pv_field = game::physical_voice;
namespace update = game::voice_update;
namespace voice_field = game::voice;

namespace {

constexpr u32 max_mix = 127;

GUEST_INLINE u32 driver(const u8* rdram) {
    return read_u32(rdram, synth_driver_pointer);
}

// A free update record for pv of this kind at time, or 0 when none is free.
GUEST_INLINE u32 take_update(u8* rdram, guest_context* ctx, s16 kind, u32 time) {
    const u32 r = call(rdram, ctx, func_80029FA8);
    if (r != 0) {
        write_u16(rdram, r + update::kind, static_cast<u16>(kind));
        write_u32(rdram, r + update::time, time);
        write_u32(rdram, r + update::next, 0);
    }
    return r;
}

GUEST_INLINE void append_update(u8* rdram, guest_context* ctx, u32 pv, u32 r) {
    call(rdram, ctx, func_80027E48, {pv, game::audio_filter::add_update, r});
}

// A request on the voice's physical voice, after its steal delay; 0 when the
// voice is unbound or no record is free (the request is dropped).
struct Request {
    u32 pv;
    u32 record;
};

GUEST_INLINE Request request(u8* rdram, guest_context* ctx, u32 v, s16 kind) {
    const u32 pv = read_u32(rdram, v + voice_field::physical);
    if (pv == 0) {
        return {0, 0};
    }
    const u32 time =
        read_u32(rdram, pv + pv_field::steal_delay) + read_u32(rdram, driver(rdram) + driver_field::parameter_time);
    return {pv, take_update(rdram, ctx, kind, time)};
}

GUEST_INLINE void post_value(u8* rdram, guest_context* ctx, u32 v, s16 kind, u32 value) {
    const Request r = request(rdram, ctx, v, kind);
    if (r.record != 0) {
        write_u32(rdram, r.record + update::value, value);
        append_update(rdram, ctx, r.pv, r.record);
    }
}

} // namespace

// A physical voice's parameters: updates join its list; restart and play act at
// once; the rest goes to the sample loader.
void func_80027E48(u8* rdram, guest_context* ctx) {
    const u32 pv = reg_u32(ctx, a0);
    const u32 kind = reg_u32(ctx, a1);
    const u32 value = reg_u32(ctx, a2);
    switch (kind) {
    case game::audio_filter::add_update: {
        const u32 last = read_u32(rdram, pv + pv_field::last_update);
        if (last != 0) {
            write_u32(rdram, last + update::next, value);
        } else {
            write_u32(rdram, pv + pv_field::first_update, value);
        }
        write_u32(rdram, pv + pv_field::last_update, value);
        break;
    }
    case game::audio_filter::reset:
        write_u32(rdram, pv + pv_field::ramps_due, 1);
        write_u32(rdram, pv + pv_field::playing, 0);
        write_u16(rdram, pv + pv_field::volume, 1);
        write_u32(rdram, pv + pv_field::ramp_length, 0);
        write_u32(rdram, pv + pv_field::pitch_carry, 0);
        write_u32(rdram, pv + pv_field::resampler_first, 1);
        write_u32(rdram, pv + pv_field::unity, 0);
        call(rdram, ctx, func_800286E8, {pv, kind, value});
        break;
    case game::audio_filter::start: write_u32(rdram, pv + pv_field::playing, 1); break;
    default: call(rdram, ctx, func_800286E8, {pv, kind, value}); break;
    }
    set_reg(ctx, v0, 0);
}

// Passes a parameter to the voice's sample loader.
void func_80027ED4(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800286E8, {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2)});
    set_reg(ctx, v0, 0);
}

// The same pass-through; nothing calls it.
void func_80028B7C(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800286E8, {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2)});
    set_reg(ctx, v0, 0);
}

// Sets up a voice and binds it to a physical voice, a free one or a stolen one;
// v0 = 1 when it is bound.
void func_80029660(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    const u32 cfg = reg_u32(ctx, a1);
    const s16 priority = read_s16(rdram, cfg + game::voice_request_config::priority);
    write_u16(rdram, v + voice_field::priority, static_cast<u16>(priority));
    write_u32(rdram, v + voice_field::word_0c, 0);
    write_u16(rdram, v + voice_field::unity, read_u8(rdram, cfg + game::voice_request_config::unity));
    write_u16(rdram, v + voice_field::half_14, 0);
    write_u32(rdram, v + voice_field::physical, 0);
    write_u16(rdram, v + voice_field::effect_bus, read_u16(rdram, cfg + game::voice_request_config::effect_bus));

    const Frame frame(ctx, 24);
    const u32 found = frame.address(16);
    write_u32(rdram, found, 0);
    const u32 stolen = call(rdram, ctx, func_80029778, {found, static_cast<u32>(static_cast<s32>(priority))});
    const u32 pv = read_u32(rdram, found);
    if (pv == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (stolen == 0) {
        write_u32(rdram, pv + pv_field::steal_delay, 0);
        write_u32(rdram, pv + pv_field::owner, v);
        write_u32(rdram, v + voice_field::physical, pv);
        set_reg(ctx, v0, 1);
        return;
    }
    write_u32(rdram, pv + pv_field::steal_delay, static_cast<u32>(steal_delay));
    write_u32(rdram, read_u32(rdram, pv + pv_field::owner) + voice_field::physical, 0);
    write_u32(rdram, pv + pv_field::owner, v);
    write_u32(rdram, v + voice_field::physical, pv);
    // The old sound fades to silence, then the voice restarts for its new owner.
    const u32 now = read_u32(rdram, driver(rdram) + driver_field::parameter_time);
    const u32 fade = take_update(rdram, ctx, update::kind_volume, now);
    if (fade != 0) {
        write_u32(rdram, fade + update::value, 0);
        write_u32(rdram, fade + update::ramp, static_cast<u32>(steal_fade));
        append_update(rdram, ctx, pv, fade);
    }
    const u32 stop = take_update(rdram, ctx, update::kind_stop, now + static_cast<u32>(steal_delay));
    if (stop != 0) {
        append_update(rdram, ctx, pv, stop);
    }
    set_reg(ctx, v0, 1);
}

// Finds a physical voice: a released or free one first, else the last claim of
// the lowest priority not above the one asked for that is not already being
// stolen. v0 = 1 when the one found is stolen.
void func_80029778(u8* rdram, guest_context* ctx) {
    const u32 out = reg_u32(ctx, a0);
    s32 threshold = reg_s16(ctx, a1);
    const u32 d = driver(rdram);
    u32 pv = read_u32(rdram, d + driver_field::released_voices + game::list_link::next);
    if (pv == 0) {
        pv = read_u32(rdram, d + driver_field::free_voices + game::list_link::next);
    }
    if (pv != 0) {
        call(rdram, ctx, func_8002EC8C, {pv});
        call(rdram, ctx, func_8002EC6C, {pv, d + driver_field::used_voices});
        write_u32(rdram, out, pv);
        set_reg(ctx, v0, 0);
        return;
    }
    u32 stolen = 0;
    for (u32 v = read_u32(rdram, d + driver_field::used_voices + game::list_link::next); v != 0;
         v = read_u32(rdram, v + game::list_link::next)) {
        const s32 claim = read_s16(rdram, read_u32(rdram, v + pv_field::owner) + voice_field::priority);
        if (claim <= threshold && read_u32(rdram, v + pv_field::steal_delay) == 0) {
            write_u32(rdram, out, v);
            threshold = claim;
            stolen = 1;
        }
    }
    set_reg(ctx, v0, stolen);
}

// Posts the voice's effect mix (at most 127).
void func_80029850(u8* rdram, guest_context* ctx) {
    const u32 mix = reg_u8(ctx, a1);
    post_value(rdram, ctx, reg_u32(ctx, a0), update::kind_mix, mix < 128 ? mix : max_mix);
}

// Posts the voice's pan.
void func_800298F0(u8* rdram, guest_context* ctx) {
    post_value(rdram, ctx, reg_u32(ctx, a0), update::kind_pan, reg_u8(ctx, a1));
}

// Posts the voice's pitch ratio (f32 bits).
void func_80029980(u8* rdram, guest_context* ctx) {
    post_value(rdram, ctx, reg_u32(ctx, a0), update::kind_pitch, reg_u32(ctx, a1));
}

// Posts a volume ramp to a target over a time in microseconds.
void func_80029A10(u8* rdram, guest_context* ctx) {
    const s16 target = reg_s16(ctx, a1);
    const u32 microseconds = reg_u32(ctx, a2);
    const Request r = request(rdram, ctx, reg_u32(ctx, a0), update::kind_volume);
    if (r.record != 0) {
        write_u32(rdram, r.record + update::value, static_cast<u32>(static_cast<s32>(target)));
        write_u32(rdram, r.record + update::ramp, call(rdram, ctx, func_8002A0D4, {microseconds}));
        append_update(rdram, ctx, r.pv, r.record);
    }
}

// Posts the voice's wave table, with its unity-pitch flag.
void func_80029AC0(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    const u32 wave = reg_u32(ctx, a1);
    const Request r = request(rdram, ctx, v, update::kind_sample);
    if (r.record != 0) {
        write_u32(rdram, r.record + update::value, wave);
        write_u16(rdram, r.record + update::unity, read_u16(rdram, v + voice_field::unity));
        append_update(rdram, ctx, r.pv, r.record);
    }
}

// Posts a stop: the voice restarts from rest.
void func_80029B50(u8* rdram, guest_context* ctx) {
    const Request r = request(rdram, ctx, reg_u32(ctx, a0), update::kind_stop);
    if (r.record != 0) {
        append_update(rdram, ctx, r.pv, r.record);
    }
}
