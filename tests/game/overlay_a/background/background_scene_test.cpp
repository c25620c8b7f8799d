/*
 * Checks the background scene against a SceneWorld: its node set-up, the loading and fading of
 * sets, colour levels, value sequences, layer display lists, swinging and triggered layers,
 * particles and draw classes. The fixture writes its own constants, sets and descriptor lists into
 * guest memory and runs the set-up once. Cases about changing sets then write requested_set and
 * step frame(), which moves current_set and the fade; the others call a single guest function and
 * read nodes, records or commands. The heap log in neighbours() is shared between cases, so the
 * fixture resets it first.
 */
#include "../scene_world.hpp"

#include "character_world.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/item_object.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/sprite_record.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/sdk/math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace background_scene_cases {
namespace {

using namespace scene_test;
using Commands = std::vector<Command>;
namespace bg = game::background_scene;
namespace sprites = game::sprites;
namespace part = game::sprite_record;
namespace record = game::item_object;

// Sets take 0x100 bytes each from here, so numbers 0 to 15 fit before the sequences.
constexpr u32 descriptors_at = model_data_at + 0x4000;
constexpr u32 sequences_at = model_data_at + 0x5000;
constexpr u32 objects_at = model_data_at + 0x6000;
constexpr u32 scratch_pointer = data_at + 0xE000;
constexpr u32 scratch = data_at + 0xE100;

// The steps are exact in binary, so the fade values can be compared without a tolerance. The limit
// of 0.8 lies between the third step, 0.75, and the fourth, 1.0.
constexpr double k_in = 0.25;
constexpr double k_max = 0.8;
constexpr double k_out = 0.375;
constexpr double k_m = 1.0 / 64.0;
constexpr double c1 = 0.5;
constexpr double c2 = 0.0245436926; // 2 pi / 256
// Half of c2, that is 2 pi / 512.
constexpr double c3 = 0.0122718463;

// Fields in guest order. With the zero half that put_descriptors() adds, one takes 16 bytes.
struct Descriptor {
    u8 first, count;
    u16 flags, animation;
    s16 x, y, z, base;
};

class BackgroundScene : public ::testing::Test {
protected:
    BackgroundScene() {
        character_test::neighbours() = {};
        w.put_f64(bg::fade_in_step, k_in);
        w.put_f64(bg::fade_in_limit, k_max);
        w.put_f64(bg::fade_out_step, k_out);
        w.put_f64(bg::fade_mode_scale, k_m);
        w.put_f64(bg::spread_scale, c1);
        w.put_f64(bg::ring_angle, c2);
        w.put_f64(bg::fan_angle, c3);
        w.put_halves(bg::swing_amplitudes, {64, 32, 16, 8});
        w.call(func_800E95BC, {root_node, root_parent});
        // The image table's lists, every one its own.
        for (u32 k = 0; k < 48; k++) {
            // Slot k points to 0x80C00000 + 0x100 * k, so the address in a built command tells
            // which mesh was chosen: 0x80C00600 is mesh 6.
            w.put_u32(game::scene_models::mesh_slots + 16 * k + 12, 0x80C00000 + 0x100 * k);
        }
        for (u32 i = 0; i < sprites::pool_count; i++) {
            // An age of -1 marks a free particle, and bit 7 of the byte at 0x18 a hidden one.
            w.put_u16(sprites::record(i) + part::age, 0xFFFF);
            w.put_u8(sprites::record(i) + 0x18, 0x80);
        }
    }

