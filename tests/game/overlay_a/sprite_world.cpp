/*
 * Sets up guest memory so that the sprite pool and item object code can run on known constants,
 * and offers tests typed access to sprites and matrices. The constructor writes the constants, an
 * empty draw-node pool and the camera, and leaves the sprite records themselves to put_sprite and
 * free_all. Three overlay routines are wrapped at the link: each call is noted in one static Calls
 * object and then runs as usual. That object is shared by the process, so both the constructor and
 * the destructor reset it.
 */
#include "sprite_world.hpp"

#include "../sdk/sdk_fixture.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/sdk/matrix.hpp"
#include "game/overlay_a/images/sprite_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <numbers>
#include <ostream>

namespace sprite_test {

namespace sprites = game::sprites;
namespace field = game::sprite_record;

namespace {

// The scene code's draw-node pool, clear of the overlay world's fixtures.
constexpr u32 node_pool = 0x80900000;
// Lies 0x40000 bytes above the start of the node pool, so a matrix built for comparison stays
// clear of nodes near the pool's start.
constexpr u32 scratch_matrix = 0x80940000;

// Reinterprets the bits rather than converting the number: 0x3FC00000 becomes 1.5.
float f32_of(u32 bits) {
    return std::bit_cast<float>(bits);
}

} // namespace

Calls& calls() {
    static Calls c;
    return c;
}

void PrintTo(const SpriteState& s, std::ostream* out) {
    *out << "{age " << s.age << ", speed " << s.vertical_speed << ", size " << s.size << ", step " << s.age_step
         << ", life " << s.lifetime << ", spread " << s.spread << ", origin " << s.origin_x << "," << s.origin_z
         << ", height " << s.height << ", heading " << s.heading << ", growth " << s.growth << "}";
}

SpriteWorld::SpriteWorld() {
    calls() = Calls{};
    sdk_test::place_smooth_trig(*this);
    // The matrix code's factor is a float and the sprite code's degree_factor below is a double,
    // so the two are placed separately; both turn degrees into radians.
    put_f32(game::sdk::rotate_angle_scale, static_cast<float>(std::numbers::pi / 180.0));
    put_u32(game::graphics::draw_node_pool, node_pool);
    put_u16(game::graphics::node_count, 0);
    put_u16(game::graphics::object_count, 0);
    put_f64(sprites::degree_factor, std::numbers::pi / 180.0);
    put_f64(sprites::quad_radius, radius);
    put_f64(sprites::fade_in_end, fade_in_end);
    put_f64(sprites::fade_in_base, fade_in_base);
    put_f64(sprites::fade_out_start, fade_out_start);
    put_f64(sprites::fade_out_top, fade_out_top);
    put_f64(sprites::fade_factor, fade_factor);
    put_f64(sprites::spin_factor, spin_factor);
    put_f64(sprites::growth_span, growth_span);
    put_f64(sprites::growth_base, growth_base);
    put_f64(sprites::size_scale, size_scale);
    put_f32(sprites::sprite_scale, sprite_scale);
    put_halves(sprites::screen_tint, {128, 128, 128});
    // The camera vector the view accessor reports, and a background set
    // without particles.
    for (u32 i = 0; i < 6; i++) {
        put_f32(game::screen_layouts::camera_vector + 4 * i, camera[i]);
    }
    // Set record 0 is made the current one, and its particle period is then zeroed through the
    // same address.
    put_u32(game::scene_models::current_descriptor, game::background_scene::set_record(0));
    put_u16(game::background_scene::set_record(0) + game::background_set::particle_period, 0);
    put_u32(game::item_objects::record_count, 0);
    // The vertex template: every halfword different.
    for (u32 i = 0; i < 32; i++) {
        // The values run from 0x1100 to 0x115D in steps of 3, so a halfword copied from the wrong
        // offset shows up in a comparison.
        put_u16(sprites::vertex_template + 2 * i, static_cast<u16>(0x1100 + 3 * i));
    }
}

SpriteWorld::~SpriteWorld() {
    calls() = Calls{};
}

SpriteState SpriteWorld::sprite(u32 i) const {
    const u32 r = sprites::record(i);
    // Halfwords are read as signed, so the 0xFFFF that free_all writes comes back as age -1.
    const auto h = [&](u32 f) { return static_cast<s16>(u16_at(r + f)); };
    // The initialisers follow the member order of SpriteState. Ten of them are s16, so the
    // compiler would not notice two that were swapped.
    return {h(field::age),      h(field::vertical_speed), h(field::size_factor),    h(field::age_step),
            h(field::lifetime), h(field::spread),         h(field::origin_x),       h(field::origin_z),
            h(field::height),   h(field::heading),        f32_at(r + field::growth)};
}

// Only these eleven fields are written; the other bytes of the record keep what they held, also
// when the same sprite is put again.
void SpriteWorld::put_sprite(u32 i, const SpriteState& s) {
    const u32 r = sprites::record(i);
    const auto h = [&](u32 f, s16 v) { put_u16(r + f, static_cast<u16>(v)); };
    h(field::age, s.age);
    h(field::vertical_speed, s.vertical_speed);
    h(field::size_factor, s.size);
    h(field::age_step, s.age_step);
    h(field::lifetime, s.lifetime);
    h(field::spread, s.spread);
    h(field::origin_x, s.origin_x);
    h(field::origin_z, s.origin_z);
    h(field::height, s.height);
    h(field::heading, s.heading);
    put_f32(r + field::growth, s.growth);
}

void SpriteWorld::free_all() {
    for (u32 i = 0; i < sprites::pool_count; i++) {
        // The age alone marks a sprite as free, so its other fields keep their old values.
        put_u16(sprites::record(i) + field::age, 0xFFFF);
    }
}

// Row r, column c, both counted from 0, is element 4 * r + c: row 3, column 1 is element 13, at
// address + 52.
std::array<float, 16> SpriteWorld::matrix_at(u32 address) const {
    std::array<float, 16> m{};
    for (u32 i = 0; i < 16; i++) {
        m[i] = f32_at(address + 4 * i);
    }
    return m;
}

std::array<float, 16> SpriteWorld::built_matrix(float ax, float ay, float az, float scale, float tx, float ty,
                                                float tz) {
    const auto b = [](float v) { return std::bit_cast<u32>(v); };
    call(func_80030EC0, {scratch_matrix, b(ax), b(ay), b(az), b(scale), b(tx), b(ty), b(tz)});
    return matrix_at(scratch_matrix);
}

} // namespace sprite_test

