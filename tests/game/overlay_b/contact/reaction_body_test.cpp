// The reaction body: the class id table, the choice of the reaction from the
// contact flags and the acting slot or the reaction bits rule by rule, and
// the playing sub-step's marks, late flag and turn into state 123.
#include "../contact_body_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace reaction_body_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ar = game::action_records;
namespace codes = game::direction_codes;
namespace setup = game::overlay_b_setup_words;

constexpr u32 source_record = data_at + 0x100; // S's action record
// The body reads the share from this address as a double, and reaction_data stores 0.5 there.
constexpr u32 late_fraction = 0x80153178;
constexpr s16 playing = 6100; // the animation X plays when the contact comes

// The walls of every region kind, and the share of the base frames after
// which a lying reaction is late.
void reaction_data(RomSegment data) {
    place_walls(data);
    data.put_f64(late_fraction, 0.5);
}

// Sets X against an acting actor S whose action record the cases edit in place. The number pairs
// cover the animations the cases expect X to play: 6100 to 6101, for example, holds the playing
// animation and its turned form, one id higher.
class Reaction : public ContactBodyMatch {
protected:
    Reaction()
        : ContactBodyMatch({{5888, 5891},
                            {5906, 5908},
                            {6100, 6101},
                            {6269, 6278},
                            {6302, 6311},
                            {6323, 6330},
                            {6345, 6352},
                            {6546, 6547},
                            {6581, 6581}},
                           reaction_data) {
        // S, the acting actor, is actor 2.
        w.put_u32(frame_context + game::actor_frame_context::leader_actor, t);
        w.put_u32(t + actor::action_record, source_record);
        // 150 lies above the limit of 100 below which the class table adds 8 to an id, so a case
        // that expects 6302 does not get 6310.
        w.put_u16(x + actor::gauge, 150);
        w.put_u16(x + actor::gauge_max, 255); // the landing keeps the gauge within it
        // A draw of 500 fails the chance that sends a raised actor to state 56, which passes at
        // 100 and fails at 101. A case that wants it to pass sets its own draw.
        draws(500);
        fresh(0);
    }
    // X reacting at sub-step 0 with reaction bits b while playing its own animation.
    void fresh(u32 b, u32 contact = 0) {
        // A new Neighbours drops the recorded calls and the prepared answers alike. Call counts
        // taken after fresh therefore belong to one case, and an answer must be set after fresh,
        // not before it.
        neighbours() = Neighbours{};
        // The animation is started first, so that state, sub-step and flags written below replace
        // whatever the start leaves in them.
        w.call(func_8013B744, {x, static_cast<u32>(playing), 1});
        put_state(x, 48);
        at_step(x, 0, 5);
        w.put_u32(x + actor::status_bits, b);
        w.put_u32(x + actor::contact_flags, contact);
    }
    s16 id() const { return half(x, actor::animation_id); }
    // Runs the body at the sub-step X holds; after fresh that is 0, where the reaction is chosen.
    void choose() { body(func_80132974); }
};

// Without the turned bit 0x200000, 0x100000 (6306) beats 0x080000 (6304), and 0x040000 (6302)
// beats 0x100000. With it the ids are one higher and the order changes: 0x040000 (6303) gives way
// to both 0x080000 (6305) and 0x100000 (6307). With no class bit the id passed in comes back, and
// 0x200000 alone does not add one to it.
TEST_F(Reaction, TheClassTableOverridesInItsOrderAndAddsEightForAWeakGauge) {
    const struct {
        u32 bits;
        s16 gauge;
        s16 id;
    } cases[] = {
        {0x040000 | 0x100000, 150, 6302},
        {0x200000 | 0x040000 | 0x100000, 150, 6307},
        {0x080000, 150, 6304},
        {0x100000, 150, 6306},
        {0x040000, 150, 6302},
        {0x080000 | 0x100000, 150, 6306},
        {0x200000 | 0x040000, 150, 6303},
        {0x200000 | 0x080000, 150, 6305},
        {0x200000 | 0x080000 | 0x040000, 150, 6305},
        {0x000000, 150, 4321},
        {0x200000, 150, 4321},
        {0x040000, 99, 6310},
        {0x040000, 100, 6302},
        {0x000000, -5, 4329},
    };
    for (const auto& c : cases) {
        w.put_u32(x + actor::status_bits, c.bits);
        // The gauge is stored as raw 16 bits and compared as a signed number, so -5 counts as
        // below 100 and 4321 becomes 4329.
        w.put_u16(x + actor::gauge, static_cast<u16>(c.gauge));
        EXPECT_EQ(w.call(func_80132F80, {x, 4321}), static_cast<u32>(c.id))
            << std::hex << c.bits << " gauge " << c.gauge;
    }
    w.put_u32(x + actor::status_bits, 0);
    // The last row leaves the gauge at -5, which would add 8 to the id below.
    w.put_u16(x + actor::gauge, 150);
    EXPECT_EQ(w.call(func_80132F80, {x, 0xFFFF8000}), 0xFFFF8000u) << "an s16 result, widened";
}

