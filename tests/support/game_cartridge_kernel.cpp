// The kernel's data: video modes, the graphics start-up flag and first frame,
// the static display list, the overlay table, the frame microcodes and the
// maths library's constants.
#include "game_cartridge_parts.hpp"

#include "game/kernel/characters/character_definition.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/kernel/boot/boot.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_loop/overlay_descriptor.hpp"
#include "game/s6/entry.hpp"
#include "image_files.hpp"
#include "sdk_fixture.hpp"
#include "vetrin/events.hpp"

#include <numbers>

namespace game_cartridge {

namespace {

// The NTSC mode the scheduler and the graphics start-up copy: a 640-dot,
// 474-line field window that the game's x scale of 0.75 fills with 480
// pixels and its y scale of 1.0 with 240 lines of 16-bit colour.
void put_vi_mode(GuestMachine& m, u32 at) {
    namespace w = vetrin::vi_mode;
    m.put_u32(at + 4 * w::control, 0x0000311E);
    m.put_u32(at + 4 * w::width, 320);
    m.put_u32(at + 4 * w::burst, 0x03E52239);
    m.put_u32(at + 4 * w::v_sync, 0x0000020D);
    m.put_u32(at + 4 * w::h_sync, 0x00000C15);
    m.put_u32(at + 4 * w::leap, 0x0C150C15);
    m.put_u32(at + 4 * w::h_start, 0x006C02EC);
    m.put_u32(at + 4 * w::x_scale, 0x00000200);
    for (u32 field = 0; field < 2; field++) {
        const u32 f = at + 4 * (w::origin + 5 * field);
        m.put_words(f, {0x00000280, 0x00000400, 0x002501FF, 0x000E0204, 2});
    }
}

// The display-list block the graphics start-up copies from the ROM; frames
// call it at offset 0x10 (it becomes segment 1): pipe sync, the screen's
// viewport, its scissor, end. Every graphics task starts with no viewport, and
// the frame's own commands set none: without this one every vertex of a 3D
// draw lands on one point and no triangle covers a pixel.
// assumed: the viewport record fills the 16 bytes before the list (the block's
// layout is the game's data, not given), the whole 480 x 240 screen in 10.2
// fixed point with the whole depth range (z scale and offset 0x3FF / 2).
void put_static_block(SyntheticCartridge& rom) {
    constexpr u32 viewport = 0x00;
    constexpr u32 list = 0x10;
    constexpr u32 screen_width = 480;
    constexpr u32 screen_height = 240;
    constexpr u16 half_depth = 0x3FF / 2;
    Blob block;
    block.bytes(0, std::vector<u8>(game::graphics::static_block_size, 0));
    // Scale, then offset: x, y, z and a pad each, the half screen from its centre.
    const u16 halves[] = {screen_width / 2 * 4, screen_height / 2 * 4, half_depth, 0,
                          screen_width / 2 * 4, screen_height / 2 * 4, half_depth, 0};
    for (std::size_t i = 0; i < std::size(halves); i++) {
        block.half(viewport + 2 * static_cast<u32>(i), halves[i]);
    }
    const u32 words[] = {0xE7000000, 0,                                              // pipe sync
                         0xDC080008, 0x01000000 | viewport,                          // viewport, 16 bytes
                         0xED000000, (screen_width * 4) << 12 | (screen_height * 4), // scissor
                         0xDF000000, 0};
    for (std::size_t i = 0; i < std::size(words); i++) {
        block.word(list + 4 * static_cast<u32>(i), words[i]);
    }
    rom.put_rom(game::graphics::static_block_rom, block.data());
}

void put_descriptor(GuestMachine& m, u32 number, const SegmentRange& r, u32 bss_end) {
    namespace d = game::overlay_descriptor;
    const u32 at = game::overlay_loop::descriptor(number);
    m.put_u32(at + d::rom_start, r.rom);
    m.put_u32(at + d::rom_end, r.rom_end);
    m.put_u32(at + d::load_address, r.vram);
    m.put_u32(at + d::first_range_start, r.vram);
    m.put_u32(at + d::first_range_end, r.vram_end());
    m.put_u32(at + d::second_range_start, r.vram);
    m.put_u32(at + d::second_range_end, r.vram_end());
    m.put_u32(at + d::bss_start, r.vram_end());
    m.put_u32(at + d::bss_end, bss_end);
}

void put_microcode(GuestMachine& m, const Microcode& code, u8 seed) {
    m.put_bytes(code.text, overlay_a_test::patterned(code.text_size, seed));
    m.put_bytes(code.data, overlay_a_test::patterned(code.data_size, static_cast<u8>(seed + 1)));
}

// Every entry of the definition table holds a character of an id of its own,
// without a name, with empty sub-definitions; eleven groups, all empty.
void put_characters(Parts& p) {
    GuestMachine& m = p.m;
    namespace chars = game::characters;
    namespace def = game::character_definition;
    const u32 no_name = p.resident.take(4);
    for (u32 i = 0; i < chars::definition_count; i++) {
        const u32 d = p.resident.take(def::size);
        m.put_u32(chars::definition_table + 4 * i, d);
        m.put_u32(d + def::name, no_name);
        m.put_u16(d + def::id, static_cast<u16>(0x100 + i));
        for (u32 sub = 0; sub < 4; sub++) {
            m.put_u32(d + def::sub_definitions + 4 * sub, p.resident.take(def::sub_definition_size));
        }
    }
    const u32 indices = p.resident.take(4);
    const u32 names = p.resident.take(20);
    for (u32 r = 0; r < chars::group_count; r++) {
        const u32 entry = chars::group_source_table + chars::group_source_size * r;
        m.put_u32(entry + chars::group_source_indices, indices);
        m.put_u8(entry + chars::group_source_count, 0);
        m.put_u32(entry + chars::group_source_name, names);
    }
}

// The maths library's constants in the main segment's data: sine and cosine,
// the angle scales, look-at, perspective and the camera's arc tangent.
// assumed: the values the library's test worlds hold (a real sine and cosine,
// degrees to radians, the look-at's view scale -1 and side scale 1, the field
// of view in degrees, a normalisation of 2^17 over near + far, arc tangent
// limits of +-1 and offsets of +-pi/2); no ROM to take them from.
void put_maths_constants(GuestMachine& m) {
    namespace sdk = game::sdk;
    namespace gfx = game::graphics;
    const double pi = std::numbers::pi;
    sdk_test::place_trig(m, sdk_test::smooth_trig());
    m.put_f32(sdk::rotate_angle_scale, static_cast<float>(pi / 180.0));
    m.put_f32(sdk::align_angle_scale, static_cast<float>(pi / 180.0));
    sdk_test::put_f64(m, sdk::look_at_float_constants.view_scale, -1.0);
    sdk_test::put_f64(m, sdk::look_at_float_constants.side_scale, 1.0);
    sdk_test::put_f64(m, sdk::perspective_float_constants.fov_scale, pi / 180.0);
    sdk_test::put_f64(m, sdk::perspective_float_constants.depth_threshold, 2.0);
    sdk_test::put_f64(m, sdk::perspective_float_constants.norm_numerator, 131072.0);
    sdk_test::put_f64(m, sdk::perspective_float_constants.unsigned_step, 2147483648.0);
    sdk_test::put_f64(m, gfx::unchecked::angle_atan_constants.upper_limit, 1.0);
    sdk_test::put_f64(m, gfx::unchecked::angle_atan_constants.lower_limit, -1.0);
    sdk_test::put_f64(m, gfx::unchecked::angle_atan_constants.upper_offset, pi / 2);
    sdk_test::put_f64(m, gfx::unchecked::angle_atan_constants.lower_offset, -pi / 2);
    sdk_test::put_f64(m, gfx::unchecked::angle_quarter_turn, pi / 2);
    sdk_test::put_f64(m, gfx::unchecked::angle_quarter_turn_neg, pi / 2);
}

} // namespace

void put_kernel(Parts& p) {
    GuestMachine& m = p.m;
    namespace boot = game::boot;
    for (u32 index : {boot::vi_mode_ntsc, boot::vi_mode_mpal, boot::vi_mode_pal}) {
        put_vi_mode(m, boot::vi_mode_table + boot::vi_mode_size * index);
    }
    namespace gfx = game::graphics;
    for (u32 at : {gfx::vi_mode_tv1, gfx::vi_mode_tv2, gfx::vi_mode_other}) {
        put_vi_mode(m, at);
    }
    m.put_u8(gfx::setup_flag, 1);
    m.put_u32(boot::first_frame, 1);
    put_static_block(p.rom);

    // Descriptor 1 loads overlay A, 2 the intro's S6, 3 the menus' S7 and 4 overlay B.
    put_descriptor(m, 1, overlay_a, overlay_a_bss_end);
    put_descriptor(m, 2, s6, s6_bss_end);
    put_descriptor(m, 3, s7, s7_bss_end);
    put_descriptor(m, 4, overlay_b, overlay_b_bss_end);
    m.put_u32(game::overlay_loop::overlay_loop_flags, 0);
    // A start as after a first run: S6's first frame posts no command.
    m.put_u32(game::s6_entry::has_run, 1);

    put_microcode(m, main_microcode, 0x51);
    put_microcode(m, alt_microcode, 0x61);
    put_characters(p);
    put_maths_constants(m);
}

} // namespace game_cartridge
