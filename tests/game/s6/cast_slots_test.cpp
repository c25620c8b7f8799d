/*
 * Checks how the four cast words of a step record drive the four model slots. A word is zero, a
 * character word, or the address of a path of points. The fixture writes the words into the step
 * record, copy_cast moves them into the cast records, set_up enters the step and prepares the
 * model slots, and each walk then advances the paths by one frame. For a path, copy_cast has to
 * run before set_up, and set_up before the first walk. The last test feeds extreme values and
 * looks only for writes outside the records.
 */
#include "slot_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/s6_cast_slot.hpp"
#include "game/s6/s6_path_point.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace slot_test {
namespace {

namespace ms = game::model_slot;
namespace slots = game::model_slots;
namespace s6 = game::s6_cast;
namespace cast = game::s6_cast_slot;
namespace pt = game::s6_path_point;

constexpr u32 paths_at = 0x804D0000;
constexpr u32 backdrop_at = 0x804D8000;
constexpr u32 step_index = 3;

// The fields stand in the order path writes them. duration counts walks: a positive one ends the
// point once the time has reached it, -1 lasts until the animation's last frame less start, and 0
// holds the point.
struct Point {
    u16 character;
    u16 start;
    s16 request;
    s16 duration;
    s16 x, y, z;
    s16 facing;
    u16 flags;
    u16 variant;
};

class S6Cast : public testing::Test {
protected:
    SlotWorld w;

    void SetUp() override {
        w.put_u32(slots::menu_mode, static_cast<u32>(-5));
        w.put_u32(s6::current_backdrop, backdrop_at);
        w.put_u32(backdrop_at + 4, 0);
        w.put_u32(s6::scene_id, 1);
    }
    u32 step() const { return s6::step_records + s6::step_size * step_index; }
    // The step record holds one word per slot from offset 12. Bit 31 tells the kinds apart: set,
    // the word is a path address; clear, it names a character, or nobody when it is zero.
    void cast_words(std::array<u32, 4> words) {
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(step() + 12 + 4 * i, words[i]);
        }
    }
    // Returns the path's address, which is also its cast word. Paths lie 0x400 bytes apart, so a
    // path that outgrows this runs into the next one.
    u32 path(u32 n, const std::vector<Point>& points) {
        const u32 p = paths_at + 0x400 * n;
        for (u32 k = 0; k < points.size(); k++) {
            const Point& q = points[k];
            const u32 a = p + pt::size * k;
            w.put_halves(a, {q.character, q.start, static_cast<u16>(q.request), static_cast<u16>(q.duration),
                             static_cast<u16>(q.x), static_cast<u16>(q.y), static_cast<u16>(q.z),
                             static_cast<u16>(q.facing), q.flags, q.variant});
        }
        return p;
    }
    u32 c(u32 i) const { return s6::cast_slots + cast::size * i; }
    // What the step machine does before it enters a step with paths.
    void copy_cast() {
        for (u32 i = 0; i < 4; i++) {
            const u32 word = w.u32_at(step() + 12 + 4 * i);
            w.put_u32(c(i), word);
            if ((word & 0x80000000u) != 0) {
                // Point -1 with time 0 marks a path not yet begun: the first walk steps to point 0
                // and leaves the time at 1. Old values here would put the walk somewhere along the
                // path instead.
                w.put_u16(c(i) + cast::point, 0xFFFF);
                w.put_u16(c(i) + cast::time, 0);
            }
        }
    }
    void set_up() { w.call(func_8011E4BC, {step_index}); }
    void walk() { w.call(func_8011CC60); }
    s16 s16_at(u32 a) const { return static_cast<s16>(w.u16_at(a)); }
};

TEST_F(S6Cast, AnEmptyCastWordHidesTheSlotAndKeepsItsCharacter) {
    w.loaded(2, 44, 0x0103);
    const auto before = w.bytes_at(w.slot(2), 780);
    cast_words({0, 0, 0, 0});
    set_up();
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::display_state), 128u);
    auto after = w.bytes_at(w.slot(2), 780);
    // display_state is the one field that may change. Putting its four old bytes back lets the
    // other 776 be compared in one go.
    for (u32 k = 0; k < 4; k++) {
        after[ms::display_state + k] = before[ms::display_state + k];
    }
    EXPECT_EQ(after, before);
    EXPECT_TRUE(calls().empty());
}