// Contact flag 0x800 makes the slot decide. Slots 263, 73 and 281 set 0x48000 and give 6302; slot
// 265 sets 0x88000 and gives 6345, as does 263 when the record has bit 0x40. Slots 264 and 274
// enter state 56 and leave the animation alone. Any other slot tested leaves the bits as they were
// and only moves a turned actor from 6100 to 6101.
TEST_F(Reaction, AFixedContactGoesByTheActingSlot) {
    const struct {
        const char* name;
        s16 slot;
        u32 record_bits;
        u32 bits;    // X's status_bits before
        u16 x_flags; // X's state_flags
        s16 draw;
        std::optional<s16> state; // the state entered, else sub-step 1
        s16 id;
        u32 bits_after;
    } cases[] = {
        {"265", 265, 0, 0, 0, 500, std::nullopt, 6345, 0x88000},
        {"266 turned", 266, 0, 0x200000, 0, 500, std::nullopt, 6346, 0x288000},
        {"263 light", 263, 0, 0, 0, 500, std::nullopt, 6302, 0x48000},
        {"263 turned", 263, 0, 0x200000, 0, 500, std::nullopt, 6303, 0x248000},
        {"263 heavy record", 263, 0x40, 0, 0, 500, std::nullopt, 6345, 0x88000},
        {"73", 73, 0, 0, 0, 500, std::nullopt, 6302, 0x48000},
        {"281", 281, 0, 0, 0, 500, std::nullopt, 6302, 0x48000},
        {"264", 264, 0, 0, 0, 500, s16{56}, playing, 0x64000},
        {"274", 274, 0, 0, 0, 500, s16{56}, playing, 0x64000},
        {"263 raised, chance passes", 263, 0, 0, 0x0008, 100, s16{56}, playing, 0x64000 | 0x48000},
        {"263 raised, chance fails", 263, 0, 0, 0x0008, 101, std::nullopt, 6302, 0x48000},
        {"other slot keeps the animation", 100, 0, 0, 0, 500, std::nullopt, playing, 0},
        {"other slot turned", 100, 0, 0x200000, 0, 500, std::nullopt, playing + 1, 0x200000},
    };
    for (const auto& c : cases) {
        fresh(c.bits, 0x800);
        w.put_u16(t + actor::action_slot, static_cast<u16>(c.slot));
        w.put_u32(source_record + ar::action_bits, c.record_bits);
        w.put_u16(x + actor::state_flags, c.x_flags);
        // The draw matters only for the raised rows. At 100 the actor goes to state 56 carrying
        // both sets of bits, 0x64000 | 0x48000 = 0x6C000; at 101 it reacts like an actor that is
        // not raised.
        draws(c.draw);
        choose();
        EXPECT_EQ(id(), c.id) << c.name;
        EXPECT_EQ(w.u32_at(x + actor::status_bits), c.bits_after) << c.name;
        if (c.state) {
            EXPECT_EQ(half(x, actor::state_id), *c.state) << c.name;
        } else {
            EXPECT_EQ(half(x, actor::state_id), 48) << c.name;
            EXPECT_EQ(half(x, actor::sub_step), 1) << c.name;
            // The mode is compared only where the id shows that another animation was started.
            if (c.id != playing) {
                EXPECT_EQ(mode_of(0), 3u) << c.name;
            }
        }
        // The assertion stops the test here if no call was recorded, since the next line reads
        // element 0.
        ASSERT_EQ(calls_of("func_8012018C").size(), 1u) << c.name << ": the acting actor's action applied first";
        EXPECT_EQ(first_args(calls_of("func_8012018C")[0], 3), (std::vector<u32>{t, t, x}));
    }
}