    // Set n: two files of its own and an empty layer list.
    void put_set(u32 n, s16 period = 0) {
        const u32 d = bg::set_record(n);
        // Two file numbers per set, 746 and 747 for set 3, so that no two sets share a file.
        const u16 images = static_cast<u16>(740 + 2 * n);
        w.put_file(images, offset_file({}));
        w.put_file(images + 1, offset_file({patterned(64, static_cast<u8>(n))}));
        w.put_halves(d, {images, static_cast<u16>(images + 1), 0, static_cast<u16>(0x100 + n)});
        w.put_u32(d + 8, 0);
        w.put_u32(d + 12, descriptors_at + 0x100 * n);
        // Sixteen zero bytes form an empty layer list.
        w.fill_bytes(descriptors_at + 0x100 * n, 0, 16);
        // The first half is the particle period, 40 and 12 are the spread and offset in x, 4096 is
        // the scale in 2048ths (2.0), and the last is the root's z offset.
        w.put_halves(d + 0x14, {static_cast<u16>(period), 40, 12, 300, 6, 0, 4096, 100});
    }
    void put_descriptors(u32 address, const std::vector<Descriptor>& list) {
        u32 a = address;
        for (const Descriptor& e : list) {
            w.put_bytes(a, {e.first, e.count});
            w.put_halves(a + 2, {e.flags, e.animation, static_cast<u16>(e.x), static_cast<u16>(e.y),
                                 static_cast<u16>(e.z), static_cast<u16>(e.base), 0});
            a += 16;
        }
        w.fill_bytes(a, 0, 16);
        // The list also becomes the current one, so layer cases can build without loading a set.
        w.put_u32(game::scene_models::current_node_table, address);
    }
    void frame(u32 counter = 0) { w.call(func_800EA554, {root_node, root_parent, counter}); }
    s32 current() const { return static_cast<s32>(w.u32_at(bg::current_set)); }
    float fade() const { return w.f32_at(sprites::sprite_scale); }
    std::array<s16, 3> levels() const {
        return {static_cast<s16>(w.u16_at(sprites::screen_tint)), static_cast<s16>(w.u16_at(sprites::screen_tint + 2)),
                static_cast<s16>(w.u16_at(sprites::screen_tint + 4))};
    }
    Commands tint_commands() {
        // The builder takes the address of a list position and moves that position on, so the
        // distance from scratch divided by 8 is the number of commands. The result holds for the
        // colour levels at the time of the call.
        w.put_u32(scratch_pointer, scratch);
        w.call(func_800E721C, {scratch_pointer, 0});
        return w.commands_at(scratch, (w.u32_at(scratch_pointer) - scratch) / 8);
    }
    // Triggered layer record i: its object's flags and sub-id, kind and timer.
    void put_record(u32 i, u16 flags, u8 sub_id, u16 kind, s16 timer) {
        const u32 r = game::item_objects::records + record::size * i;
        const u32 o = objects_at + 16 * i;
        w.put_halves(o + 4, {static_cast<u16>((flags & 0xFF00) | sub_id)});
        w.put_u32(r + record::description, o);
        w.put_u32(r + record::node, w.node(i));
        w.put_u16(r + record::kind, kind);
        w.put_u16(r + record::frame, static_cast<u16>(timer));
        // The count only grows here, so records can be written in any order.
        w.put_u32(game::item_objects::record_count, std::max(w.u32_at(game::item_objects::record_count), i + 1));
    }
    s16 timer(u32 i) const {
        return static_cast<s16>(w.u16_at(game::item_objects::records + record::size * i + record::frame));
    }
    void trigger(s32 code) { w.call(func_800E9D80, {static_cast<u32>(code)}); }