TEST_F(S6Cast, ACharacterWordAsksForItsCharacterAndVariant) {
    // 0xB05A splits into character 0x05A in the low twelve bits and variant 0xB above them.
    // copy_cast is not called here, so the word found in the cast record afterwards was put there
    // by set_up.
    cast_words({0, 0x0000B05Au, 0, 0});
    w.put_u16(w.slot(1) + ms::frame_counter, 9);
    set_up();
    const u32 m = w.slot(1);
    EXPECT_EQ(w.u32_at(c(1)), 0xB05Au);
    EXPECT_EQ(w.u16_at(m + ms::pending_id), 0x05A);
    EXPECT_EQ(w.u16_at(m + ms::pending_variant), 0xB);
    EXPECT_EQ(s16_at(m + ms::next_request), -5);
    EXPECT_EQ(s16_at(m + ms::animation_request), -5);
    EXPECT_EQ(w.u16_at(m + ms::frame_counter), 0);
    EXPECT_EQ(w.u32_at(m + ms::display_state), 128u);
    walk();
    EXPECT_EQ(s16_at(m + ms::animation_request), -5) << "the walk skips a character word";
}

TEST_F(S6Cast, APathStartsAtItsFirstPointAndLoadsItsCharacter) {
    const u32 p =
        path(0, {{7, 4, 120, 3, 10, 20, 30, 1024, 0x2023, 0x0102}, {7, 0, 130, 0, 50, 60, 70, 0, 0x0003, 0x0102}});
    cast_words({p | 0, 0, 0, 0});
    ASSERT_NE(p & 0x80000000u, 0u);
    w.put_u32(backdrop_at + 4, 0x8000);
    copy_cast();
    set_up();
    const u32 m = w.slot(0);
    EXPECT_EQ(w.u16_at(m + ms::pending_id), 7);
    EXPECT_EQ(w.u16_at(m + ms::pending_variant), 0x2) << "the variant of a character still to load";
    EXPECT_EQ(w.u32_at(m + ms::display_state), 0x84u);
    EXPECT_EQ(w.f32_at(m + ms::position), 10.0f);
    EXPECT_EQ(w.f32_at(m + ms::position + 4), 20.0f);
    EXPECT_EQ(w.f32_at(m + ms::position + 8), 30.0f);
    EXPECT_EQ(w.u32_at(m + ms::facing), 1024u);
    EXPECT_TRUE(calls().empty()) << "no placement before the walk";

    // First frame of the walk: point 0 with its flags and animation.
    w.put_u16(m + ms::animation_id, 5999);
    walk();
    EXPECT_EQ(s16_at(c(0) + cast::point), 0);
    EXPECT_EQ(s16_at(c(0) + cast::time), 1);
    EXPECT_EQ(s16_at(m + ms::animation_request), 120);
    EXPECT_EQ(s16_at(m + ms::next_request), 120);
    EXPECT_EQ(s16_at(m + ms::previous_animation), 5999);
    // The frame counter begins at the point's start value, 4, and not at zero.
    EXPECT_EQ(w.u16_at(m + ms::frame_counter), 4);
    EXPECT_EQ(w.u16_at(c(0) + cast::frame), 4);
    EXPECT_EQ(w.u16_at(m + ms::drawn_frame), 0);
    EXPECT_EQ(w.u16_at(m + ms::draw_half), 2) << "flag 0x2000";
    EXPECT_TRUE(calls().empty()) << "point 0 takes no root position";
}

