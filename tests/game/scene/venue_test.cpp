/*
 * Drives the guest venue code on a simulated machine and checks the scene nodes it leaves in
 * memory. Each test sets the variant option, builds a venue, then switches, animates, hides or
 * releases it, and reads links, flags and vertices back. The nodes are 220 bytes long: word 0 is
 * the parent, +4 the first child, +8 the next sibling, +0x10 the display list, and bit 0x80 of
 * byte +0x18 means hidden. The loader spies supply the render nodes and the heap blocks, so the
 * leak test can compare blocks taken with blocks freed.
 */
#include "character_world.hpp"
#include "venue_spies.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

using character_test::CharacterWorld;
using character_test::neighbours;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace vn = game::venue;

constexpr u32 top_venue = 0;
constexpr u32 plain_venue = 1;
constexpr u32 rig_vertex = 0x80440000;

// Address of node i in the main array; node(2), for example, lies 440 bytes after the start. The
// index is not checked against the array's size.
u32 node(u32 i) {
    return vn::venue_nodes + 220 * i;
}
u32 group2(u32 i) {
    return vn::group2_nodes + 220 * i;
}
u32 flat(u32 i) {
    return vn::flat_nodes + 220 * i;
}
// The float's bit pattern as a word, because put_words takes integers: 1.0f becomes 0x3F800000.
u32 bits(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

// A fresh machine for each test, holding the smallest data the venue code needs. The member w is
// constructed before the constructor body runs, so the body can already write guest memory through
// it.
class Venue : public ::testing::Test {
protected:
    Venue() {
        // The call record is a static vector that outlives the fixture, so entries of an earlier
        // test would otherwise remain.
        venue_test::calls().clear();
        w.put_u32(vn::top_b_textures + 4 * top_venue, 0x80450000); // venue 0 has top parts
        w.put_u32(vn::top_b_textures + 4 * 4, 0);
        // The second group's per-venue pointer tables lead to (zero) lists and counts.
        for (u32 v = 0; v < 8; v++) {
            for (u32 table : {vn::large_counts, vn::large_models, vn::large_textures, vn::large_alt_textures}) {
                w.put_u32(table + 4 * v, 0x80452000);
            }
        }
        // Venue 4's palette files.
        for (u32 r = 0; r < 2; r++) {
            w.put_u32(vn::venue4_lists + 4 * r, 0x80451000 + 0x40 * r);
            for (u32 c = 0; c < 4; c++) {
                // Ids run from 3000 to 3007, four to a list. For r = 1 and c = 2 the id 3006 is
                // stored at 0x80451054, and its 32-byte asset is filled with the id's low byte,
                // 0xBE.
                const u32 id = 3000 + 4 * r + c;
                w.put_u16(0x80451000 + 0x40 * r + 0x10 + 2 * c, static_cast<u16>(id));
                w.put_asset(id, std::vector<u8>(32, static_cast<u8>(id)));
            }
        }
        // One light vertex in the rig's first entry, high and off both axes.
        w.put_u8(vn::light_rig.entries + 2, 1);
        w.put_u32(vn::light_rig.entries + 0x14, rig_vertex);
        w.put_halves(rig_vertex, {5, 100, 5, 0, 0, 0, 0, 0});
    }
    // Only writes the option word. The venue code picks it up at the next build or switch, so call
    // this first.
    void variant(bool on) { w.put_u32(game::overlay_b_setup_words::match_option, on ? vn::variant_option : 0); }
    void build(u32 venue) { w.call(func_8001B06C, {0, venue}); }
    CharacterWorld w;
};

// The count of 23 includes node 1, although the chain steps from node 0 straight to node 2. Node
// 23, the light rig, lies beyond the count and stays hidden.
TEST_F(Venue, WithoutTopPartsOrRigTheChainSkipsNodeOneAndEndsAt22) {
    variant(false);
    build(plain_venue);
    EXPECT_EQ(w.u16_at(vn::venue_node_count), 23);
    EXPECT_EQ(w.u16_at(vn::venue_index), plain_venue);
    EXPECT_EQ(w.u16_at(vn::venue_variant), 0);
    EXPECT_EQ(w.u32_at(node(0) + 8), node(2));
    EXPECT_EQ(w.u32_at(node(1) + 8), 0u);
    for (u32 i = 2; i < 22; i++) {
        EXPECT_EQ(w.u32_at(node(i) + 8), node(i + 1)) << i;
    }
    EXPECT_EQ(w.u32_at(node(22) + 8), 0u);
    EXPECT_EQ(w.u8_at(node(23) + 0x18) & 0x80, 0x80);
    EXPECT_EQ(w.u32_at(vn::light_rig.list), 0u);
    EXPECT_EQ(w.u32_at(vn::top_a.list), 0u);
    // The second group: a root over four large and three turned parts.
    EXPECT_EQ(w.u32_at(group2(0) + 4), group2(1));
    for (u32 i = 1; i <= 7; i++) {
        EXPECT_EQ(w.u32_at(group2(i)), group2(0));
        // The seven parts are siblings under the root, so the last one must end the chain with
        // zero.
        EXPECT_EQ(w.u32_at(group2(i) + 8), i == 7 ? 0u : group2(i + 1));
    }
    for (u32 i = 0; i < 12; i++) {
        EXPECT_EQ(w.u8_at(flat(i) + 0x18), 0x80); // flat parts start hidden
    }
}

TEST_F(Venue, TopPartsAndTheVariantAddTheLightRig) {
    variant(true);
    build(top_venue);
    EXPECT_EQ(w.u16_at(vn::venue_node_count), 24);
    EXPECT_EQ(w.u16_at(vn::venue_variant), 1);
    EXPECT_EQ(w.u32_at(node(0) + 8), node(1));
    EXPECT_EQ(w.u32_at(node(1) + 8), node(2));
    EXPECT_EQ(w.u32_at(node(22) + 8), node(23));
    EXPECT_EQ(w.u8_at(node(23) + 0x18) & 0x80, 0);
    EXPECT_EQ(w.f32_at(venue_test::render_node_of(node(0)) + 0x24), -10.0f);
    EXPECT_EQ(w.f32_at(venue_test::render_node_of(node(2)) + 0x24), 3000.0f);
    const u32 list = w.u32_at(vn::light_rig.list);
    ASSERT_NE(list, 0u);
    // Display list commands are two words each, so these six words are the first three commands of
    // the rig's list.
    const std::vector<u32> head{0xE200001C, 0x00504240, 0xFCFFC3FF, 0xFF84FE7F, 0xE3000A01, 0x00000000};
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(w.u32_at(list + 4 * i), head[i]);
    }
    // The build rewrites the vertex placed by the fixture: its height goes from 100 to 540 and
    // byte 15, the alpha, from 0 to 192. The swing test starts from this height of 540.
    EXPECT_EQ(w.u16_at(rig_vertex + 2), 540);
    EXPECT_EQ(w.u8_at(rig_vertex + 15), 192);
}