// Contact flags are 0 here, so the reaction bits decide. Bit 0x08 beside 0x04 flips the turned bit
// before the id is formed: 0x0C becomes 0x20000C and gives 5890 + 1 = 5891, while 0x20000C loses
// the bit and gives 5890. A class byte of 6 or -1 keeps the animation. Variant 2 gives 6327 for
// 0x2000 and 6349 for 0x80, each two steps of 2 above the start of its range, 6323 and 6345. Bit
// 0x400000 wins over 0x100.
TEST_F(Reaction, TheReactionBitsChooseRuleByRule) {
    const struct {
        const char* name;
        u32 bits;
        s8 contact_class, variant;
        u32 test_18, test_19;
        s16 id;
        u32 mode;
        u32 bits_after;
    } cases[] = {
        {"class 0", 0x10000, 0, 0, 0, 0, 6269, 3, 0x10000},
        {"class 3", 0x10000, 3, 0, 0, 0, 6275, 3, 0x10000},
        {"class 4", 0x10000, 4, 0, 0, 0, 6308, 3, 0x10000},
        {"class 5", 0x10000, 5, 0, 0, 0, 6277, 3, 0x10000},
        {"class 6 keeps", 0x10000, 6, 0, 0, 0, playing, 3, 0x10000},
        {"class -1 keeps", 0x10000, -1, 0, 0, 0, playing, 3, 0x10000},
        {"class bits", 0x8000 | 0x40000, 0, 0, 0, 0, 6302, 3, 0x48000},
        {"class bits over class", 0x10000 | 0x40, 2, 0, 0, 0, playing, 3, 0x10040},
        {"throw", 0x2000, 0, 2, 0, 0, 6327, 3, 0x2000},
        {"throw turned", 0x202000, 0, 2, 0, 0, 6328, 3, 0x202000},
        {"hold", 0x80, 0, 2, 0, 0, 6349, 3, 0x80},
        {"0x20", 0x20, 0, 0, 0, 0, 5890, 3, 0x20},
        {"0x04", 0x04, 0, 0, 0, 0, 5890, 3, 0x04},
        {"0x0C", 0x0C, 0, 0, 0, 0, 5891, 3, 0x20000C},
        {"0x0C turned", 0x20000C, 0, 0, 0, 0, 5890, 3, 0x0C},
        {"0x10 passes", 0x10, 0, 0, 1, 0, 5890, 2, 0x10},
        {"0x10 fails", 0x10, 0, 0, 0x100, 0, 5888, 2, 0x10},
        {"0x01 passes", 0x01, 0, 0, 0, 1, 5907, 2, 0x01},
        {"0x01 fails, turned", 0x200001, 0, 0, 0, 0, 5906, 2, 0x200001},
        {"0x400000", 0x400000 | 0x100, 0, 0, 0, 0, 6546, 3, 0x400100},
        {"0x100", 0x100, 0, 0, 0, 0, 6348, 3, 0x100},
        {"0x02", 0x02, 0, 0, 0, 0, 5907, 2, 0x02},
    };
    for (const auto& c : cases) {
        fresh(c.bits);
        // The class and the variant are signed bytes of S's record, not of X's; -1 is stored as
        // 0xFF.
        w.put_u8(source_record + 0x11, static_cast<u8>(c.contact_class));
        w.put_u8(source_record + 0x17, static_cast<u8>(c.variant));
        // The same routine answers for both bits, so the row's bits pick which answer it gets.
        // Only the low byte of the answer counts: 0x100 is a failure and leads to 5888 instead of
        // 5890.
        neighbours().answers["func_80120BA0"] = {(c.bits & 0x10) != 0 ? c.test_18 : c.test_19};
        choose();
        EXPECT_EQ(id(), c.id) << c.name;
        if (c.id != playing) {
            EXPECT_EQ(mode_of(0), c.mode) << c.name;
        }
        EXPECT_EQ(w.u32_at(x + actor::status_bits), c.bits_after) << c.name;
        EXPECT_EQ(half(x, actor::sub_step), 1) << c.name;
        EXPECT_EQ(half(x, actor::state_id), 48) << c.name;
        const std::vector<Call> tests = calls_of("func_80120BA0");
        // Bits 0x10 and 0x01 each ask once, with 18 and 19 as the third argument. The other rules
        // must not ask at all.
        if ((c.bits & 0x11) != 0) {
            ASSERT_EQ(tests.size(), 1u) << c.name;
            EXPECT_EQ(first_args(tests[0], 3), (std::vector<u32>{x, 0, (c.bits & 0x10) != 0 ? 18u : 19u})) << c.name;
        } else {
            EXPECT_TRUE(tests.empty()) << c.name;
        }
    }
}