TEST_F(S6Cast, ReenteringWithTheSameCharacterOnlyRestartsItsAnimation) {
    const u32 p = path(0, {{7, 0, 120, 0, 1, 2, 3, 0, 0x0033, 0x0102}});
    // The slot already holds character 7, the one point 0 names. It therefore keeps its whole
    // variant 0x8132 and stays visible, where a character still to load is hidden and gets only
    // 0x2 from the same point variant 0x0102.
    w.loaded(3, 7, 0x8132);
    cast_words({0, 0, 0, p});
    copy_cast();
    set_up();
    const u32 m = w.slot(3);
    EXPECT_EQ(w.u16_at(m + ms::pending_id), 7);
    EXPECT_EQ(w.u16_at(m + ms::pending_variant), 0x8132);
    EXPECT_EQ(w.u32_at(m + ms::display_state), 0u);
    EXPECT_EQ(w.u16_at(m + ms::light_refresh), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"held_item", "prop"}));
    EXPECT_EQ(calls()[0].args, (std::vector<u32>{3, 3, 15, 0})) << "class 0x30";
    // Nothing to load: the next load step takes no rebuild.
    calls().clear();
    w.call(func_800F5704, {3});
    EXPECT_EQ(w.u16_at(m + ms::load_countdown), 0);
    EXPECT_EQ(s16_at(m + ms::loaded_id), 7);
}

TEST_F(S6Cast, TheClassOfTheVariantStartsTheAnimation) {
    struct ClassCase {
        u16 pending_variant;
        u16 requested_variant;
        u32 animation;
    };
    // Entry 6 of a table of signed bytes, so 0xF3 arrives as 0xFFFFFFF3. The 6 written at
    // target_colours + 54 below selects it.
    w.put_u8(0x80106680 + 6, 0xF3);
    // Bits 4 to 7 of the pending variant are the class. Classes 0x10 to 0x40 bring a fixed
    // animation; classes 0 and 0x60 take the table's byte when the requested variant is 4. With
    // nothing requested, 0 and 0xF0 give -1.
    const ClassCase cases[] = {
        {0x30, 0, 15},
        {0x40, 0, 17},
        {0x10, 0, 5},
        {0x20, 0, 3},
        {0x00, 0x0004, 0xFFFFFFF3},
        {0x60, 0x0004, 0xFFFFFFF3},
        {0x00, 0, 0xFFFFFFFF},
        {0x80F0, 0x0000, 0xFFFFFFFF},
    };
    const u32 m = w.slot(1);
    w.put_u8(m + ms::target_colours + 54, 6);
    for (const ClassCase& k : cases) {
        calls().clear();
        w.put_u16(m + ms::pending_variant, k.pending_variant);
        w.put_u16(m + ms::requested_variant, k.requested_variant);
        w.call(func_80122428, {1});
        ASSERT_EQ(calls().size(), 2u);
        // The slot number is passed twice, and both calls must get the same animation.
        EXPECT_EQ(calls()[0].args, (std::vector<u32>{1, 1, k.animation, 0})) << std::hex << k.pending_variant;
        EXPECT_EQ(calls()[1].args, (std::vector<u32>{1, 1, k.animation, 0}));
    }
    // The shared character's class marks the slot in the figures' table.
    calls().clear();
    w.put_u16(m + ms::pending_variant, 0x50);
    w.call(func_80122428, {1});
    // These are slot 1's entries: the second halfword of one table and the second byte of the
    // other.
    EXPECT_EQ(w.u16_at(0x80073800 + 2), 514);
    EXPECT_EQ(w.u8_at(0x80073CE8 + 1), 19);
    EXPECT_EQ(calls()[0].args[2], 0xFFFFFFFFu) << "no held animation of its own";
}

