// The replay's recording: ring entries and their wrap, the automatic trigger
// and its gates, the start of a playback with its back search, and the
// event set-ups.
#include "../overlay_b_objects.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/overlay_b/objects/world_objects.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace replay_recorder_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;
namespace match = game::match_state;
namespace objects = game::world_objects;
namespace rc = game::replay_control;
namespace setup = game::overlay_b_setup_words;

constexpr double recording_scale = 4.0;
constexpr u32 replay_bits[4] = {0x00100000, 0x00200000, 0x00400000, 0x00800000};
constexpr u16 view_bits[4] = {0x1100, 0x2200, 0x3300, 0x4400};

// The tests drive the recording through these small helpers: they put values into the control
// block and the actors' records, call record() for one frame and read the ring back. Most control
// fields are 16 bits wide, while the match flags are one 32-bit word shared by recording, trigger
// and playback.
class Recorder : public ::testing::Test {
protected:
    // The doubles, the scale and the two per-actor tables go into the overlay's ROM data first,
    // and only then is the overlay loaded, so that the loaded code sees them. The actors come last
    // because they are written to the loaded memory. Each actor has its own bit values, so an
    // expected result also shows whose table entry was used.
    Recorder() {
        auto data = w.rom().overlay();
        place_object_doubles(data);
        data.put_f64(rc::recording_scale, recording_scale);
        for (u32 i = 0; i < 4; i++) {
            data.put_u32(rc::actor_replay_bits + 4 * i, replay_bits[i]);
            data.put_u16(rc::replay_view_bits + 2 * i, view_bits[i]);
        }
        w.load_overlay();
        for (u32 i = 0; i < actor::count; i++) {
            w.put_actor(i, 0.0f, 0.0f);
        }
    }

    // The halfword is read as signed because a start offset is negative, such as -135.
    s16 field(u32 offset) const { return static_cast<s16>(w.u16_at(rc::control + offset)); }
    void set_field(u32 offset, s32 v) { w.put_u16(rc::control + offset, static_cast<u16>(v)); }
    u32 flags() const { return w.u32_at(match::match_flags); }
    void set_flags(u32 f) { w.put_u32(match::match_flags, f); }
    u16 entry_half(u32 i, u32 p, u32 offset) const { return w.u16_at(rc::actor_frame(i, p) + offset); }
    // One call stands for one frame. The same call also checks the automatic trigger and takes up
    // a pending start, so a single record() can go from an armed state to a running playback.
    void record() { w.call(func_8013CAA4); }
    void frame_word(u32 i, u32 p, u16 v) { w.put_u16(rc::actor_frame(i, p) + rc::frame_word, v); }

    OverlayBWorld w;
};

// An entry is 12 bytes: x, z and y as scaled halfwords in that order, the low half of the facing
// (0x00012345 gives 0x2345), the animation id (5702 is 0x1646) and the frame word, here 9 - 1 = 8.
TEST_F(Recorder, EachActorInPlayIsRecordedScaledAndTruncated) {
    const u32 a = OverlayBWorld::actor(1);
    w.put_point(a + actor::position, 1.3f, -2.6f, -3.9f);
    w.put_u32(a + actor::facing, 0x00012345);
    w.put_u16(a + actor::animation_id, 5702);
    w.put_u16(a + actor::animation_frame, 9);
    w.leave_out(2);
    // The filler shows which bytes an actor out of play leaves alone: only bytes 8 and 9, the
    // animation id, become 0xFFFF.
    w.fill(rc::actor_frame(2, 0), 0x5A, 12);
    record();
    // 5.2 -> 5, -10.4 -> -10, -15.6 -> -15.
    EXPECT_EQ(w.bytes_at(rc::actor_frame(1, 0), 12),
              (std::vector<u8>{0x00, 0x05, 0xFF, 0xF1, 0xFF, 0xF6, 0x23, 0x45, 0x16, 0x46, 0x00, 0x08}));
    EXPECT_EQ(w.bytes_at(rc::actor_frame(2, 0), 12),
              (std::vector<u8>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0xFF, 0x5A, 0x5A}))
        << "out of play: only the animation, as none";
    EXPECT_EQ(field(rc::write_index), 1);
}