    SceneWorld w;
};

TEST_F(BackgroundScene, SetUpHangsSixtyFourHiddenNodesAndStartsNeutral) {
    EXPECT_EQ(w.u32_at(root_parent + 4), root_node);
    EXPECT_EQ(w.u32_at(root_node), root_parent);
    EXPECT_EQ(w.u32_at(root_node + 4), first_node);
    EXPECT_EQ(w.u32_at(game::scene_models::nodes), first_node);
    const auto identity = w.built_matrix(0, 0, 0, 1.0f, 0, 0, 0);
    for (u32 k = 0; k < 64; k++) {
        const u32 n = w.node(k);
        EXPECT_EQ(w.u32_at(n), root_node);
        // Nodes lie 220 bytes apart. The check includes node 63, so the chain offers no null link
        // to stop at.
        EXPECT_EQ(w.u32_at(n + 8), n + 220);
        EXPECT_EQ(w.u32_at(n + 0x0C), 0x80100470u);
        EXPECT_EQ(w.u32_at(n + 0x10), 0x80100700u);
        EXPECT_NE(w.u32_at(n + 0x14), 0u);
        // Class 6 with bit 7 set: every node begins hidden.
        EXPECT_EQ(w.u8_at(n + 0x18), 0x86u) << k;
        EXPECT_EQ(w.matrix_at(n + 0x1C), identity);
    }
    const auto& allocations = character_test::neighbours().allocations;
    // Read from the end of the log, since building the world may have allocated before the
    // set-up's three buffers.
    ASSERT_GE(allocations.size(), 3u);
    EXPECT_EQ(allocations[allocations.size() - 3].size, 0x4000u);
    EXPECT_EQ(allocations[allocations.size() - 2].size, 0x2000u);
    EXPECT_EQ(allocations.back().size, 0x4000u);
    EXPECT_EQ(w.u32_at(bg::list_buffer), allocations.back().address);
    EXPECT_EQ(levels(), (std::array<s16, 3>{128, 128, 128}));
    EXPECT_EQ(w.u16_at(bg::glow), 128u);
    EXPECT_EQ(current(), -1);
    EXPECT_EQ(static_cast<s32>(w.u32_at(bg::requested_set)), -1);
    EXPECT_EQ(w.u32_at(bg::alpha), 255u);
    EXPECT_EQ(fade(), 0.0f);

    // Teardown frees the three buffers and a loaded file.
    character_test::neighbours().frees.clear();
    // A plain heap block plays the loaded file; it must be freed fourth, after the buffers.
    w.put_u32(game::scene_models::texture_file, w.call(func_80000898, {64}));
    const u32 file = w.u32_at(game::scene_models::texture_file);
    w.put_u32(game::item_objects::record_count, 5);
    w.call(func_800E9860);
    const auto& frees = character_test::neighbours().frees;
    ASSERT_EQ(frees.size(), 4u);
    EXPECT_EQ(frees[2], allocations[allocations.size() - 2].address);
    EXPECT_EQ(frees[3], file);
    EXPECT_EQ(w.u32_at(game::scene_models::texture_file), 0u);
    EXPECT_EQ(w.u32_at(game::item_objects::record_count), 0u);
}

TEST_F(BackgroundScene, ASetFromNoneLoadsAndFadesInUntilPinned) {
    put_set(3);
    w.put_u32(bg::requested_set, 3);
    // The frame that loads a set leaves the fade at 0; the rise begins with the next one.
    frame();
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(w.u32_at(bg::last_request), 3u);
    EXPECT_NE(w.u32_at(game::scene_models::texture_file), 0u);
    EXPECT_EQ(w.u32_at(game::item_objects::stop_looping), 1u);
    EXPECT_EQ(fade(), 0.0f);
    std::vector<float> fades;
    for (int f = 0; f < 5; f++) {
        frame();
        fades.push_back(fade());
    }
    EXPECT_EQ(fades, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    // The root: scaled by the set's 4096ths of 2048 times the fade, lifted by its z offset.
    EXPECT_EQ(w.matrix_at(root_node + 0x1C), w.built_matrix(0, 0, 0, 2.0f, 0, 0, 100));
    EXPECT_EQ(w.matrix_at(root_parent + 0x1C), w.built_matrix(1.0f, 0, 0, 0.3f, 0, 0, 0));
}

TEST_F(BackgroundScene, AnotherSetFadesTheOldOneOutFreesItThenLoads) {
    put_set(3);
    put_set(5);
    w.put_u32(bg::requested_set, 3);
    // One frame to load, four to reach 1.0 and one to spare.
    for (int f = 0; f < 6; f++) {
        frame();
    }
    ASSERT_EQ(fade(), 1.0f);
    const u32 old_file = w.u32_at(game::scene_models::texture_file);
    w.put_u32(game::menu_commands::scroll, 77);
    w.put_u32(bg::requested_set, 5);
    frame();
    // -2 means that the old set is fading out. This first frame leaves the level alone; then 0.375
    // comes off each time, 1.0, 0.625, 0.25, and the last step stops at 0 instead of going below.
    // Only then does the current set become -1.
    EXPECT_EQ(current(), -2);
    EXPECT_EQ(w.u32_at(game::menu_commands::scroll), 0u);
    EXPECT_EQ(fade(), 1.0f);
    frame();
    EXPECT_EQ(fade(), 0.625f);
    frame();
    EXPECT_EQ(fade(), 0.25f);
    EXPECT_EQ(current(), -2);
    frame();
    EXPECT_EQ(fade(), 0.0f);
    EXPECT_EQ(current(), -1);
    // Emptied just before the loading frame, so finding the old file in the log shows that it was
    // freed in that frame and not during the fade.
    character_test::neighbours().frees.clear();
    frame();
    EXPECT_EQ(current(), 5);
    const auto& frees = character_test::neighbours().frees;
    EXPECT_NE(std::find(frees.begin(), frees.end(), old_file), frees.end());
    EXPECT_EQ(w.u32_at(game::scene_models::current_descriptor), bg::set_record(5));
}

TEST_F(BackgroundScene, AModeCutsTheFadeAndKeepsTheFilesUntilTheNextSet) {
    put_set(3);
    w.put_u32(bg::requested_set, 3);
    for (int f = 0; f < 3; f++) {
        frame();
    }
    const u32 file = w.u32_at(game::scene_models::texture_file);
    // With a mode set there is no gradual fade: the set leaves from a level of 0.5 within one
    // frame.
    w.put_u32(bg::fade_mode, 0x10);
    w.put_u32(bg::requested_set, 0xFFFFFFFF);
    frame();
    EXPECT_EQ(current(), -1);
    EXPECT_EQ(fade(), 0.0f);
    frame();
    frame();
    EXPECT_EQ(w.u32_at(game::scene_models::texture_file), file) << "nothing is released while R and C are both -1";
    // The next set appears at a level proportional to the mode; a negative mode at once.
    w.put_u32(bg::requested_set, 3);
    frame();
    EXPECT_EQ(current(), 3);
    // 16 / 64 gives 0.25, below the full level that a negative mode sets at once.
    EXPECT_EQ(fade(), static_cast<float>(k_m * 16));
    w.put_u32(bg::fade_mode, 0xFFFFFFFF);
    w.put_u32(bg::requested_set, 4);
    put_set(4);
    // Two frames leave room for set 3 to go and set 4 to load.
    frame();
    frame();
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(fade(), 1.0f);
}

TEST_F(BackgroundScene, ALoaderWithoutRoomIsAskedAgainEveryFrame) {
    put_set(3);
    auto& heap = character_test::neighbours();
    // Every request from now on fails. Failed requests are logged too, which is how the loop can
    // see that the loader tried again. Setting -1 afterwards lifts the failure.
    heap.fail_allocations_from = static_cast<int>(heap.allocations.size());
    w.put_u32(bg::requested_set, 3);
    for (int f = 0; f < 3; f++) {
        const std::size_t before = heap.allocations.size();
        frame();
        EXPECT_EQ(current(), -1) << f;
        EXPECT_GT(heap.allocations.size(), before) << "the loader asked the heap on frame " << f;
    }
    heap.fail_allocations_from = -1;
    frame();
    EXPECT_EQ(current(), 3);
}

TEST_F(BackgroundScene, ColourLevelsMoveAndClamp) {
    w.put_halves(sprites::screen_tint, {0, 0, 0});
    // Eight steps of 16 would make 128, but a positive goal is met one short: 128 ends at 127, and
    // the goal 10 further down at 9. The goals -16 and 0 are reached in one call even with step 1,
    // giving 16 and 0.
    for (int i = 0; i < 8; i++) {
        w.call(func_800EAC24, {128, 128, 128, 16});
    }
    EXPECT_EQ(levels(), (std::array<s16, 3>{127, 127, 127}));
    w.call(func_800EAC24, {128, 128, 128, 16});
    EXPECT_EQ(levels(), (std::array<s16, 3>{127, 127, 127}));
    w.call(func_800EAC24, {static_cast<u32>(-16), static_cast<u32>(-16), 0, 1});
    EXPECT_EQ(levels(), (std::array<s16, 3>{16, 16, 0}));
    w.call(func_800EAC24, {10, 10, 10, 100});
    EXPECT_EQ(levels(), (std::array<s16, 3>{9, 9, 9})) << "a step past the goal stops at it";

    w.put_halves(sprites::screen_tint, {128, 128, 128});
    w.call(func_800EAC5C, {300, static_cast<u32>(-300), 0});
    // The amounts are added to the present levels and held within 0 to 255: 128 + 300 becomes 255,
    // 128 - 300 becomes 0.
    EXPECT_EQ(levels(), (std::array<s16, 3>{255, 0, 128}));

    w.call(func_800EACCC, {0, 5});
    EXPECT_EQ(levels(), (std::array<s16, 3>{0, 0, 0}));
    w.call(func_800EACCC, {1, 0});
    EXPECT_EQ(levels(), (std::array<s16, 3>{128, 128, 128}));
    w.put_halves(sprites::screen_tint, {100, 140, 127});
    w.call(func_800EACCC, {1, 10});
    // Each level moves 10 towards neutral from its own side. 127 stays, as a rising level stops
    // one short of 128.
    EXPECT_EQ(levels(), (std::array<s16, 3>{110, 130, 127}));
}

TEST_F(BackgroundScene, TheGlowAndTheSequenceFollowTheFrames) {
    // Sequence 7: (5, 4 frames blending), (9, 2 frames), then a jump back to pair 0.
    w.put_u32(bg::sequence_table + 12 * 7, sequences_at);
    // Pairs of value and frame count. Bit 15 of the count asks for blending, and 0xFFFF is a jump
    // to the pair named after it.
    w.put_halves(sequences_at, {5, 0x8004, 9, 2, 0xFFFF, 0});
    EXPECT_EQ(w.call(func_800EAD34, {7}), sequences_at);
    std::vector<u32> weights;
    std::vector<u32> nexts;
    for (int f = 0; f < 4; f++) {
        // -1 reads the running sequence without starting another; the frame() below moves it on.
        w.call(func_800EAD34, {0xFFFFFFFF});
        EXPECT_EQ(w.u32_at(bg::sequence_value), 5u);
        weights.push_back(w.u32_at(bg::sequence_weight));
        frame();
    }
    // The weight of the present value falls evenly over its four frames, 256 * (4 - f) / 4, with
    // the first held to 255.
    EXPECT_EQ(weights, (std::vector<u32>{255, 192, 128, 64}));
    w.call(func_800EAD34, {0xFFFFFFFF});
    EXPECT_EQ(w.u32_at(bg::sequence_value), 9u);
    EXPECT_EQ(w.u32_at(bg::sequence_next), 5u) << "the next pair is a jump: its target's value";
    EXPECT_EQ(w.u32_at(bg::sequence_weight), 255u);
    // The pair lasts two frames, after which the jump brings the position back to 0.
    frame();
    frame();
    EXPECT_EQ(w.u32_at(bg::sequence_position), 0u);
    w.put_u32(game::attract_screens::particle_mode, 2);
    // 48 yields no sequence, and the call clears the particle mode as well.
    EXPECT_EQ(w.call(func_800EAD34, {48}), 0u);
    EXPECT_EQ(w.u32_at(game::attract_screens::particle_mode), 0u);

    // The expected glow is two thirds of what the levels have above 128, rounded down. For 200,
    // 128, 160 that is (72 + 0 + 32) * 2 / 3 = 69; for 0, 255, 129 it is 128 * 2 / 3 = 85, so a
    // level below neutral takes nothing away.
    const struct {
        std::array<u16, 3> levels;
        u16 glow;
    } glows[] = {{{200, 128, 160}, 69}, {{128, 128, 128}, 0}, {{0, 255, 129}, 85}};
    for (const auto& g : glows) {
        w.put_halves(sprites::screen_tint, {g.levels[0], g.levels[1], g.levels[2]});
        frame();
        EXPECT_EQ(w.u16_at(bg::glow), g.glow);
    }
}

TEST_F(BackgroundScene, LayerListsAnimateCullAndTint) {
    put_descriptors(descriptors_at, {{4, 2, 0x1000, 0x0041, 0, 0, 0, 0}, {9, 1, 0x0200, 0, 0, 0, 0, 0}});
    w.put_u32(game::scene_models::node_list_position, node_list_at);
    w.call(func_800E9A2C, {255, 10});
    // Built with the same colour levels as the layers, since the tint commands depend on them.
    const Commands tint = tint_commands();
    Commands first = {{0xDE000000, 0x801007E0}, {0xD9FFFFFF, 0x400}};
    first.insert(first.end(), tint.begin(), tint.end());
    // The first layer starts at mesh 4 and has two meshes. At counter 10 its animation has moved
    // it on by one such group, so meshes 6 and 7 are drawn. The second layer stays at mesh 9 and
    // has no geometry-mode command.
    first.insert(first.end(), {{0xDE000000, 0x80C00600}, {0xDE000000, 0x80C00700}, {0xDF000000, 0}});
    Commands second = {{0xDE000000, 0x801007E0}};
    second.insert(second.end(), tint.begin(), tint.end());
    second.insert(second.end(), {{0xDE000000, 0x80C00900}, {0xDF000000, 0}});
    EXPECT_EQ(w.u32_at(w.node(0) + 0x10), node_list_at);
    EXPECT_EQ(w.commands_at(node_list_at, static_cast<u32>(first.size())), first);
    // The second list starts right after the first, and the position ends behind both, ready for
    // the next build.
    const u32 at = node_list_at + 8 * static_cast<u32>(first.size());
    EXPECT_EQ(w.u32_at(w.node(1) + 0x10), at);
    EXPECT_EQ(w.commands_at(at, static_cast<u32>(second.size())), second);
    EXPECT_EQ(w.u32_at(game::scene_models::node_list_position), at + 8 * static_cast<u32>(second.size()));
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::item_objects::sound_cue)), -1);

    // An empty list builds nothing.
    put_descriptors(descriptors_at + 0x800, {});
    const u32 node_list = w.u32_at(w.node(0) + 0x10);
    w.call(func_800E9A2C, {255, 10});
    EXPECT_EQ(w.u32_at(w.node(0) + 0x10), node_list);
}

