/*
 * Checks a pool of 64 sprites through set-up, the per-frame step, the billboard pass and the
 * reset. The set-up links the sprites and three further nodes under a parent and gives each sprite
 * two display lists, one per frame parity. A step ages and moves live sprites and, unless told to
 * update only, writes the colour and matrix for drawing. The billboard pass comes after it,
 * because it shows sprites by their age and builds world matrices from the local ones. An age of
 * -1 marks a free slot.
 */
#include "../sprite_world.hpp"

#include "game/kernel/draw_node.hpp"
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/images/sprite_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace sprite_test;
namespace sprites = game::sprites;
namespace field = game::sprite_record;
namespace object = game::scene_object;
namespace node = game::draw_node;

// The four quads are shared by the sprites, each 64 bytes or four vertices of 16. Bit 1 of a
// sprite's index picks the pair Q0, Q1 or Q2, Q3, and the parity picks one of the pair.
constexpr u32 q0 = 0x80117CF8, q1 = 0x80117D38, q2 = 0x80117D78, q3 = 0x80117DB8;

struct Corner {
    s32 x, y;
    bool operator==(const Corner&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Corner.
void PrintTo(const Corner& c, std::ostream* out) {
    *out << "(" << c.x << ", " << c.y << ")";
}

class Sprites : public ::testing::Test {
protected:
    // The set-up runs before each test, so a test starts with 64 free, hidden sprites.
    Sprites() { w.call(func_800E5EA0, {parent_node, 0xDEADBEEF}); }

    // Vertices 0, 1, 2, 3 of a quad.
    std::vector<Corner> corners(u32 quad) const {
        std::vector<Corner> all;
        for (u32 v = 0; v < 4; v++) {
            all.push_back({static_cast<s16>(w.u16_at(quad + 16 * v)), static_cast<s16>(w.u16_at(quad + 16 * v + 2))});
        }
        return all;
    }
    Command command(u32 address) const { return {w.u32_at(address), w.u32_at(address + 4)}; }
    void step(u32 parity, u32 update_only = 0) { w.call(func_800E64E8, {parity, 0xDEADBEEF, update_only}); }
    void billboard() { w.call(func_800E68F8); }
    bool hidden(u32 i) const { return (w.u8_at(sprites::record(i) + object::draw_class) & 0x80) != 0; }
    u32 colour_of(s16 r, s16 g, s16 b, float growth) {
        w.put_halves(sprites::screen_tint, {static_cast<u16>(r), static_cast<u16>(g), static_cast<u16>(b)});
        w.put_f32(sprites::record(5) + field::growth, growth);
        // The colour command is the second in a list, 8 bytes in; its first word is the opcode and
        // its second the colour.
        const u32 command = sprites::record(5) + field::list_a + 8;
        w.call(func_800E63E4, {command, sprites::record(5)});
        EXPECT_EQ(w.u32_at(command), 0xFA000000u);
        return w.u32_at(command + 4);
    }
    // A live sprite with the fields the steps below start from.
    SpriteState live(s16 age, s16 heading) const { return {age, 32, 128, 48, 800, 48, 300, -200, 600, heading, 0.5f}; }

    SpriteWorld w;
};

TEST_F(Sprites, TheSetUpChainsSixtySevenNodesUnderTheParent) {
    std::vector<u32> chain;
    // The bound of 100 ends the walk if the links form a loop, so that the size check fails
    // instead of the test hanging.
    for (u32 n = sprites::pool; n != 0 && chain.size() < 100; n = w.u32_at(n + object::next_sibling)) {
        chain.push_back(n);
    }
    ASSERT_EQ(chain.size(), 67u);
    for (u32 i = 0; i < 64; i++) {
        // 64 records of 376 bytes end at 0x80117260, exactly where the three further nodes begin,
        // 220 bytes apart.
        EXPECT_EQ(chain[i], 0x80111460u + 376 * i);
    }
    EXPECT_EQ(chain[64], 0x80117260u);
    EXPECT_EQ(chain[65], 0x80117260u + 220);
    EXPECT_EQ(chain[66], 0x80117260u + 440);
    EXPECT_EQ(w.u16_at(game::graphics::object_count), 67u) << "every node's render node is in the object table";

    const float keys[3] = {32767.0f, -32767.0f, 32767.0f};
    const u8 kinds[3] = {0, 0, 6};
    for (u32 i = 0; i < 67; i++) {
        const u32 n = chain[i];
        EXPECT_EQ(w.u32_at(n + object::parent), parent_node) << i;
        EXPECT_EQ(w.u32_at(n + object::vertices), 0x80100470u) << i;
        EXPECT_EQ(w.u32_at(n + object::display_list), 0x80100700u) << i;
        const u32 render = w.u32_at(n + object::first_node);
        ASSERT_NE(render, 0u) << i;
        EXPECT_EQ(w.u32_at(render + node::object), n) << i;
        EXPECT_EQ(w.f32_at(render + node::depth_bias), i < 64 ? -256.0f : keys[i - 64]) << i;
        EXPECT_EQ(w.u8_at(n + object::draw_class), i < 64 ? 0x86 : kinds[i - 64]) << i << ": sprites start hidden";
    }
}

TEST_F(Sprites, EachSpriteHasTwoListsWhoseQuadFollowsBitOneOfItsIndex) {
    for (u32 i = 0; i < 64; i++) {
        const u32 r = sprites::record(i);
        // Indexes 0, 1, 4 and 5 use Q0 and Q1, while 2, 3, 6 and 7 use Q2 and Q3, and so on.
        const bool second = (i & 2) != 0;
        const u32 quads[2] = {second ? q2 : q0, second ? q3 : q1};
        for (u32 list = 0; list < 2; list++) {
            const u32 l = r + 0xE0 + 0x40 * list;
            // A list syncs, sets the colour, loads the four vertices of its quad, calls a shared
            // list and ends. The colour is 0 until a drawn step fills it in.
            const std::vector<Command> expected = {
                {0xE7000000, 0}, {0xFA000000, 0}, {0x01004008, quads[list]}, {0xDE000000, 0x001007C0}, {0xDF000000, 0}};
            EXPECT_EQ(w.commands_at(l, 5), expected) << "sprite " << i << " list " << list;
        }
        EXPECT_EQ(w.sprite(i).age, -1) << i;
        EXPECT_EQ(w.sprite(i).height, 0) << i;
        EXPECT_EQ(w.sprite(i).vertical_speed, 0) << i;
        EXPECT_EQ(w.sprite(i).age_step, 0) << i;
    }
    for (u32 q : {q0, q1, q2, q3}) {
        EXPECT_EQ(w.bytes_at(q, 64), w.bytes_at(sprites::vertex_template, 64)) << std::hex << q;
    }
}

// At angle a, vertex 0 sits at (40 sin a, 40 cos a) and vertex 1 at (40 cos a, -40 sin a);
// vertices 3 and 2 are their opposites. At 45 degrees, 40 x 0.7071 = 28.28 truncates to 28.
TEST_F(Sprites, AQuadTurnsItsFourCornersOnTheRadius) {
    struct Case {
        s32 angle;
        std::vector<Corner> expected; // vertices 0, 1, 2, 3
    };
    const Case cases[] = {
        // The tiny sines and cosines of the right angles truncate to 0.
        {0, {{0, 40}, {40, 0}, {-40, 0}, {0, -40}}},
        {90, {{40, 0}, {0, -40}, {0, 40}, {-40, 0}}},
        {45, {{28, 28}, {28, -28}, {-28, 28}, {-28, -28}}},
        {-90, {{-40, 0}, {0, 40}, {0, -40}, {40, 0}}},
    };
    for (const Case& k : cases) {
        w.call(func_800E6178, {q0, static_cast<u32>(k.angle)});
        EXPECT_EQ(corners(q0), k.expected) << k.angle;
    }
    for (u32 v = 0; v < 4; v++) {
        EXPECT_EQ(w.bytes_at(q0 + 16 * v + 4, 12), w.bytes_at(sprites::vertex_template + 16 * v + 4, 12))
            << "only x and y change, vertex " << v;
    }
}

// Each channel is the tint plus 128, held at 255: -100 gives 28 = 0x1C and 5 gives 133 = 0x85.
// Alpha is 196 = 0xC4 unless growth lies below 0.25 or above 1.5, where a fade takes over. The
// fade is not clamped, so -212 leaves its low byte, 256 - 212 = 44 = 0x2C.
TEST_F(Sprites, TheColourIsTheTintBrightenedAndTheGrowthFade) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        s16 r, g, b;
        float growth;
        u32 expected;
    };
    const Case cases[] = {
        {128, 127, 0, 1.0f, 0xFFFF80C4},     // 128 and 127 give 255, 0 gives 128; plain alpha 196
        {200, -100, 5, 1.5f, 0xFF1C85C4},    // growth equal to C_out: still 196
        {128, 128, 128, nan, 0xFFFFFFC4},    // ordered compares: NaN takes neither fade
        {128, 128, 128, 0.125f, 0xFFFFFF0C}, // fade in: 200 x (0.125 - 0.0625) = 12
        {128, 128, 128, 2.0f, 0xFFFFFF32},   // fade out: 200 x (0.75 - 0.5) = 50
        {128, 128, 128, -1.0f, 0xFFFFFF2C},  // 200 x -1.0625 = -212, its low byte
        {128, 128, 128, 0.25f, 0xFFFFFFC4},  // growth equal to C_in is no fade in
    };
    for (const Case& k : cases) {
        EXPECT_EQ(colour_of(k.r, k.g, k.b, k.growth), k.expected) << k.r << " " << k.g << " " << k.b << " " << k.growth;
    }
}