// Bit 0x20 alone would give 5890 in mode 3, so pairing it with the others shows which rule wins.
TEST_F(Reaction, Bit0x200FacesTheQuarterAndBits0x1C00SendToState123OverAnEarlierChoice) {
    // The table holds one 32-bit angle for each quarter, so quarter 2 is read 8 bytes in.
    w.put_u32(codes::quarter_angles_b + 4 * 2, 1536);
    fresh(0x200 | 0x20);
    w.put_u16(x + actor::direction_quarter, 2);
    choose();
    EXPECT_EQ(id(), 6581);
    EXPECT_EQ(mode_of(0), 2u);
    EXPECT_EQ(w.u32_at(x + actor::facing), 1536u);
    EXPECT_EQ(half(x, actor::sub_step), 1);

    for (const u32 b : {0x400u, 0x800u, 0x1000u}) {
        fresh(b | 0x20);
        choose();
        EXPECT_EQ(half(x, actor::state_id), 123) << std::hex << b;
        EXPECT_EQ(id(), playing) << "no animation of its own";
    }
    // With both bits set, the 0x200 animation is chosen and X stays in state 48 instead of going
    // to 123.
    fresh(0x200 | 0x400);
    choose();
    EXPECT_EQ(id(), 6581) << "0x200 comes first";
    EXPECT_EQ(half(x, actor::state_id), 48);
}

// 0x20020 is 0x20000 beside 0x20, so the two runs differ in that one bit.
TEST_F(Reaction, TheActionIsAppliedOnlyWithoutBit0x20000) {
    fresh(0x20020);
    choose();
    EXPECT_TRUE(calls_of("func_8012018C").empty());
    fresh(0x20);
    choose();
    EXPECT_EQ(calls_of("func_8012018C").size(), 1u);
}

// Runs the same body at sub-step 1, where the chosen reaction is already playing. Since fresh sets
// the sub-step back to 0, each case writes 1 again after it.
class Playing : public Reaction {
protected:
    Playing() { w.put_u16(x + actor::sub_step, 1); }
    void play() { body(func_80132974); }
};