// The range 0 to 22 matches the node count of 23. It takes in node 1, which this venue's sibling
// chain skips, so its flag changes with the others.
TEST_F(Venue, VisibilitySwitchTouchesOnlyTheLinkedNodes) {
    variant(false);
    build(plain_venue);
    w.call(func_8001D7AC, {0});
    for (u32 i = 0; i < 23; i++) {
        EXPECT_EQ(w.u8_at(node(i) + 0x18) & 0x80, 0x80) << i;
    }
    // This query reports the state last set by the switch: 0 after hiding, 1 after showing. The
    // rope objects are hidden by the same call.
    EXPECT_EQ(w.call(func_8001D8B0), 0u);
    EXPECT_EQ(w.u8_at(game::ropes::rope_side_objects + 0x18) & 0x80, 0x80);
    w.call(func_8001D7AC, {1});
    for (u32 i = 0; i < 23; i++) {
        EXPECT_EQ(w.u8_at(node(i) + 0x18) & 0x80, 0) << i;
    }
    EXPECT_EQ(w.u8_at(node(23) + 0x18) & 0x80, 0x80); // unlinked: stays hidden
    EXPECT_EQ(w.call(func_8001D8B0), 1u);
    EXPECT_EQ(w.call(func_8001D8C4), plain_venue);
}