// The speed drops by 1 before it moves the sprite, so the height gains 31 / 2 = 15 and not 16.
// Growth is worked out from the new age and comes to 0.745.
TEST_F(Sprites, AStepAgesFallsAndGrowsALiveSprite) {
    w.put_sprite(3, live(100, 0x800));
    step(0);
    // Age 148 of 800: growth 0.375 + 2 x 148 / 800; speed 31; height 600 + 15.
    const SpriteState expected = {
        148, 31, 128, 48, 800, 48, 300, -200, 615, 0x800, static_cast<float>(0.375 + 2.0 * 148 / 800)};
    EXPECT_EQ(w.sprite(3), expected);
    EXPECT_EQ(w.sprite(4).age, -1) << "free sprites stay free";
}

// The floor is applied after the fall. Speed -9 becomes -10 and takes the height from 0 to -5;
// heading 0x800 then lifts it to 35, the truncated 35.76, while 0x801 lets it through. Height 36
// already lies above the floor and stays.
TEST_F(Sprites, TheFloorLiftsALowSpriteUnlessItsHeadingHasBitZero) {
    struct Case {
        s16 heading, height, speed;
        s16 expected_height;
    };
    const Case cases[] = {
        // growth 0.375 + 2 x 148 / 800 = 0.745; x 48 = 35.76
        {0x800, 0, -9, 35},
        {0x801, 0, -9, -5},
        {0x800, 36, 1, 36},
        {0, -40, 1, 35},
    };
    for (const Case& k : cases) {
        SpriteState s = live(100, k.heading);
        s.height = k.height;
        s.vertical_speed = k.speed;
        w.put_sprite(0, s);
        step(0, 1);
        EXPECT_EQ(w.sprite(0).height, k.expected_height) << k.heading << " " << k.height;
    }
}