TEST_F(S6Cast, TheWalkMovesOnWhenThePointsTimeIsUp) {
    // Point 0 lasts two walks, point 1 until its animation ends, and point 2 holds, so point 3 is
    // never entered.
    const u32 p = path(1, {{9, 0, 100, 2, 0, 0, 0, 0, 0x0003, 0},
                           {9, 0, 100, -1, 0, 0, 0, 0, 0x8003, 0},
                           {9, 6, 101, 0, 0, 0, 0, 0, 0x5003, 0},
                           {9, 0, 0, 0, 0, 0, 0, 0, 0x0003, 0}});
    // The bodies are 2480 bytes apart, which makes this slot 2's. The floats at 0x54 and 0x5C are
    // the x and z of its root position.
    const u32 body = 0x8009756C + 2480 * 2 + 0x54;
    w.put_f32(body, 111.0f);
    w.put_f32(body + 8, 333.0f);
    cast_words({0, 0, p, 0});
    copy_cast();
    w.loaded(2, 9);
    set_up();
    const u32 m = w.slot(2);
    w.put_u16(m + ms::last_frame, 4);
    walk(); // point 0
    EXPECT_EQ(s16_at(c(2) + cast::point), 0);
    walk(); // time 1 -> 2
    EXPECT_EQ(s16_at(c(2) + cast::point), 0);
    walk(); // duration 2 reached: point 1, with the root position of the character
    EXPECT_EQ(s16_at(c(2) + cast::point), 1);
    EXPECT_EQ(w.f32_at(c(2) + cast::position), 111.0f);
    EXPECT_EQ(w.f32_at(c(2) + cast::position + 8), 333.0f);
    EXPECT_EQ(w.f32_at(m + ms::position), 111.0f);
    EXPECT_EQ(s16_at(m + ms::animation_request), 100) << "the same request keeps its frames";
    // Point 1 lasts until the animation's end (4) less point 1's start frame (0).
    for (int f = 0; f < 3; f++) {
        walk();
        EXPECT_EQ(s16_at(c(2) + cast::point), 1) << f;
    }
    // -5 differs both from the 111 already stored and from point 2's own 0, so the position read
    // below tells which of the three was used.
    w.put_f32(body, -5.0f);
    walk();
    ASSERT_EQ(s16_at(c(2) + cast::point), 2);
    EXPECT_EQ(w.f32_at(c(2) + cast::position), 0.0f) << "point 1 keeps its root; point 2 jumps to its place";
    EXPECT_EQ(s16_at(m + ms::animation_request), 101);
    EXPECT_EQ(w.u16_at(m + ms::frame_counter), 6);
    EXPECT_EQ(w.u16_at(m + ms::draw_half), 0) << "0x1000 after 0x2000";
    // Another point follows, so staying at 2 comes from the zero duration and not from the end of
    // the path.
    for (int f = 0; f < 5; f++) {
        walk();
    }
    EXPECT_EQ(s16_at(c(2) + cast::point), 2) << "a point of duration 0 holds";
}

TEST_F(S6Cast, AnInterpolatingPointMovesTowardsTheNext) {
    const u32 p = path(2, {{3, 0, 100, 4, 0, 0, 0, 0, 0x0004, 0}, {3, 0, 100, 0, 100, 50, -200, 1000, 0x0003, 0}});
    cast_words({p, 0, 0, 0});
    w.put_u32(c(0), p);
    // Point and time are set by hand and the placement is called directly, so no walk moves the
    // time first. Time 1 of duration 4 is a quarter of the way: x is 100 / 4 = 25, y 50 / 4 =
    // 12.5, z -200 / 4 = -50 and facing 1000 / 4 = 250.
    w.put_u16(c(0) + cast::point, 0);
    w.put_u16(c(0) + cast::time, 1);
    w.call(func_8011C954_s6, {w.slot(0), c(0)});
    EXPECT_EQ(w.f32_at(c(0) + cast::position), 25.0f);
    EXPECT_EQ(w.f32_at(c(0) + cast::position + 4), 12.5f);
    EXPECT_EQ(w.f32_at(c(0) + cast::position + 8), -50.0f);
    EXPECT_EQ(w.u32_at(c(0) + cast::facing), 250u);
    // A point without time divides nothing.
    path(2, {{3, 0, 100, 0, 0, 0, 0, 0, 0x0004, 0}});
    w.put_f32(c(0) + cast::position, 9.0f);
    w.call(func_8011C954_s6, {w.slot(0), c(0)});
    EXPECT_EQ(w.f32_at(c(0) + cast::position), 9.0f);
}

