// The game synthesizer's delay-line effect on the wet bus: its buffers, sized
// once for the largest preset, the preset loader, and per chunk the output
// filter that runs the voice bus, writes the wet input into the circular line
// and runs every section (line reads and writes, feedback and feed-forward
// mixes, the chorus read and the low-pass filter). With the second set-up
// chain's standard-kind effect and a spare section handler.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_parameters.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/low_pass_filter.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_config.hpp"
#include "game/sound/synth_driver.hpp"
#include "game/sound/voice_bus.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sound;
using namespace game::audio_command;
using game::sdk::allocate_audio_block;
namespace fx = game::effect_record;
namespace section_field = game::delay_section;
namespace lp = game::low_pass_filter;
namespace params = game::effect_parameters;
namespace chorus_field = game::resampler;
namespace driver_field = game::synth_driver;

namespace {

constexpr u32 filter_table_size = 32;

GUEST_INLINE u32 driver(const u8* rdram) {
    return read_u32(rdram, synth_driver_pointer);
}

GUEST_INLINE u32 bus(const u8* rdram) {
    return read_u32(rdram, driver(rdram) + driver_field::bus);
}

GUEST_INLINE u32 physical_of(u8* rdram, guest_context* ctx, u32 address) {
    return call(rdram, ctx, virtual_to_physical_ctx, {address});
}

// The largest of one word over the preset list.
s32 largest_preset_word(const u8* rdram, u32 offset) {
    s32 largest = 0;
    for (u32 entry = sound_fx_preset_table;; entry += 4) {
        const u32 table = read_u32(rdram, entry);
        if (table == 0) {
            return largest;
        }
        const s32 value = read_s32(rdram, table + offset);
        if (value > largest) {
            largest = value;
        }
    }
}

// A line transfer of bytes at p, split in two where it passes the line's end.
u32 line_transfer(u8* rdram, guest_context* ctx, u32 op, u32 record, u32 p, u32 buffer, u32 bytes, u32 cur) {
    const u32 base = read_u32(rdram, record + fx::line_base);
    const u32 span = 2 * read_u32(rdram, record + fx::line_length);
    const u32 end = base + span;
    if (p < base) {
        p += span;
    }
    game::AudioCommandWriter list(rdram, cur);
    if (p + bytes > end) {
        const u32 first = end - p;
        list.put(op | ((first << 12) & count_field) | (buffer & dmem_field), physical_of(rdram, ctx, p));
        const u32 rest = srl(p + bytes - end, 1);
        list.put(op | ((rest << 13) & count_field) | ((buffer + (first & ~1u)) & dmem_field),
                 physical_of(rdram, ctx, base));
    } else {
        list.put(op | ((bytes << 12) & count_field) | (buffer & dmem_field), physical_of(rdram, ctx, p));
    }
    return list.cursor();
}

GUEST_INLINE u32 put_mix(u8* rdram, u32 cur, u32 gain, u32 source, u32 destination) {
    game::AudioCommandWriter list(rdram, cur);
    list.put(op_mix | gain, (source << 16) | destination);
    return list.cursor();
}

GUEST_INLINE u32 effect_table(const u8* rdram, u32 config) {
    switch (read_u8(rdram, config + game::synth_config::effect_kind)) {
    case 1: return chain_fx_table_kind1;
    case 2: return chain_fx_table_kind2;
    case 3: return chain_fx_table_kind3;
    case 4: return chain_fx_table_kind4;
    case 5: return chain_fx_table_kind5;
    case game::synth_config::effect_kind_custom: return read_u32(rdram, config + game::synth_config::effect_table);
    default: return chain_fx_table_default;
    }
}

// The section steps of the game's chunk.
u32 line_load(u8* rdram, guest_context* ctx, u32 record, u32 at, u32 buffer, s32 count, u32 cur) {
    return call(rdram, ctx, func_800292B0, {record, at, buffer, static_cast<u32>(count), cur});
}
u32 line_save(u8* rdram, guest_context* ctx, u32 record, u32 at, u32 buffer, s32, u32 cur) {
    return call(rdram, ctx, func_800293D8, {record, at, buffer, cur});
}
u32 section_read(u8* rdram, guest_context* ctx, u32 record, u32 section, u32 buffer, s32, u32 cur) {
    return call(rdram, ctx, func_800290A0, {record, section, buffer, cur});
}
u32 low_pass(u8* rdram, guest_context* ctx, u32 filter, u32 buffer, s32, u32 cur) {
    return call(rdram, ctx, func_800294F0, {filter, buffer, cur});
}

// The coefficient routine's entry, for every filter of the game's sections.
void coefficients(u8* rdram, guest_context* ctx, u32 filter) {
    call(rdram, ctx, func_8002BA60, {filter});
}

} // namespace