TEST_F(Sprites, ASpriteWithoutAgeStepNeverAgesOrDies) {
    SpriteState s = live(799, 0x800);
    // Age 799 is one short of the lifetime of 800, so even a single unit of ageing would free the
    // sprite.
    s.age_step = 0;
    w.put_sprite(0, s);
    for (int i = 0; i < 50; i++) {
        step(static_cast<u32>(i & 1));
    }
    EXPECT_EQ(w.sprite(0).age, 799);
}

TEST_F(Sprites, ReachingTheLifetimeFreesTheSprite) {
    struct Case {
        s16 age, step, lifetime;
        bool freed;
    };
    // The age is compared after the step is added, and reaching the lifetime is enough: 752 + 48 =
    // 800 frees, 751 + 48 = 799 does not. A lifetime of 0 frees the sprite even with a step of 0.
    const Case cases[] = {{752, 48, 800, true},
                          {751, 48, 800, false},
                          {900, 48, 800, true},
                          {0, 0, 0, true},
                          {32767, 1, 100, false}}; // the age wraps to -32768, below the lifetime
    for (const Case& k : cases) {
        SpriteState s = live(k.age, 0x800);
        s.age_step = k.step;
        s.lifetime = k.lifetime;
        w.put_sprite(0, s);
        step(0);
        const SpriteState after = w.sprite(0);
        if (k.freed) {
            EXPECT_EQ(after.age, -1) << k.age;
            EXPECT_EQ(after.growth, 0.0f) << k.age;
            // The age check comes before the movement, so the speed stays at 32 instead of falling
            // to 31.
            EXPECT_EQ(after.vertical_speed, 32) << k.age << ": a freed sprite does not move";
        } else {
            EXPECT_EQ(after.age, static_cast<s16>(k.age + k.step)) << k.age;
        }
    }
}