TEST_F(S6Cast, ARaisedSlotStandsOnTheFloor) {
    const u32 p = path(3, {{3, 0, 100, 0, 0, 0, 0, 0, 0x0003, 0}});
    w.put_u32(c(1), p);
    w.put_u16(c(1) + cast::point, 0);
    // State 4 puts the slot on a floor whose height depends on scene and z: in scene 1 it is 90 at
    // z 0 but 0 at z 1900, while scene 0 gives 200 at z 1900. With state 0 the y of -3 stored
    // beforehand must survive.
    const struct {
        u32 state;
        u32 scene;
        float z;
        float y;
    } cases[] = {{4, 1, 0.0f, 90.0f}, {4, 0, 1900.0f, 200.0f}, {4, 1, 1900.0f, 0.0f}, {0, 1, 0.0f, -3.0f}};
    for (const auto& k : cases) {
        w.put_u32(w.slot(1) + ms::display_state, k.state);
        w.put_u32(s6::scene_id, k.scene);
        w.put_f32(c(1) + cast::position + 4, -3.0f);
        w.put_f32(c(1) + cast::position + 8, k.z);
        w.call(func_8011C954_s6, {w.slot(1), c(1)});
        EXPECT_EQ(w.f32_at(c(1) + cast::position + 4), k.y) << k.state << " " << k.scene << " " << k.z;
    }
}

// Cast words of every kind and sign, walked for many frames, write nothing
// outside the model slots and the cast records.
TEST(S6CastBadInput, WordsOfEveryKindStayInsideTheRecords) {
    // emplace destroys the previous world before it builds the next, so each of the 32 pairs of
    // variant and request starts from fresh memory.
    std::optional<SlotWorld> fresh;
    const u32 variants[] = {0x0000, 0x7FFF, 0x8000, 0xFFFF};
    const s16 requests[] = {-32768, -9, -1, 0, 291, 292, 10311, 32767};
    for (u32 v : variants) {
        for (s16 r : requests) {
            SlotWorld& w = fresh.emplace();
            w.put_u32(slots::menu_mode, static_cast<u32>(-5));
            w.put_u32(s6::current_backdrop, backdrop_at);
            w.put_u32(backdrop_at + 4, 0x8000);
            // Sixteen marker bytes on either side of the four cast records catch a write that runs
            // past either end.
            w.fill_bytes(s6::cast_slots - 16, sentinel, 16);
            w.fill_bytes(s6::cast_slots + 4 * cast::size, sentinel, 16);
            const u32 p = paths_at;
            // The coordinates are the extremes of a signed halfword, -32768 and 32767, and
            // character and start have all bits set. The flags combine 0x7000 with the low bits of
            // v, leaving out bit 3.
            w.put_halves(p,
                         {0xFFFF, 0xFFFF, static_cast<u16>(r), 1, 0x8000, 0x7FFF, 0x8000, static_cast<u16>(0x8000 | v),
                          static_cast<u16>(0x7000 | (v & 0xFF7)), static_cast<u16>(v)});
            w.put_halves(p + 20, {0, 0, static_cast<u16>(r), 0, 1, 1, 1, 1, 3, static_cast<u16>(v)});
            const u32 step = s6::step_records + s6::step_size * step_index;
            // A word with bit 31 set is a path address of the overlay data, so only
            // character words vary over their whole range.
            w.put_words(step + 12, {0x0000FFFFu | ((v & 0x7FFF) << 16), p, 0x7FFFFFFFu, 0});
            for (u32 i = 0; i < 4; i++) {
                const u32 word = w.u32_at(step + 12 + 4 * i);
                w.put_u32(s6::cast_slots + cast::size * i, word);
                // Unlike copy_cast, this marks the character words as not begun too.
                w.put_u16(s6::cast_slots + cast::size * i + cast::point, 0xFFFF);
            }
            w.call(func_8011E4BC, {step_index});
            // The odd values, 0x7FFF and 0xFFFF, run with load_at_once set and the even ones
            // without it, so both ways of loading are covered.
            w.put_u32(slots::load_at_once, v & 1);
            for (int f = 0; f < 12; f++) {
                w.new_frame();
                w.call_address(0x80122558);
                for (u32 i = 0; i < 4; i++) {
                    w.call(func_800F53C8, {i, 0});
                }
            }
            // The world checks its own markers here; those around the cast records are compared
            // byte by byte below.
            ASSERT_TRUE(w.sentinels_intact()) << std::hex << v << " " << r;
            for (u32 k = 0; k < 16; k++) {
                ASSERT_EQ(w.u8_at(s6::cast_slots - 16 + k), sentinel) << k;
                ASSERT_EQ(w.u8_at(s6::cast_slots + 4 * cast::size + k), sentinel) << k;
            }
        }
    }
}

} // namespace
} // namespace slot_test