TEST_F(BackgroundScene, SwingFollowsATriangleWaveInItsGroup) {
    put_descriptors(descriptors_at,
                    {{0, 1, 0x0400, 0, 10, 20, 30, 30}, {0, 1, 0x0401, 0, 1, 2, 3, 0}, {0, 1, 0x0400, 0, 4, 5, 6, 0}});
    // Node 3 lies past the three layers, so its matrix must stay untouched.
    const u32 before = w.u32_at(w.node(3) + 0x1C);
    // The low six bits of 0x47 are 7 and bit 6 is set, so the wave is falling: 64 - 7 = 57, at
    // group 0's full amplitude of 64. Layer 0 adds its base, 30 + 57 = 87, layer 2 turns to -57,
    // and layer 1 belongs to group 1 and rests.
    w.call(func_800EA3F4, {0x47});
    EXPECT_EQ(w.matrix_at(w.node(0) + 0x1C), w.built_matrix(0, 87, 0, 1.0f, 10, 20, 30));
    EXPECT_EQ(w.matrix_at(w.node(1) + 0x1C), w.built_matrix(0, 0, 0, 1.0f, 1, 2, 3));
    EXPECT_EQ(w.matrix_at(w.node(2) + 0x1C), w.built_matrix(0, -57, 0, 1.0f, 4, 5, 6));
    EXPECT_EQ(w.u32_at(w.node(3) + 0x1C), before);
    // Counter 0xC5: the wave falls (64 - 5) in group 1, amplitude 32.
    w.call(func_800EA3F4, {0xC5});
    // 59 at amplitude 32 is 59 * 32 / 64 = 29.5, cut to 29.
    EXPECT_EQ(w.matrix_at(w.node(1) + 0x1C), w.built_matrix(0, -29, 0, 1.0f, 1, 2, 3));
}