TEST_F(Sprites, ADrawnStepSelectsItsParityListAndPlacesTheSprite) {
    // Adding 128 to the tint gives 0x80, 0xBC and, held at 255, 0xFF.
    w.put_halves(sprites::screen_tint, {0, 60, 200});
    const u32 r = sprites::record(2);
    // The order of the passes matters: in the first the other list still has the 0 of the set-up,
    // in the second it has the colour written by the first pass.
    for (u32 parity : {0u, 1u}) {
        w.put_sprite(2, live(100, 0x800));
        step(parity);
        const u32 list = r + 0xE0 + 0x40 * parity;
        EXPECT_EQ(w.u32_at(r + object::display_list), list);
        EXPECT_EQ(command(list + 8), (Command{0xFA000000, 0x80BCFFC4})) << "the colour of growth 0.745";
        EXPECT_EQ(command(r + 0xE0 + 0x40 * (1 - parity) + 8), (Command{0xFA000000, parity == 0 ? 0u : 0x80BCFFC4u}))
            << "the other list keeps its colour";
        // Heading 0x800 stays at the origin; y is the height in sixths.
        EXPECT_EQ(w.matrix_at(r + object::local_matrix), w.built_matrix(0, 0, 0, 1, 300, 102, -200));
    }
}

TEST_F(Sprites, AHeadingMovesTheSpriteOutwardOverItsLife) {
    const u32 r = sprites::record(0);
    // Age 148 of 800 with spread 48: d = 8, travel 4 x 8 = 32.
    struct Case {
        s16 heading;
        float x, z;
    };
    // The spread gives 48 x 148 / 800 = 8.88, truncated to 8, and the sprite travels 32 from x
    // 300, z -200. Heading 0 points along +z, 512 along +x and 1024 along -z, a quarter turn per
    // 512.
    const Case cases[] = {{0, 300, -168}, {1024, 300, -232}, {512, 332, -200}};
    for (const Case& k : cases) {
        w.put_sprite(0, live(100, k.heading));
        step(0);
        const std::array<float, 16> m = w.matrix_at(r + object::local_matrix);
        // The division by 6 is done in whole numbers before the conversion, so 615 gives 102 and
        // not 102.5.
        const float height = static_cast<float>(w.sprite(0).height / 6);
        EXPECT_NEAR(m[12], k.x, 1e-3) << k.heading;
        EXPECT_FLOAT_EQ(m[13], height) << k.heading;
        EXPECT_NEAR(m[14], k.z, 1e-3) << k.heading;
        EXPECT_EQ(m, w.built_matrix(0, 0, 0, 1, m[12], m[13], m[14])) << "a pure translation";
    }
}

