/*
 * Boots a guest machine into the state of a match, with constants chosen by the tests. The
 * constructor fills the synthetic cartridge, registers the sections, copies the main segment to
 * guest memory and then loads the overlay through the game's own loader. load_overlay can be
 * repeated to bring in overlay data a test has added since. The remaining methods write actor
 * records and points straight to guest memory, so actors belong after the last load.
 */
#include "overlay_b_world.hpp"

#include "overlay_b_neighbours.hpp"

#include "../sdk/sdk_fixture.hpp"

#include "game/functions.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/sdk/math.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace overlay_b_test {

namespace {

namespace gfx = game::graphics;
namespace sdk = game::sdk;

// The arc tangent's thresholds and quarter turns, as a real game image has them.
void place_arc_tangent(RomSegment main) {
    constexpr double half_pi = std::numbers::pi / 2;
    // Both constant sets get the same values, which fit the identity atan(x) = pi/2 - atan(1/x)
    // for x above 1 and its mirror below -1: for x = 2, 1.5708 - 0.4636 = 1.1071.
    for (const gfx::AtanConstants& c : {gfx::atan_constants, gfx::unchecked::angle_atan_constants}) {
        main.put_f64(c.upper_limit, 1.0);
        main.put_f64(c.lower_limit, -1.0);
        main.put_f64(c.upper_offset, half_pi);
        main.put_f64(c.lower_offset, -half_pi);
    }
    main.put_f64(gfx::unchecked::angle_quarter_turn, half_pi);
    main.put_f64(gfx::unchecked::angle_quarter_turn_neg, half_pi);
}

// The sine and cosine constants: real series, each routine with a set of its own.
void place_trig(RomSegment main) {
    // Sine and cosine have separate constants at separate addresses, so both sets must be filled
    // even where their values agree.
    const sdk_test::TrigConstants cosine = sdk_test::smooth_trig();
    const sdk_test::TrigConstants sine = sdk_test::smooth_sine_trig();
    const u32 cos_coefs[4] = {sdk::cos_coef1, sdk::cos_coef2, sdk::cos_coef3, sdk::cos_coef4};
    const u32 sin_coefs[4] = {sdk::sin_coef1, sdk::sin_coef2, sdk::sin_coef3, sdk::sin_coef4};
    for (int i = 0; i < 4; i++) {
        main.put_f64(cos_coefs[i], cosine.coef[i]);
        main.put_f64(sin_coefs[i], sine.coef[i]);
    }
    main.put_f64(sdk::cos_half_periods, cosine.half_periods);
    main.put_f64(sdk::cos_period_high, cosine.period_high);
    main.put_f64(sdk::cos_period_low, cosine.period_low);
    main.put_f64(sdk::cos_round_offset, cosine.cos_round);
    main.put_f64(sdk::cos_count_offset, cosine.cos_offset);
    main.put_u32(sdk::cos_huge_result, cosine.cos_huge);
    main.put_f64(sdk::sin_half_periods, sine.half_periods);
    main.put_f64(sdk::sin_period_high, sine.period_high);
    main.put_f64(sdk::sin_period_low, sine.period_low);
    main.put_f64(sdk::sin_round_up, sine.sin_round_up);
    main.put_f64(sdk::sin_round_down, sine.sin_round_down);
    main.put_u32(sdk::sin_huge_result, sine.sin_huge);
    main.put_u32(sdk::trig_nan_result, sine.nan_result);
}

// The match overlay's descriptor, the fourth of the game thread's table.
// assumed: both cache ranges are the overlay's image.
void place_descriptor(RomSegment main) {
    using R = OverlayBRom;
    // The first three words are the ROM start, the ROM end and the load address; the last two
    // bound the BSS. The image is 0x144AA0 - 0xD2720 = 0x72380 bytes long, so the BSS starts at
    // 0x800E1B90 + 0x72380 = 0x80153F10.
    main.put_words(game::overlay_loop::descriptor(4),
                   {R::overlay_rom, R::overlay_rom_end, R::overlay_vram, R::overlay_vram, R::bss_start, R::overlay_vram,
                    R::bss_start, R::bss_start, R::bss_end});
}

void place_helper_doubles(RomSegment overlay) {
    for (const FixtureDouble& d : helper_doubles) {
        overlay.put_f64(d.address, d.value);
    }
    for (const FixtureDouble& d : zone_builder_doubles) {
        overlay.put_f64(d.address, d.value);
    }
    overlay.put_f64(zone_turn_scale, zone_turn_value);
    overlay.put_f64(zone_boundary_term, zone_boundary_value);
}

} // namespace

// Searches the same tables that place_helper_doubles writes, so a test's expected value cannot
// drift from the cartridge's. The address must be that of the double's first byte; any other is a
// test failure and gives 0.0.
double helper_double(u32 address) {
    for (const FixtureDouble& d : zone_builder_doubles) {
        if (d.address == address) {
            return d.value;
        }
    }
    for (const FixtureDouble& d : helper_doubles) {
        if (d.address == address) {
            return d.value;
        }
    }
    if (address == zone_turn_scale) {
        return zone_turn_value;
    }
    if (address == zone_boundary_term) {
        return zone_boundary_value;
    }
    ADD_FAILURE() << std::hex << "no helper double at 0x" << address;
    return 0.0;
}