// The row that turns and the others differ by one condition at a time. The frame must be below 5,
// compared as signed so that -1 passes, X must be past a wall and raised (0x0008), and 0x40 or
// 0x2000 must be set. Bit 0x01 beside 0x40, or option 0x20000, prevents the question to
// func_8012D340.
TEST_F(Playing, ACrossedWallTurnsTheRaisedActorInItsFirstFiveFrames) {
    const struct {
        const char* name;
        float x_at;
        u16 flags;
        u32 bits;
        s16 frame;
        u32 options;
        bool asked;
        bool turns;
    } cases[] = {
        {"frame 4", 220.0f, 0x0008, 0x40, 4, 0, true, true},
        {"frame 5", 220.0f, 0x0008, 0x40, 5, 0, false, false},
        {"frame -1", 220.0f, 0x0008, 0x2000, -1, 0, true, true},
        {"inside the walls", 0.0f, 0x0008, 0x40, 0, 0, false, false},
        {"not raised", 220.0f, 0x0000, 0x40, 0, 0, false, false},
        {"other bits", 220.0f, 0x0008, 0x200, 0, 0, false, false},
        {"the mode's option", 220.0f, 0x0008, 0x40, 0, 0x20000, false, false},
        {"a lying reaction", 220.0f, 0x0008, 0x41, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        fresh(c.bits);
        w.put_u16(x + actor::sub_step, 1);
        w.put_point(x + actor::position, c.x_at, 0.0f, 0.0f);
        // Both points are moved together, so X is at one place whichever of them the wall test
        // reads.
        w.put_point(x + actor::base_position, c.x_at, 0.0f, 0.0f);
        w.put_u16(x + actor::state_flags, c.flags);
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        w.put_u32(setup::match_option, c.options);
        neighbours().answers["func_8012D340"] = {1};
        play();
        EXPECT_EQ(calls_of("func_8012D340").size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(half(x, actor::state_id), c.turns ? 123 : 48) << c.name;
    }
    fresh(0x40);
    w.put_u16(x + actor::sub_step, 1);
    w.put_point(x + actor::position, 220.0f, 0.0f, 0.0f);
    w.put_u16(x + actor::state_flags, 0x0008);
    // Base position and option still hold the last row's values, 220 and 0, so the question is
    // asked and the answer alone keeps X in state 48.
    neighbours().answers["func_8012D340"] = {0x100}; // only the low byte counts
    play();
    EXPECT_EQ(half(x, actor::state_id), 48);
    ASSERT_EQ(calls_of("func_8012D340").size(), 1u);
    EXPECT_NE(calls_of("func_8012D340")[0].args[1], 0u) << "the walls crossed";
}

// Ids 5907 and 6310 sit right beside marked ones and must add nothing. The id is written directly,
// without starting the animation.
TEST_F(Playing, TheAnimationMarksItsFlags) {
    const struct {
        s16 id;
        u8 marks;
        u16 entry;
    } cases[] = {{5906, 0x08, 0},   {5888, 0x01, 0},   {5889, 0x01, 0}, {6308, 0, 0x0020}, {6309, 0, 0x0020},
                 {6325, 0, 0x0020}, {6326, 0, 0x0020}, {5907, 0, 0},    {6310, 0, 0}};
    for (const auto& c : cases) {
        fresh(0);
        w.put_u16(x + actor::sub_step, 1);
        w.put_u16(x + actor::animation_id, static_cast<u16>(c.id));
        // Bits already present, 0x40 here and 0x0100 below, must survive, which shows that marks
        // are added and not assigned.
        w.put_u8(x + actor::frame_marks, 0x40);
        w.put_u16(x + actor::action_entry_flags, 0x0100);
        play();
        EXPECT_EQ(w.u8_at(x + actor::frame_marks), 0x40 | c.marks) << c.id;
        EXPECT_EQ(w.u16_at(x + actor::action_entry_flags), 0x0100 | c.entry) << c.id;
    }
}

// The share is cut to a whole frame, so 9.5 becomes 9 and frame 9 is already late. Posture 10 is
// not lying and stays unmarked even at frame 12.
TEST_F(Playing, ALyingActorIsMarkedLateFromItsShareOfTheBaseFrames) {
    const struct {
        u8 posture;
        s16 frame;
        bool late;
    } cases[] = {{25, 9, true}, {25, 8, false}, {25, 10, true}, {10, 12, false}};
    for (const auto& c : cases) {
        fresh(0);
        w.put_u16(x + actor::sub_step, 1);
        w.put_u8(x + actor::anim_end_posture, c.posture);
        w.put_u8(x + actor::base_frames, 19); // 0.5 x 19 = 9.5: 9
        w.put_u16(x + actor::animation_frame, static_cast<u16>(c.frame));
        // Cleared for each row, or the flag set by a late row would still be there in the next.
        w.put_u16(x + actor::motion_flags, 0);
        play();
        EXPECT_EQ(w.u16_at(x + actor::motion_flags) & 0x2000, c.late ? 0x2000 : 0) << int{c.posture} << " " << c.frame;
    }
}

TEST_F(Playing, TheControlCodeHandsOverAtTheEnd) {
    fresh(0);
    w.put_u16(x + actor::sub_step, 1);
    w.put_u16(x + actor::animation_frames_left, 1);
    play();
    EXPECT_NE(half(x, actor::state_id), 48) << "handed over";
    fresh(0);
    at_step(x, 2, 1);
    // The copy is taken after the sub-step is written, so the comparison covers only what the body
    // does. At sub-step 2 it must not change a single byte of the record.
    const std::vector<u8> before = w.bytes_at(x, actor::size);
    play();
    EXPECT_EQ(w.bytes_at(x, actor::size), before) << "no sub-step 2";
}

} // namespace
} // namespace reaction_body_cases