// The low ten bits hold the frame minus one, and frame 0 stays 0 instead of wrapping to 0x3FF.
// Frame 0x401 gives 0x400, which the ten bits cut to 0. Modes 2 and 3 add 0x8000 and mode 6 adds
// 0x4000. The whole mode word is compared, so 0x80000002 does not count as mode 2.
TEST_F(Recorder, TheFrameWordHoldsTheFrameBeforeAndTheModelMode) {
    const struct {
        s16 frame;
        u32 mode;
        u16 word;
    } cases[] = {
        {0, 0, 0x0000}, {1, 0, 0x0000}, {2, 0, 0x0001},          {0x401, 0, 0x0000}, {0x3FF, 1, 0x03FE},
        {5, 2, 0x8004}, {5, 3, 0x8004}, {5, 6, 0x4004},          {5, 4, 0x0004},     {5, 5, 0x0004},
        {5, 7, 0x0004}, {0, 2, 0x8000}, {5, 0x80000002, 0x0004},
    };
    for (const auto& c : cases) {
        // Each record() moves the index on to 8, so it is put back to 7 for the entry read below.
        set_field(rc::write_index, 7);
        w.put_u16(OverlayBWorld::actor(3) + actor::animation_frame, static_cast<u16>(c.frame));
        w.put_u32(ani::mode_word(3), c.mode);
        record();
        EXPECT_EQ(entry_half(3, 7, rc::frame_word), c.word) << c.frame << " mode " << c.mode;
    }
}

TEST_F(Recorder, TheRingWrapsAndTheObjectsArePackedAtTheWriteIndex) {
    // With the object records cleared first, an object nobody owns packs an owner byte of 0xFF,
    // which sets it apart from the 3 given to object 2.
    w.call(func_8014B678);
    w.put_u8(objects::record_at(2) + objects::owner_index, 3);
    // The ring has 600 positions, 0 to 599, so this is the last one before the wrap.
    set_field(rc::write_index, 599);
    record();
    EXPECT_EQ(field(rc::write_index), 0);
    EXPECT_EQ(w.u8_at(rc::object_frame(599) + 12 * 2), 3) << "the packed block of index 599";
    EXPECT_EQ(w.u8_at(rc::object_frame(599) + 12 * 1), 0xFF);
    // The second call checks that the wrapped index is also the one written to, not merely the one
    // stored.
    record();
    EXPECT_EQ(field(rc::write_index), 1);
    EXPECT_EQ(w.u8_at(rc::object_frame(0) + 12 * 2), 3);
}

TEST_F(Recorder, RecordingOffWritesNothing) {
    // With this flag neither the index nor either ring may change: 12 bytes for an actor and 48
    // for the four packed objects. Later tests use it to keep prepared entries and the write index
    // fixed.
    set_flags(rc::recording_off);
    set_field(rc::write_index, 40);
    w.fill(rc::actor_frame(0, 40), 0x5A, 12);
    w.fill(rc::object_frame(40), 0x5A, 48);
    record();
    EXPECT_EQ(field(rc::write_index), 40);
    EXPECT_EQ(w.bytes_at(rc::actor_frame(0, 40), 12), std::vector<u8>(12, 0x5A));
    EXPECT_EQ(w.bytes_at(rc::object_frame(40), 48), std::vector<u8>(48, 0x5A));
}

class Trigger : public Recorder {
protected:
    Trigger() { arm(); }
    // Actor 2 linked with actor 0, both flagged; actor 2 is 15 frames past
    // its key frame 5, actor 0 is not; replays start by themselves.
    void arm() {
        // Loading again and placing the actors anew lets arm() serve as a reset between the cases
        // of a loop, including actor flags set by an earlier case.
        w.load_overlay();
        for (u32 i = 0; i < actor::count; i++) {
            w.put_actor(i, 0.0f, 0.0f);
        }
        for (const u32 i : {0u, 2u}) {
            w.put_u8(OverlayBWorld::actor(i) + actor::actor_flags, rc::replay_actor);
        }
        // The link is made in both directions, but only actor 2 meets the frame condition (5 + 15
        // = 20), so the focus must be 2 and the second actor 0.
        w.put_u8(OverlayBWorld::actor(2) + actor::linked_index, 0);
        w.put_u8(OverlayBWorld::actor(2) + actor::anim_key_frame, 5);
        w.put_u16(OverlayBWorld::actor(2) + actor::animation_frame, 20);
        w.put_u8(OverlayBWorld::actor(0) + actor::linked_index, 2);
        w.put_u8(OverlayBWorld::actor(0) + actor::anim_key_frame, 50);
        w.put_u32(setup::match_option, 0x100);
        w.put_u8(match::settings_byte_c, 0);
        // The trigger needs a bit in common between this word and the actor's own replay bits.
        // Recording is off so that the write index stays at 10 and the start position can be
        // worked out from it.
        set_flags(replay_bits[2] | replay_bits[0] | rc::recording_off);
        set_field(rc::write_index, 10);
    }
    bool triggered() const { return (flags() & rc::playing) != 0; }
};