TEST_F(BackgroundScene, TriggerCodesSetTheTimersOfTheirKinds) {
    // A timer of -1 is idle, 0 or more is running. Record 4 starts as running, which is what lets
    // code 11 pass it by.
    put_record(0, 0x2000, 0x03, 5, -1);
    put_record(1, 0x2000, 0x81, 5, -1);
    put_record(2, 0x0000, 0x00, 3, -1); // takes no triggers
    put_record(3, 0x2000, 0x02, 7, -1);
    put_record(4, 0x2000, 0x01, 8, 4);
    trigger(4);
    EXPECT_EQ(timer(0), -1) << "code 4 needs a running kind-5 layer";
    trigger(5);
    EXPECT_EQ(timer(0), 14);
    EXPECT_EQ(timer(1), -1) << "bit 7 of the sub-id";
    trigger(4);
    EXPECT_EQ(timer(0), 256);
    // Code 1 starts layers of kind 3. Record 2 has that kind, but without flag 0x2000 it stays
    // idle.
    trigger(1);
    EXPECT_EQ(timer(2), -1);
    trigger(9);
    EXPECT_EQ(timer(3), 0);
    trigger(11);
    EXPECT_EQ(timer(4), 4) << "code 11 restarts only an idle kind-8 layer";
    trigger(14);
    EXPECT_EQ(timer(4), 0) << "13 + sub-id 1";
    EXPECT_EQ(w.u32_at(bg::last_trigger), 14u);
    EXPECT_EQ(w.u32_at(game::item_objects::stop_looping), 0u);
    // Code 0 asks the loops to stop and leaves the last trigger on record, unlike codes past the
    // table, which are stored.
    trigger(0);
    EXPECT_EQ(w.u32_at(bg::last_trigger), 14u);
    EXPECT_EQ(w.u32_at(game::item_objects::stop_looping), 1u);
    // Codes past the table change no timer.
    for (s32 code : {18, 100, 0x7FFFFFFF}) {
        trigger(code);
        EXPECT_EQ(timer(0), 256);
        EXPECT_EQ(timer(3), 0);
        EXPECT_EQ(static_cast<s32>(w.u32_at(bg::last_trigger)), code);
    }
    // A negative code puts the layers that take triggers back to idle and clears the stored
    // trigger.
    trigger(-3);
    for (u32 i : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(timer(i), -1) << i;
    }
    EXPECT_EQ(w.u32_at(bg::last_trigger), 0u);
}