TEST_F(Sprites, UpdateOnlyAdvancesTheStateButLeavesListsColoursAndMatrices) {
    const u32 r = sprites::record(1);
    w.put_sprite(1, live(100, 0));
    // The planted colour word makes an overwrite visible when the list bytes are compared after
    // the step.
    w.put_u32(r + 0xE8 + 4, 0x11223344);
    const auto lists = w.bytes_at(r + 0xE0, 0x80);
    const auto matrix = w.matrix_at(r + object::local_matrix);
    step(0, 1);
    EXPECT_EQ(w.sprite(1).age, 148);
    EXPECT_EQ(w.sprite(1).height, 615);
    EXPECT_EQ(w.sprite(1).growth, static_cast<float>(0.375 + 2.0 * 148 / 800));
    EXPECT_EQ(w.bytes_at(r + 0xE0, 0x80), lists);
    EXPECT_EQ(w.u32_at(r + object::display_list), 0x80100700u);
    EXPECT_EQ(w.matrix_at(r + object::local_matrix), matrix);
}

// The counter goes up before the angle is worked out, hence the starting values 255 and 1279. Q0
// and Q1 turn forward by the angle and Q2 and Q3 back by it; the two quads of the other parity are
// left as they were.
TEST_F(Sprites, TheStepTurnsTheQuadsOfItsParity) {
    // Count 256: 256 x 360 / 1024 = 90 degrees forward, 90 back.
    w.put_u32(sprites::step_counter, 255);
    const auto odd = w.bytes_at(q1, 64);
    const auto odd_back = w.bytes_at(q3, 64);
    step(0);
    EXPECT_EQ(w.u32_at(sprites::step_counter), 256u);
    EXPECT_EQ(corners(q0), (std::vector<Corner>{{40, 0}, {0, -40}, {0, 40}, {-40, 0}}));
    EXPECT_EQ(corners(q2), (std::vector<Corner>{{-40, 0}, {0, 40}, {0, -40}, {40, 0}}));
    EXPECT_EQ(w.bytes_at(q1, 64), odd);
    EXPECT_EQ(w.bytes_at(q3, 64), odd_back);
    // Count 1280 keeps 256 of its low ten bits; parity 1 turns Q1 and Q3.
    w.put_u32(sprites::step_counter, 1279);
    step(1);
    EXPECT_EQ(corners(q1), (std::vector<Corner>{{40, 0}, {0, -40}, {0, 40}, {-40, 0}}));
    EXPECT_EQ(corners(q3), (std::vector<Corner>{{-40, 0}, {0, 40}, {0, -40}, {40, 0}}));
}

TEST_F(Sprites, TheBillboardShowsSpritesOlderThanZeroFacingTheCamera) {
    w.put_sprite(0, live(0, 0x800)); // spawned this frame
    w.put_sprite(1, live(100, 0x800));
    w.put_u8(sprites::record(2) + object::draw_class, 6); // free but shown
    // The step takes sprite 0 from age 0 to 48, so it counts as older than zero. Sprite 7 is
    // written afterwards and reaches the billboard pass still at age 0.
    step(0);
    w.put_sprite(7, live(0, 0x800)); // spawned after the step
    billboard();
    EXPECT_FALSE(hidden(0));
    EXPECT_FALSE(hidden(1));
    EXPECT_TRUE(hidden(2));
    EXPECT_TRUE(hidden(7)) << "a sprite spawned at age 0 stays hidden that frame";
    EXPECT_EQ(w.u8_at(sprites::record(1) + object::draw_class), 6) << "only the hidden bit changes";

    // The world matrix: the parent's world (zero here) times the local translation, then rebuilt.
    const u32 r = sprites::record(1);
    // Growth is read back after the step, because the billboard pass scales by the stepped value.
    const float growth = w.sprite(1).growth;
    // Only growth * 0.5f is a float product; the rest is multiplied as double and rounded once at
    // the end. The matrix comparison is exact, so rounding at other points could make it fail.
    const float scale =
        static_cast<float>(static_cast<double>(growth * 0.5f) * size_scale * 128.0 * static_cast<double>(sprite_scale));
    const std::array<float, 16> world = w.matrix_at(r + object::world_matrix);
    // The translation is taken from the matrix under test, so this checks rotation and scale; the
    // next test checks the translation.
    EXPECT_EQ(world, w.built_matrix(10, 20, 30, scale, world[12], world[13], world[14]));
    // Two sprites are shown, yet a single recorded call supplies the angles for both.
    ASSERT_EQ(calls().item_billboards.size(), 1u);
    EXPECT_EQ(calls().item_billboards[0], (std::array<float, 3>{10.0f, 20.0f, 30.0f}));
}