TEST_F(Trigger, AnActorOnItsKeyFrameWithAFlaggedPartnerStartsAReplay) {
    // A value the trigger would not choose, so that the 2 expected below must have been written by
    // it.
    set_field(rc::repeat_count, 77);
    record();
    ASSERT_TRUE(triggered());
    // The trigger's word (mask and start bit) taken by the playback start.
    EXPECT_EQ(flags(), (replay_bits[2] & 0xFFFFFF04u) | 0xFAu) << "the previous contents are replaced";
    EXPECT_EQ(w.u8_at(rc::control + rc::focus_actor), 2);
    EXPECT_EQ(w.u8_at(rc::control + rc::second_actor), 0);
    EXPECT_EQ(field(rc::repeat_count), 2);
    EXPECT_EQ(field(rc::start_offset), -15);
    EXPECT_EQ(field(rc::frames_per_position), 1);
    EXPECT_EQ(field(rc::end_mark), 10);
    // The end mark 10 with the offset -15 gives -5, which is brought into the ring as 595.
    EXPECT_EQ(field(rc::start_position), 595);
    EXPECT_EQ(field(rc::play_position), 595);
    EXPECT_EQ(field(rc::sub_frame), 0);
    // The view bits come from the focus actor's table entry: 0x3300 | 0xDE = 0x33DE.
    EXPECT_EQ(w.u16_at(rc::control + rc::view_bits), view_bits[2] | 0xDE);
}

TEST_F(Trigger, EveryConditionOfTheTriggerMustHold) {
    // Each change breaks one condition of the armed state. Frames 19 and 21 lie on either side of
    // 20, so the frame must match exactly, and option 0x0800 shows that a nonzero option word is
    // not enough.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a frame before the key frame's 15",
         [this] { w.put_u16(OverlayBWorld::actor(2) + actor::animation_frame, 19); }},
        {"a frame after", [this] { w.put_u16(OverlayBWorld::actor(2) + actor::animation_frame, 21); }},
        {"a mask sharing no bit", [this] { set_flags(replay_bits[0] | replay_bits[1]); }},
        {"an unflagged partner", [this] { w.put_u8(OverlayBWorld::actor(0) + actor::actor_flags, 0x04); }},
        {"an actor out of play", [this] { w.leave_out(2); }},
        {"an event's set-up", [this] { set_flags(flags() | rc::event_setup); }},
        {"the main segment's block byte", [this] { w.put_u8(match::settings_byte_c, 1); }},
        {"no replay option", [this] { w.put_u32(setup::match_option, 0x0800); }},
        {"a shared event", [this] { w.put_u16(match::shared_event_bits, 0x0004); }},
    };
    for (const auto& c : cases) {
        arm();
        c.change();
        record();
        EXPECT_FALSE(triggered()) << c.what;
        // The count still being 0 shows that a refused trigger has not written its playback values
        // either.
        EXPECT_EQ(field(rc::repeat_count), 0) << c.what;
    }
}