// Creates the game's effect in a bus slot; returns its record.
void func_80026258(u8* rdram, guest_context* ctx) {
    const u32 slot = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    const u32 slot_word = bus(rdram) + game::voice_bus::effect_slots + 4 * slot;
    call(rdram, ctx, func_800262A8, {slot_word, reg_u32(ctx, a1), reg_u32(ctx, a2)});
    set_reg(ctx, v0, read_u32(rdram, slot_word));
}

// Allocates the effect's record and its buffers, sized for the largest preset,
// then loads the configuration's table.
void func_800262A8(u8* rdram, guest_context* ctx) {
    const u32 slot_word = reg_u32(ctx, a0);
    const u32 config = reg_u32(ctx, a1);
    const u32 heap = reg_u32(ctx, a2);
    const u32 record = allocate_audio_block(rdram, ctx, heap, 1, fx::size);
    write_u32(rdram, slot_word, record);
    write_u32(rdram, record + fx::parameter_handler, game::sdk::effect_parameter_handler);
    const u32 sections = call(rdram, ctx, func_800266E8);
    write_u32(rdram, fx_sections_buffer, allocate_audio_block(rdram, ctx, heap, sections, section_field::size));
    const u32 length = call(rdram, ctx, func_8002672C);
    write_u32(rdram, fx_delay_buffer, allocate_audio_block(rdram, ctx, heap, length, 2));
    write_u32(rdram, fx_chorus_resampler, allocate_audio_block(rdram, ctx, heap, 1, chorus_field::size));
    write_u32(rdram, fx_chorus_state, allocate_audio_block(rdram, ctx, heap, 1, chorus_field::state_size));
    write_u32(rdram, fx_lowpass, allocate_audio_block(rdram, ctx, heap, 1, lp::size));
    write_u32(rdram, fx_lowpass_state, allocate_audio_block(rdram, ctx, heap, 1, lp::state_size));
    call(rdram, ctx, func_800263F0, {read_u32(rdram, config + game::synth_config::effect_table)});
}

// Loads a preset into the live effect, reusing its buffers. A table larger than
// the largest preset is cut to the buffers' size.
void func_800263F0(u8* rdram, guest_context* ctx) {
    const u32 table = reg_u32(ctx, a0);
    const u32 d = read_u32(rdram, fx_driver_pointer);
    const u32 record = read_u32(rdram, read_u32(rdram, d + driver_field::bus) + game::voice_bus::effect_slots);
    u32 count = static_cast<u8>(read_u32(rdram, table + params::section_count));
    const u32 room = call(rdram, ctx, func_800266E8);
    if (static_cast<s32>(room) < static_cast<s32>(count)) {
        count = room;
    }
    u32 length = read_u32(rdram, table + params::line_length);
    const u32 line_room = call(rdram, ctx, func_8002672C);
    if (line_room < length) {
        length = line_room;
    }
    write_u8(rdram, record + fx::section_count, static_cast<u8>(count));
    write_u32(rdram, record + fx::line_length, length);
    const u32 sections = read_u32(rdram, fx_sections_buffer);
    write_u32(rdram, record + fx::sections, sections);
    const u32 line = read_u32(rdram, fx_delay_buffer);
    write_u32(rdram, record + fx::line_base, line);
    write_u32(rdram, record + fx::write_pointer, line);
    game::sdk::clear_delay_line(rdram, line, length);

    const game::sdk::SectionConstants k{read_s32(rdram, d + driver_field::output_rate), fx_depth_divisor,
                                        fx_depth_wrap};
    const game::sdk::SectionRecords shared{0, read_u32(rdram, fx_chorus_resampler), read_u32(rdram, fx_chorus_state),
                                           read_u32(rdram, fx_lowpass), read_u32(rdram, fx_lowpass_state)};
    game::sdk::load_delay_sections(rdram, ctx, sections, count, table, k, shared, coefficients);
}

// The largest section count of the presets.
void func_800266E8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(largest_preset_word(rdram, params::section_count)));
}

// The largest delay-line length of the presets.
void func_8002672C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(largest_preset_word(rdram, params::line_length)));
}

// The second chain's effect: its own record, line and per-section records, from
// the table the configuration's kind names.
void func_800273B0(u8* rdram, guest_context* ctx) {
    const u32 slot_word = reg_u32(ctx, a0);
    const u32 config = reg_u32(ctx, a1);
    const u32 heap = reg_u32(ctx, a2);
    const u32 record = allocate_audio_block(rdram, ctx, heap, 1, fx::size);
    write_u32(rdram, slot_word, record);
    const game::sdk::SectionConstants k{read_s32(rdram, config + game::synth_config::output_rate), chain_depth_divisor,
                                        chain_depth_wrap};
    game::sdk::build_delay_line(rdram, ctx, record, effect_table(rdram, config), heap, k, coefficients);
}