TEST_F(BackgroundScene, ParticlesComeAtThePeriodWhereTheSetPlacesThem) {
    put_set(2, 30);
    w.put_u32(game::scene_models::current_descriptor, bg::set_record(2));
    w.put_u32(game::attract_screens::particle_mode, 2);
    w.put_u32(game::sdk::random_seed, 12345);
    std::vector<u32> seeds;
    for (s32 f = 0; f < 30; f++) {
        w.call(func_800E9F6C, {static_cast<u32>(f)});
        seeds.push_back(w.u32_at(game::sdk::random_seed));
    }
    // One period of 30 frames brings exactly three particles, in the first three places of the
    // pool.
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(static_cast<s16>(w.u16_at(sprites::record(i) + part::age)), 0) << i;
    }
    EXPECT_EQ(static_cast<s16>(w.u16_at(sprites::record(3) + part::age)), -1);
    // The first: m from the seed's next value, then the set's offsets.
    u32 s = 12345;
    s = ((4 * s + 2) * (4 * s + 3)) >> 2;
    // From seed 12345 the next value is 609657826, and m is 78. That places the particle at x =
    // 0.5 * (78 - 256) * 40 + 12 = -3548 and z = 1280 - 78 = 1202.
    const s32 m = static_cast<s32>(s) % 511;
    const u32 r = sprites::record(0);
    const auto h = [&](u32 f) { return static_cast<s16>(w.u16_at(r + f)); };
    EXPECT_EQ(h(part::vertical_speed), 0);
    EXPECT_EQ(h(part::size_factor), 224);
    EXPECT_EQ(h(part::age_step), 10);
    EXPECT_EQ(h(part::lifetime), 800);
    EXPECT_EQ(h(part::spread), 96);
    EXPECT_EQ(h(part::emitted_x), static_cast<s16>(static_cast<s32>(c1 * (m - 256) * 40.0) + 12));
    EXPECT_EQ(h(part::emitted_y), 6);
    EXPECT_EQ(h(part::emitted_parameter), (300 - 256) * 6);
    EXPECT_EQ(h(part::emitted_z), 1280 - m);

    // Every particle in use: nothing changes but the seed.
    for (u32 i = 0; i < sprites::pool_count; i++) {
        w.put_u16(sprites::record(i) + part::age, static_cast<u16>(i));
    }
    // The comparison takes in all 64 records of 376 bytes. Counter 30 is a whole period, so a
    // particle is due although no place is free.
    const auto pool = w.bytes_at(sprites::pool, 64 * 376);
    w.call(func_800E9F6C, {30});
    EXPECT_EQ(w.bytes_at(sprites::pool, 64 * 376), pool);
}