// Switches among venues with and without top parts and venue 4, then the release:
// every block taken is given back.
TEST_F(Venue, RepeatedSwitchesAndTheReleaseLeakNothing) {
    variant(true);
    build(top_venue);
    // Venue 4 comes twice in a row, so a switch to the venue already loaded is covered as well.
    for (u32 v : {plain_venue, top_venue, 4u, plain_venue, 4u, 4u, plain_venue}) {
        w.call(func_8001C2DC, {v});
        EXPECT_EQ(w.u16_at(vn::venue_index), v);
    }
    EXPECT_EQ(w.u32_at(vn::top_a.list), 0u);
    EXPECT_EQ(w.u32_at(node(0) + 0x10), 0u); // no node keeps a freed list
    EXPECT_EQ(w.u32_at(node(0) + 8), node(2));
    // The variant is still on, so the rig keeps the count at 24 even though the last venue has no
    // top parts.
    EXPECT_EQ(w.u16_at(vn::venue_node_count), 24);
    w.call(func_8001C078);
    EXPECT_EQ(venue_test::outstanding_blocks(), std::set<u32>{});
    // Guards the check above: with no allocation at all, the outstanding set would be empty too.
    EXPECT_FALSE(neighbours().allocations.empty());
}

// A switch reads the option word again instead of keeping the choice made at build time. Turning
// it off must drop the rig's list, hide node 23 and end the chain at node 22; turning it on must
// restore the link.
TEST_F(Venue, SwitchFollowsTheVariantBit) {
    variant(true);
    build(top_venue);
    variant(false);
    w.call(func_8001C2DC, {top_venue});
    EXPECT_EQ(w.u16_at(vn::venue_node_count), 23);
    EXPECT_EQ(w.u16_at(vn::venue_variant), 0);
    EXPECT_EQ(w.u32_at(vn::light_rig.list), 0u);
    EXPECT_EQ(w.u8_at(node(23) + 0x18) & 0x80, 0x80);
    EXPECT_EQ(w.u32_at(node(22) + 8), 0u);
    variant(true);
    w.call(func_8001C2DC, {plain_venue}); // no top parts, yet the switch shows the rig
    EXPECT_EQ(w.u16_at(vn::venue_node_count), 24);
    EXPECT_NE(w.u32_at(vn::light_rig.list), 0u);
    EXPECT_EQ(w.u32_at(node(22) + 8), node(23));
}

// A swing of 4 reads -2, 2, 2, -2, then 0; the vertices show the previous call's swing.
TEST_F(Venue, LightSwingShowsFromTheSecondCall) {
    variant(true);
    build(top_venue);
    // The animation reads its constants from guest memory as doubles, so the test stores its own
    // bit patterns there. With a scale of 200, the level 0.5 passed below gives an alpha of 100.
    w.put_u64(vn::light_ceiling, 0x3FF0000000000000ull);     // 1.0
    w.put_u64(vn::light_alpha_scale, 0x4069000000000000ull); // 200.0
    w.put_u64(vn::light_conversion, 0x41E0000000000000ull);  // 2^31
    w.put_u64(vn::shake_threshold, 0x3F50624DD2F1A9FCull);
    w.call(func_8001BB78, {4});
    std::vector<int> swings;
    std::vector<int> heights;
    for (int frame = 0; frame < 6; frame++) {
        // The level is a float argument and travels in register f12, which the integer argument
        // list cannot fill, so it is set before each call.
        guest::set_f32(w.ctx(), 12, 0.5f);
        w.call(func_8001BB84);
        // The swing is a signed byte; without the cast, -2 would read as 254.
        swings.push_back(static_cast<std::int8_t>(w.u8_at(vn::light_swing_prev)));
        heights.push_back(static_cast<std::int16_t>(w.u16_at(rig_vertex + 2)));
    }
    EXPECT_EQ(swings, (std::vector<int>{-2, 2, 2, -2, 0, 0}));
    // The third call changes nothing: alpha and swing are those of the second.
    EXPECT_EQ(heights, (std::vector<int>{540, 538, 538, 542, 538, 538}));
    EXPECT_EQ(w.u8_at(rig_vertex + 15), 100);
    EXPECT_EQ(w.u8_at(vn::light_alpha_prev), 100);
}