// The output filter with the effect: the voice bus, then one chunk of the effect
// over the wet buffers.
void func_80028BA0(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    u32 cur = call(rdram, ctx, func_80027310, {t, reg_u32(ctx, a1)});
    const u32 record = read_u32(rdram, bus(rdram) + game::voice_bus::effect);
    cur = put_mix(rdram, cur, fold_left_gain, dmem_wet_left, dmem_wet_left);
    cur = put_mix(rdram, cur, fold_right_gain, dmem_wet_right, dmem_wet_left);
    cur = call(rdram, ctx, func_800293D8, {record, read_u32(rdram, record + fx::write_pointer), dmem_wet_left, cur});
    game::AudioCommandWriter clear(rdram, cur);
    clear.put(op_clear | dmem_wet_right, chunk_bytes);
    const game::sdk::DelayPass pass{dmem_section_a, dmem_section_b, dmem_wet_left, dmem_wet_right, chunk_samples,
                                    line_load,      line_save,      section_read,  low_pass};
    set_reg(ctx, v0, game::sdk::run_delay_sections(rdram, ctx, record, clear.cursor(), pass));
}

// A section parameter handler of the standard kind with the live driver's
// rate; nothing installs it.
void func_80028EB0(u8* rdram, guest_context* ctx) {
    game::sdk::handle_section_parameter(rdram, ctx, synth_driver_pointer, driver_field::output_rate,
                                        spare_depth_divisor, spare_depth_wrap);
}

// A section's output read into a DMEM buffer: straight from the line, or through
// the chorus resampler at a modulated position.
void func_800290A0(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 s = reg_u32(ctx, a1);
    const u32 buffer = reg_u32(ctx, a2);
    u32 cur = reg_u32(ctx, a3);
    const u32 wp = read_u32(rdram, record + fx::write_pointer);
    const u32 output = read_u32(rdram, s + section_field::output);
    const u32 chorus = read_u32(rdram, s + section_field::chorus);
    if (chorus == 0) {
        cur = call(rdram, ctx, func_800292B0, {record, wp - 2 * output, buffer, static_cast<u32>(chunk_samples), cur});
        set_reg(ctx, v0, cur);
        return;
    }
    const game::sdk::ChorusRead read = game::sdk::chorus_read(rdram, ctx, record, s, chunk_samples, chorus_ratio_base);
    cur = call(rdram, ctx, func_800292B0, {record, read.line, dmem_chorus, read.samples, cur});
    const u32 pitch = read.pitch;
    const u32 align = read.align;
    const u32 state = physical_of(rdram, ctx, read_u32(rdram, chorus + chorus_field::state));
    game::AudioCommandWriter list(rdram, cur);
    list.put(op_resample | (state & low24), sll(read_u32(rdram, chorus + chorus_field::first_use), 30) | (pitch << 14) |
                                                (sll(dmem_chorus | (2 * align), 2) & resample_input_field) |
                                                (srl(buffer, 8) & 3));
    write_u32(rdram, chorus + chorus_field::first_use, 0);
    set_reg(ctx, v0, list.cursor());
}

// Loads n samples of the line at p into a DMEM buffer.
void func_800292B0(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a3);
    const u32 cur = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    set_reg(ctx, v0,
            line_transfer(rdram, ctx, op_load, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), 2 * n, cur));
}

// Saves one chunk of a DMEM buffer into the line at p.
void func_800293D8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0,
            line_transfer(rdram, ctx, op_save, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), chunk_bytes,
                          reg_u32(ctx, a3)));
}

// Low-pass filters one chunk of a DMEM buffer in place.
void func_800294F0(u8* rdram, guest_context* ctx) {
    const u32 filter = reg_u32(ctx, a0);
    const u32 buffer = reg_u32(ctx, a1);
    game::AudioCommandWriter list(rdram, reg_u32(ctx, a2));
    list.put(op_load_table | filter_table_size, physical_of(rdram, ctx, filter + lp::coefficients));
    const u32 first = read_u8(rdram, filter + lp::first_use + 3);
    list.put(op_pole_filter | (first << 16) | read_u16(rdram, filter + lp::gain),
             (srl(buffer, 8) << 24) | (physical_of(rdram, ctx, read_u32(rdram, filter + lp::state)) & low24));
    write_u32(rdram, filter + lp::first_use, 0);
    set_reg(ctx, v0, list.cursor());
}

// The second chain's effect creation in a bus slot; returns its record.
void func_8002A180(u8* rdram, guest_context* ctx) {
    const u32 slot = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    const u32 slot_word = bus(rdram) + game::voice_bus::effect_slots + 4 * slot;
    call(rdram, ctx, func_800273B0, {slot_word, reg_u32(ctx, a1), reg_u32(ctx, a2)});
    set_reg(ctx, v0, read_u32(rdram, slot_word));
}