TEST_F(BackgroundScene, DrawClassesAgainstTheModelsDepth) {
    put_descriptors(descriptors_at,
                    {{0, 1, 0x0000, 0, 0, 0, 0, 0}, {0, 1, 0x0800, 0, 0, 0, 0, 0}, {0, 1, 0x2000, 0, 0, 0, 0, 0}});
    const float depths[] = {100.0f, 300.0f, 100.0f};
    for (u32 k = 0; k < 3; k++) {
        w.put_f32(w.render_node(k) + 0x28, depths[k]);
    }
    const auto classes = [&] {
        return std::array<u8, 3>{w.u8_at(w.node(0) + 0x18), w.u8_at(w.node(1) + 0x18), w.u8_at(w.node(2) + 0x18)};
    };
    w.put_u32(bg::current_set, 2);
    // With the swing counter at 0 the layer flagged 0x2000 is hidden, 0x86 being class 6 with bit
    // 7. At 1 it is shown as plain 6.
    w.put_u32(bg::swing_counter, 0);
    w.call(func_800EB81C, {200});
    EXPECT_EQ(classes(), (std::array<u8, 3>{6, 0, 0x86}));
    w.put_u32(bg::swing_counter, 1);
    w.call(func_800EB81C, {0xFFFFFFFF});
    EXPECT_EQ(classes(), (std::array<u8, 3>{6, 0, 6}));
    // One particle shown, in front of the models.
    const u32 p = sprites::record(0);
    w.call(func_80001740, {p, 0, 0, 0, 0});
    w.call(func_80001814, {p, 1});
    // Depth 50 is in front of models at 200 but behind models at 40. The particle therefore gets
    // class 6 in set 2 and 5 in set 8, then 0 once the models stand at 40.
    w.put_f32(w.u32_at(p + 0x14) + 0x28, 50.0f);
    w.call(func_800EB81C, {200});
    EXPECT_EQ(w.u8_at(p + 0x18), 6u);
    EXPECT_EQ(w.u8_at(sprites::record(1) + 0x18), 0x80u) << "hidden particles are left alone";
    w.put_u32(bg::current_set, 8);
    w.call(func_800EB81C, {200});
    EXPECT_EQ(classes(), (std::array<u8, 3>{5, 3, 5}));
    EXPECT_EQ(w.u8_at(p + 0x18), 5u);
    w.call(func_800EB81C, {40});
    EXPECT_EQ(w.u8_at(p + 0x18), 0u);
    // Without a set, all 64 nodes go back to the list address they had after the set-up and are
    // hidden again.
    w.put_u32(bg::current_set, 0xFFFFFFFF);
    w.call(func_800EB81C, {200});
    for (u32 k = 0; k < 64; k++) {
        EXPECT_EQ(w.u32_at(w.node(k) + 0x10), 0x80100700u);
        EXPECT_NE(w.u8_at(w.node(k) + 0x18) & 0x80, 0);
    }
}

