#pragma once

// What the sound driver's files share: channel and voice addresses, the
// variable-length stream value, the envelope load and the channel's release.

#include "game/functions.hpp"
#include "game/sound/driver.hpp"
#include "game/sound/sound_channel.hpp"
#include "game/sound/sound_envelope.hpp"
#include "game/sound/voice.hpp"
#include "zarn/guest.hpp"

namespace game::sound {

namespace ch = game::sound_channel;

GUEST_INLINE void write_s32(std::uint8_t* rdram, std::uint32_t address, std::int32_t value) {
    guest::write_u32(rdram, address, static_cast<std::uint32_t>(value));
}

GUEST_INLINE std::int32_t channel_count(const std::uint8_t* rdram) {
    return guest::read_s32(rdram, sound_channel_count);
}

GUEST_INLINE std::uint32_t channel_at(const std::uint8_t* rdram, std::int32_t k) {
    return guest::read_u32(rdram, sound_channel_array) + guest::mul_u32(ch::size, static_cast<std::uint32_t>(k));
}

GUEST_INLINE std::uint32_t voice_at(const std::uint8_t* rdram, std::int32_t i) {
    return guest::read_u32(rdram, sound_voice_array) + guest::mul_u32(game::voice::size, static_cast<std::uint32_t>(i));
}

GUEST_INLINE std::int32_t frame_usec(const std::uint8_t* rdram) {
    return guest::read_s32(rdram, sound_frame_usec);
}

// One byte below 0x80, or two with the first's bit 7 as the mark; p moves past it.
GUEST_INLINE std::uint32_t read_var(const std::uint8_t* rdram, std::uint32_t& p) {
    const std::uint32_t b0 = guest::read_u8(rdram, p);
    p += 1;
    if ((b0 & 0x80u) == 0) {
        return b0;
    }
    const std::uint32_t b1 = guest::read_u8(rdram, p);
    p += 1;
    return guest::sll(b0 & 0x7Fu, 8) | b1;
}

// A stream's handler for command byte b, called as the interpreter calls it.
GUEST_INLINE std::uint32_t run_command(std::uint8_t* rdram, guest_context* ctx, std::uint32_t c, std::uint32_t p,
                                       std::uint32_t b) {
    const std::uint32_t handler = guest::read_u32(rdram, sound_command_table + 4 * (b & 0x7Fu));
    return guest::call_address(rdram, ctx, handler, {c, p + 1});
}

// A slope in level steps per tick: (to - from) times scale / time, the quotient first.
GUEST_INLINE float envelope_slope(std::int32_t from, std::int32_t to, double scale, std::uint32_t time) {
    return static_cast<float>(static_cast<double>(to - from) * (scale / static_cast<double>(time)));
}

// Loads the seven-byte envelope at e into channel c with scale d.
GUEST_INLINE void load_envelope(std::uint8_t* rdram, std::uint32_t c, std::uint32_t e, double d) {
    namespace env = game::sound_envelope;
    std::uint32_t rate = guest::read_u8(rdram, e + env::rate);
    if (rate == 0) {
        rate = 1;
    }
    guest::write_u8(rdram, c + ch::envelope_rate, static_cast<std::uint8_t>(rate));
    guest::write_u32(rdram, c + ch::envelope_scale, guest::quot_u32(1024, rate));
    guest::write_u8(rdram, c + ch::start_level, guest::read_u8(rdram, e + env::start_level));
    const std::uint32_t attack = guest::read_u8(rdram, e + env::attack_time);
    guest::write_u8(rdram, c + ch::attack_time, static_cast<std::uint8_t>(attack));
    const std::uint8_t peak = guest::read_u8(rdram, e + env::peak_level);
    guest::write_f32(rdram, c + ch::attack_slope,
                     envelope_slope(guest::read_u8(rdram, c + ch::start_level), peak, d, attack));
    guest::write_u8(rdram, c + ch::peak_level, peak);
    const std::uint32_t decay = guest::read_u8(rdram, e + env::decay_time);
    guest::write_u8(rdram, c + ch::decay_time, static_cast<std::uint8_t>(decay));
    const std::uint8_t sustain = guest::read_u8(rdram, e + env::sustain_level);
    guest::write_f32(rdram, c + ch::decay_slope,
                     envelope_slope(guest::read_u8(rdram, c + ch::peak_level), sustain, d, decay));
    guest::write_u8(rdram, c + ch::sustain_level, sustain);
    const std::uint32_t release = guest::read_u8(rdram, e + env::release_time);
    guest::write_u8(rdram, c + ch::release_time, static_cast<std::uint8_t>(release));
    guest::write_f32(rdram, c + ch::release_rate, static_cast<float>(d / static_cast<double>(release)));
}

// The channel leaves its sound: streams, owner, handle and waiting wave.
GUEST_INLINE void leave_sound(std::uint8_t* rdram, std::uint32_t c) {
    for (std::uint32_t field : {ch::aux_a, ch::aux_b, ch::song, ch::effect_table, ch::handle, ch::wave}) {
        guest::write_u32(rdram, c + field, 0);
    }
}

// The release starts now, from the level reached.
GUEST_INLINE void start_release(std::uint8_t* rdram, std::uint32_t c) {
    if (guest::read_u8(rdram, c + ch::envelope_phase) < ch::phase_release) {
        guest::write_u8(rdram, c + ch::envelope_phase, ch::phase_release);
        guest::write_u32(rdram, c + ch::release_at, guest::read_u32(rdram, c + ch::clock));
        guest::write_u8(rdram, c + ch::release_level, guest::read_u8(rdram, c + ch::envelope_level));
    }
}

// Signed difference of two clock values: negative while a is before b.
GUEST_INLINE std::int32_t clock_diff(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b);
}

} // namespace game::sound