OverlayBWorld::OverlayBWorld() {
    // Cleared before any guest code runs, so that answers, effects and watchers left by an earlier
    // test cannot act on the calls made during this boot.
    neighbours() = Neighbours{};
    place_arc_tangent(rom_.main());
    place_trig(rom_.main());
    place_descriptor(rom_.main());
    place_helper_doubles(rom_.overlay());
    // The boot copy below reads the runtime's image, not rom_, so the constants and the descriptor
    // must be installed first.
    rom_.install();

    // What a game start does before the game's entry: the sections, the boot copy.
    game::register_game_sections();
    // The map is set up after the sections are registered and before the first guest routine is
    // called.
    zarn::init_function_map();
    zarn::load_overlays(OverlayBRom::boot_rom, OverlayBRom::boot_vram, OverlayBRom::boot_size);
    zarn::register_boot_resident_overlays(OverlayBRom::boot_rom, OverlayBRom::boot_vram, OverlayBRom::boot_size);
    EXPECT_TRUE(zarn::read_rom(rdram(), OverlayBRom::boot_vram, zarn::pi_rom_base + OverlayBRom::boot_rom,
                               OverlayBRom::boot_size));
    // The boot thread's cartridge handle.
    put_u32(game::rom_dma::cart_handle, call(init_cart_rom_ctx));
    // This comes last because it reads the descriptor from guest memory, where the boot copy has
    // just put it.
    load_overlay();
}

// Sections, function map and ROM image belong to the runtime and outlive this object, so they are
// emptied here for whatever runs next in the process.
OverlayBWorld::~OverlayBWorld() {
    zarn::register_sections(nullptr, 0, 0);
    zarn::init_function_map();
    zarn::set_rom_image({});
}

void OverlayBWorld::load_overlay() {
    // The runtime holds a copy of the image, so data placed since the last install would otherwise
    // be missed. The boot copy is not repeated here: later additions to the main segment do not
    // arrive this way.
    rom_.install();
    // The game thread passes the descriptor's nine words as nine arguments.
    const std::array<u32, 9> d = overlay_descriptor();
    call(func_80000744, {d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8]});
}

// Reads guest memory, not the cartridge, so it reflects a change a test made to the descriptor
// after the boot.
std::array<u32, 9> OverlayBWorld::overlay_descriptor() const {
    const u32 d = game::overlay_loop::descriptor(4);
    std::array<u32, 9> words{};
    for (u32 n = 0; n < words.size(); n++) {
        words[n] = u32_at(d + 4 * n);
    }
    return words;
}

u32 OverlayBWorld::actor(u32 i) {
    return game::actor_record::at(i);
}

// Position and base position get the same point, so the actor starts with no offset between them.
// Other fields keep what they held.
u32 OverlayBWorld::put_actor(u32 i, float x, float z, s32 facing) {
    const u32 a = actor(i);
    put_u8(a + game::actor_record::index, static_cast<u8>(i));
    put_u16(a + game::actor_record::pad_index, static_cast<u16>(i));
    put_point(a + game::actor_record::position, x, 0.0f, z);
    put_point(a + game::actor_record::base_position, x, 0.0f, z);
    put_u32(a + game::actor_record::facing, static_cast<u32>(facing));
    return a;
}

// The index is still written, so the record stays identifiable; the pad value alone marks the
// actor as out of play.
void OverlayBWorld::leave_out(u32 i) {
    put_u8(actor(i) + game::actor_record::index, static_cast<u8>(i));
    put_u16(actor(i) + game::actor_record::pad_index, static_cast<u16>(game::actor_record::no_pad));
}

void OverlayBWorld::put_point(u32 address, float x, float y, float z) {
    put_f32(address, x);
    put_f32(address + 4, y);
    put_f32(address + 8, z);
}

float OverlayBWorld::call_f(zarn::GuestFunction* func, float f12, float f14, std::initializer_list<u32> args) {
    // The float registers are loaded before the call, and f0 is read straight after it, before
    // another guest call can overwrite it.
    guest::set_f32(ctx(), 12, f12);
    guest::set_f32(ctx(), 14, f14);
    call(func, args);
    return f0();
}

void place_walls(RomSegment data) {
    namespace wall = game::wall_constraint;
    for (u32 k = 0; k < 17; k++) {
        const float f = static_cast<float>(k);
        // The near band keeps a rectangle of its own instead of the pattern. For the others the
        // bounds shift with k, so kind 5 gets 205, 215, -225 and -235, and reading the wrong row
        // shows in the result.
        if (k == wall::kind_near_band) {
            data.put_f32s(wall::wall_rectangles + 16 * k, {216.0f, 5.0f, 150.0f, -246.0f});
        } else {
            data.put_f32s(wall::wall_rectangles + 16 * k, {200.0f + f, 210.0f + f, -(220.0f + f), -(230.0f + f)});
        }
    }
    // Masks are words, so kind 3 lies at offset 12 and kind 6 at 24; the entries of other kinds
    // are not touched.
    for (u32 k = 3; k < 7; k++) {
        data.put_u32(wall::wall_masks + 4 * k, 0x0200);
    }
    data.put_f32s(wall::region_reference_point, {0.0f, 0.0f, 0.0f});
    // The two widening terms differ in size as well as sign, so swapping them changes the result.
    data.put_f64(wall::widen_lower, -3.0);
    data.put_f64(wall::widen_upper, 5.0);
    data.put_f64(wall::half_extent_factor, 0.5);
    data.put_f64(wall::far_side_z, 150.0);
    data.put_f64(wall::near_band_low_x, -40.0);
    data.put_f64(wall::near_band_high_x, 40.0);
    data.put_f64(wall::height_low_limit, 10.0);
    data.put_f64(wall::height_high_limit, 120.0);
}

} // namespace overlay_b_test