// Without a parent the local translation passes straight through: x 300, z -200 and 615 / 6 = 102
// for y.
TEST_F(Sprites, TheBillboardTranslatesByTheWorldMatrixOfTheChain) {
    // A root sprite: its world matrix is its local one.
    w.put_u32(sprites::record(1) + object::parent, 0);
    w.put_sprite(1, live(100, 0x800));
    step(0);
    billboard();
    const std::array<float, 16> world = w.matrix_at(sprites::record(1) + object::world_matrix);
    EXPECT_EQ(world[12], 300.0f);
    EXPECT_EQ(world[13], 102.0f);
    EXPECT_EQ(world[14], -200.0f);
}

TEST_F(Sprites, TheResetEmptiesThePoolAndWarmsItUpOnlyWhenAsked) {
    // Each slot is made live and shown first, so the reset has something to undo in all 64.
    for (u32 i = 0; i < 64; i++) {
        w.put_sprite(i, live(static_cast<s16>(i), 0x800));
        w.put_u8(sprites::record(i) + object::draw_class, 6);
    }
    w.put_u32(game::attract_screens::particle_mode, 0);
    w.call(func_800E6354);
    for (u32 i = 0; i < 64; i++) {
        const SpriteState s = w.sprite(i);
        EXPECT_EQ(s.age, -1);
        EXPECT_EQ(s.growth, 0.0f);
        EXPECT_EQ(s.vertical_speed, 0);
        EXPECT_EQ(s.age_step, 0);
        EXPECT_EQ(s.height, static_cast<s16>(600)) << "the height is left";
        EXPECT_TRUE(hidden(i));
    }
    EXPECT_TRUE(calls().spawner_steps.empty());
    // With the mode at 0 no warm-up steps run, so the counter stays at 0.
    EXPECT_EQ(w.u32_at(sprites::step_counter), 0u);

    // Particles every 200 frames, each living 160 steps of 5.
    w.put_u16(game::background_scene::set_record(0) + game::background_set::particle_period, 200);
    w.put_u32(game::attract_screens::particle_mode, 1);
    const auto matrix = w.matrix_at(sprites::record(0) + object::local_matrix);
    w.call(func_800E6354);
    ASSERT_EQ(calls().spawner_steps.size(), 300u);
    for (u32 s = 0; s < 300; s++) {
        EXPECT_EQ(calls().spawner_steps[s], s);
    }
    EXPECT_EQ(w.u32_at(sprites::step_counter), 300u) << "one step after every spawn";
    // The second particle goes through frames 200 to 299, 100 steps of 5 = 500. The first reached
    // 160 x 5 = 800 in frame 159, so slot 0 was free again by then.
    EXPECT_EQ(w.sprite(0).age, 500) << "spawned again at frame 200, before that frame's step";
    EXPECT_EQ(w.sprite(1).age, -1) << "the first particle was gone before the second came";
    EXPECT_EQ(w.matrix_at(sprites::record(0) + object::local_matrix), matrix) << "the warm-up does no drawing work";
    EXPECT_EQ(w.u32_at(sprites::record(0) + object::display_list), 0x80100700u);
}

} // namespace