// ---- Overlay A's background and camera work: calls recorded at the link, then run ----

using namespace sprite_test;

// The record expression runs before the real routine, while the argument registers still hold the
// caller's values. Its commas must stay inside parentheses, as those of push_back do, or the
// preprocessor would split it into more arguments.
#define SPRITE_RECORDING_WRAP(mangled, record)                                  \
    extern "C" void __real_##mangled(std::uint8_t*, guest_context*);            \
    extern "C" void __wrap_##mangled(std::uint8_t* rdram, guest_context* ctx) { \
        record;                                                                 \
        __real_##mangled(rdram, ctx);                                           \
    }

// The first two floats arrive in f12 and f14 and the third in the integer register a2, so that one
// is read as a word and reinterpreted.
SPRITE_RECORDING_WRAP(_Z13func_800E98E4PhP13guest_context,
                      calls().item_billboards.push_back({guest::reg_f32(ctx, 12), guest::reg_f32(ctx, 14),
                                                         f32_of(guest::reg_u32(ctx, guest::a2))}))
SPRITE_RECORDING_WRAP(_Z13func_800E9F6CPhP13guest_context,
                      calls().spawner_steps.push_back(guest::reg_u32(ctx, guest::a0)))
SPRITE_RECORDING_WRAP(_Z13func_800EAC5CPhP13guest_context,
                      calls().flashes.push_back({guest::reg_s32(ctx, guest::a0), guest::reg_s32(ctx, guest::a1),
                                                 guest::reg_s32(ctx, guest::a2)}))