TEST_F(BackgroundScene, FullListsStayInsideTheirHalf) {
    // 50 triggered layers, then plain ones: 64 built, 48 of them with records.
    std::vector<Descriptor> list;
    // More of everything than fits: 70 layers for 64 nodes, and 50 triggered layers for 48
    // records. Layers 48 and 49 find no record and are passed over, while the plain ones after
    // them are still built up to node 63.
    for (u32 k = 0; k < 70; k++) {
        list.push_back(k < 50 ? Descriptor{0, 1, 0x8000, 0, 0, 0, 0, 0} : Descriptor{0, 8, 0x1000, 0x0081, 0, 0, 0, 0});
    }
    put_descriptors(descriptors_at, list);
    for (u32 i = 0; i < 48; i++) {
        put_record(i, 0x2000, 0, 3, -1);
    }
    // Two more than the records written above, so the count itself points past them.
    w.put_u32(game::item_objects::record_count, 50);
    // The root and its 64 nodes take 65 times 220 bytes; what follows must survive the build, the
    // trigger and the draw classes.
    const u32 beyond = root_node + 220 * 65;
    const auto after_nodes = w.bytes_at(beyond, 256);
    const u32 skipped = w.u32_at(w.node(49) + 0x10);
    w.put_u32(game::scene_models::node_list_position, node_list_at);
    w.call(func_800E9A2C, {255, 3});
    EXPECT_TRUE(w.guarded(node_list_at, node_list_bytes));
    EXPECT_LE(w.u32_at(game::scene_models::node_list_position), node_list_at + node_list_bytes);
    EXPECT_EQ(w.u32_at(w.node(49) + 0x10), skipped) << "no record is left for it";
    EXPECT_NE(w.u32_at(w.node(63) + 0x10), 0x80100700u);
    EXPECT_EQ(w.bytes_at(beyond, 256), after_nodes);
    trigger(1);
    w.call(func_800EB81C, {200});
    EXPECT_EQ(w.bytes_at(beyond, 256), after_nodes);
    EXPECT_EQ(timer(47), 0);
}

} // namespace
} // namespace background_scene_cases