// Actors 0 and 2 are already flagged by arm(), so {1} makes three and {1, 3} makes four. Options
// 0x400 and 0x10000 accept two flagged actors; three are refused under 0x10400 and four under
// 0x400. Option 0x100 starts a replay whatever the count, and no option at all starts none.
TEST_F(Trigger, TheFewActorsOptionCountsFlaggedActorsInPlay) {
    const struct {
        u32 options;
        std::initializer_list<u32> also_flagged;
        bool expected;
    } cases[] = {
        {0x00400, {}, true},      {0x10000, {}, true},     {0x10400, {1}, false},
        {0x00400, {1, 3}, false}, {0x00100, {1, 3}, true}, {0x00000, {}, false},
    };
    for (const auto& c : cases) {
        arm();
        w.put_u32(setup::match_option, c.options);
        for (const u32 i : c.also_flagged) {
            w.put_u8(OverlayBWorld::actor(i) + actor::actor_flags, rc::replay_actor);
        }
        record();
        EXPECT_EQ(triggered(), c.expected) << std::hex << c.options << " with " << c.also_flagged.size();
    }
    // A flagged actor out of play is not counted.
    arm();
    w.put_u32(setup::match_option, 0x10400);
    w.put_u8(OverlayBWorld::actor(3) + actor::actor_flags, rc::replay_actor);
    // Three actors are flagged, but with actor 3 out of play two are counted, and the replay
    // starts.
    w.leave_out(3);
    record();
    EXPECT_TRUE(triggered());
}

TEST_F(Trigger, ASharedEventAlsoHoldsAPendingStart) {
    // This replaces the word set by arm(), including the actors' mask bits, so the automatic
    // trigger cannot fire and only the pending start is left to act.
    set_flags(rc::start_pending);
    w.put_u16(match::shared_event_bits, 0x0001);
    record();
    EXPECT_EQ(flags(), rc::start_pending);
    w.put_u16(match::shared_event_bits, 0x0010);
    record();
    EXPECT_EQ(flags(), 0xFAu) << "bit 0x10 is not one of them";
}

// An event's set-up only fills in the control fields and flags. The playback itself begins in a
// later record(), once start_pending is set.
class EventSetUp : public Recorder {
protected:
    void event(u32 focus, u32 second, u32 kind) { w.call(func_8013D144, {focus, second, kind}); }
};

TEST_F(EventSetUp, EachEventKindHasItsStartAndFlags) {
    // The start follows from the write index. Kind 0x2000 goes 60 back (100 gives 40), or with
    // option 0x200 ahead by the focus actor's 12 frames left plus 3 (115). Kind 0x1000 does the
    // latter regardless, so 595 + 15 = 610 wraps to 10. Kind 0x8000 goes 90 back (10 - 90 + 600 =
    // 520), but 3 ahead when the partner has extra flag 0x0080.
    const struct {
        const char* what;
        u16 kind;
        u32 options;
        u16 partner_extra;
        s16 w;
        u32 flags;
        s16 offset;
        s16 start;
    } cases[] = {
        {"0x2000", 0x2000, 0, 0, 100, 0x900, -135, 40},
        {"0x2000, long lead", 0x2000, 0x200, 0, 100, 0x900, -180, 100 + 12 + 3},
        {"0x1000", 0x1000, 0, 0, 100, 0x500, -135, 115},
        {"0x1000 past the end", 0x1000, 0, 0, 595, 0x500, -135, 10},
        {"0x8000", 0x8000, 0, 0, 10, 0x300, -135, 520},
        {"0x8000, partner close", 0x8000, 0, 0x0080, 595, 0x300, -135, 598},
    };
    for (const auto& c : cases) {
        w.put_u32(setup::match_option, c.options);
        w.put_u16(OverlayBWorld::actor(3) + actor::extra_flags, c.partner_extra);
        w.put_u16(OverlayBWorld::actor(1) + actor::animation_frames_left, 12);
        set_field(rc::write_index, c.w);
        // An unrelated bit that must survive, since the set-up adds its flags to the word and does
        // not replace it.
        set_flags(0x40000);
        event(1, 3, c.kind);
        EXPECT_EQ(flags(), 0x40000u | c.flags) << c.what;
        EXPECT_EQ(field(rc::start_offset), c.offset) << c.what;
        EXPECT_EQ(field(rc::start_position), c.start) << c.what;
        EXPECT_EQ(field(rc::end_mark), c.start) << c.what;
        EXPECT_EQ(field(rc::repeat_count), 9999) << c.what;
        EXPECT_EQ(field(rc::frames_per_position), 3) << c.what;
        EXPECT_EQ(w.u8_at(rc::control + rc::focus_actor), 1) << c.what;
        EXPECT_EQ(w.u8_at(rc::control + rc::second_actor), 3) << c.what;
    }
}