// The flip happens when the counter found on entry is a multiple of 8. Starting at 0, the first
// call flips the phase to 1, the ninth back to 0 and the seventeenth to 1 again.
TEST_F(Venue, BlinkPhaseFlipsEveryEighthFrameAndTheCounterWraps) {
    variant(false);
    build(plain_venue);
    w.put_u16(vn::blink_frame, 0);
    w.put_u16(vn::blink_phase, 0);
    std::vector<int> phases;
    for (int frame = 0; frame < 17; frame++) {
        // Read before the call, since the call shows the list for the phase it finds and only then
        // flips it for the next frame.
        const u16 p = w.u16_at(vn::blink_phase);
        w.call(func_8001CFA8);
        const u32 shown = p == 0 ? w.u32_at(vn::large_part(0).list) : w.u32_at(vn::large_alternate(0).list);
        EXPECT_EQ(w.u32_at(group2(1) + 0x10), shown) << frame;
        phases.push_back(w.u16_at(vn::blink_phase));
    }
    std::vector<int> want(8, 1);
    want.insert(want.end(), 8, 0);
    want.push_back(1);
    EXPECT_EQ(phases, want);
    // 0xFFFF is no multiple of 8, so this call wraps the counter to 0 and leaves the phase at 1;
    // the next call finds 0 and flips it.
    w.put_u16(vn::blink_frame, 0xFFFF);
    w.call(func_8001CFA8);
    EXPECT_EQ(w.u16_at(vn::blink_frame), 0);
    EXPECT_EQ(w.u16_at(vn::blink_phase), 1);
    w.call(func_8001CFA8);
    EXPECT_EQ(w.u16_at(vn::blink_phase), 0);
}

TEST_F(Venue, FlatPartsShowOnlyWhileTheCameraLooksUpAtThem) {
    variant(false);
    build(plain_venue);
    w.put_u64(vn::flat_angle_limit, 0x4000000000000000ull); // 2.0
    w.put_u64(vn::flat_angle_scale, 0x3FF0000000000000ull); // 1.0
    w.put_u64(vn::flat_alpha_scale, 0x4050000000000000ull); // 64.0
    w.put_u64(vn::flat_conversion, 0x41E0000000000000ull);
    const auto look = [&](float ey, float gy) {
        for (u32 i = 0; i < 12; i++) {
            // A value that is neither the hidden 0x80 nor the shown 5, so a flag byte left
            // untouched would fail the checks.
            w.put_u8(flat(i) + 0x18, 0x33);
        }
        w.put_words(game::graphics::camera_eye, {bits(0.0f), bits(ey), bits(-500.0f)});
        w.put_words(game::graphics::camera_target, {bits(0.0f), bits(gy), bits(0.0f)});
        w.call(func_8001DACC);
    };
    // A level view and a downward view: both must hide all twelve parts.
    for (const auto& [ey, gy] : {std::pair{100.0f, 100.0f}, std::pair{100.0f, 50.0f}}) {
        look(ey, gy);
        for (u32 i = 0; i < 12; i++) {
            EXPECT_EQ(w.u8_at(flat(i) + 0x18), 0x80) << ey << " " << gy;
        }
    }
    // The target is now 200 above the eye over a depth of 500, so the view points up and the parts
    // appear.
    look(100.0f, 300.0f);
    for (u32 i = 0; i < 12; i++) {
        EXPECT_EQ(w.u8_at(flat(i) + 0x18), 5);
    }
    EXPECT_EQ(w.u32_at(vn::flat_static_list), 0xFA000000u);
    EXPECT_EQ(w.u32_at(vn::flat_static_list + 4), 0u); // k = 2: 64 x 4 = 256, low byte 0
}

} // namespace