TEST_F(EventSetUp, AnotherKindMarksTheSetUpOnlyAndTheOptionStopsIt) {
    // 650 lies outside the ring, so the wrap shows even though this kind computes no start of its
    // own: 650 - 600 = 50.
    set_field(rc::start_position, 650);
    set_field(rc::start_offset, 33);
    event(2, 0, 0x4000);
    EXPECT_EQ(flags(), rc::event_setup);
    EXPECT_EQ(field(rc::start_offset), 33);
    EXPECT_EQ(field(rc::start_position), 50) << "the old start brought into the ring";
    EXPECT_EQ(field(rc::end_mark), 50);

    set_flags(0);
    set_field(rc::repeat_count, 5);
    // Under this option the set-up returns without effect, even for a kind that otherwise sets
    // flags, start and count.
    w.put_u32(setup::match_option, 0x8000);
    event(2, 0, 0x1000);
    EXPECT_EQ(flags(), 0u);
    EXPECT_EQ(field(rc::repeat_count), 5);
}

TEST_F(EventSetUp, AnEventsReplayStartsBackAtAnAnimationsStart) {
    w.put_u32(setup::match_option, 0);
    set_field(rc::write_index, 140);
    event(0, 1, 0x2000); // start 80, offset -135: 545
    // Recording stays off because record() would otherwise write a fresh entry at the index. The
    // pending start makes the same call begin the playback.
    set_flags(flags() | rc::start_pending | rc::recording_off);
    for (const u32 p : {545u, 544u, 543u}) {
        frame_word(0, p, 0x0002);
    }
    // The search ignores the mode bits and bit 0, so 0x8001 counts as an animation's start while
    // 0x0002 does not.
    frame_word(0, 542, 0x8001); // frame 2: bits 0x3FE clear
    frame_word(1, 545, 0x0000); // another actor's entry does not count
    record();
    EXPECT_EQ(field(rc::start_position), 542);
    EXPECT_EQ(field(rc::play_position), 542);
    // The back search moves the start and the play position only. The end mark keeps the event's
    // own position.
    EXPECT_EQ(field(rc::end_mark), 80);
    EXPECT_EQ(flags(), 0x900u | rc::recording_off | 0xFAu);
}

TEST_F(EventSetUp, TheBackSearchWrapsAndGivesUpAfterOneTurn) {
    w.put_u32(setup::match_option, 0);
    // Every entry of the actor is put in the middle of an animation, so that the one changed below
    // is the only place where the search can stop.
    for (u32 p = 0; p < 600; p++) {
        frame_word(2, p, 0x0010);
    }
    frame_word(2, 598, 0x0001);
    set_field(rc::write_index, 141);
    event(2, 1, 0x2000);              // start 81, offset -135: 546
    // This must follow event(), which writes -135 here.
    set_field(rc::start_offset, -80); // 81 - 80 = 1
    set_flags(flags() | rc::start_pending | rc::recording_off);
    record();
    EXPECT_EQ(field(rc::start_position), 598) << "from 1 back through 0 to 599 and 598";

    frame_word(2, 598, 0x0010);
    // The first playback moved the start to 598, so the event is set up again to bring it back to
    // 81. The write index is still 141 because recording was off.
    event(2, 1, 0x2000);
    set_field(rc::start_offset, -80);
    set_flags(flags() | rc::start_pending | rc::recording_off);
    record();
    EXPECT_EQ(field(rc::start_position), 1) << "no animation start in the ring: the start stays";
}

TEST_F(Recorder, TheFlagQueriesAndTheReset) {
    set_flags(0x00010002);
    EXPECT_EQ(w.call(func_8013D980), 1u);
    EXPECT_EQ(w.call(func_8013D994), 1u);
    // This is the complement of 0x00010002: each query must answer 0 although every other bit is
    // set.
    set_flags(0xFFFEFFFD);
    EXPECT_EQ(w.call(func_8013D980), 0u);
    EXPECT_EQ(w.call(func_8013D994), 0u);
    set_field(rc::write_index, 321);
    set_field(rc::repeat_count, 4);
    // The reset clears the flags and the write index but leaves the repeat count as it was.
    w.call(func_8013CA90);
    EXPECT_EQ(flags(), 0u);
    EXPECT_EQ(field(rc::write_index), 0);
    EXPECT_EQ(field(rc::repeat_count), 4);
}

} // namespace
} // namespace replay_recorder_cases
