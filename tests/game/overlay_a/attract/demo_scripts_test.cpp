/*
 * Runs the demo scripts of commands 98 and 99 in a CommandWorld and reads the results back from
 * guest memory. Cases write script entries and event lists, then go one of two ways: whole frames,
 * where 98 prepares and hands over to 99, or direct calls of func_800FC0C0 (characters and
 * layouts), func_800FBD6C (events and poses) and func_800FCD78 (fade and next command). Both ways
 * work on the same words for script id, state, counter and fade, so a case that skips start() sets
 * the words it depends on itself.
 */
#include "../command_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/menu_commands.hpp"

#include <gtest/gtest.h>

#include <array>

namespace command_test {
namespace {

namespace mc = game::menu_commands;
using namespace menu_buttons;
using namespace words;

constexpr u32 script_word = argument_word;
constexpr u32 fade_target = 0x8011A820;
constexpr u32 no_skip = 0x8011C254;
constexpr u32 chosen_words = 0x8011BC88;
constexpr u32 character_words = 0x8009B0C0;
constexpr u32 event_cursor = 0x8011A7F4;
// One word per slot: an event for slot 1 leaves its value at event_values + 4. The character words
// and positions are spaced the same way.
constexpr u32 event_values = 0x8011A7E8;
constexpr u32 pick_mask = 0x8011A7A8;
constexpr u32 positions = 0x8011C878;
constexpr u32 scripts_at = 0x80A40000;
constexpr u32 events_at = 0x80A41000;

// Eight guest bytes in this order. An event applies once the counter has reached its frame, and a
// slot of -1 makes it the end of the script.
struct Event {
    guest::s8 slot;
    u8 layout;
    s16 value;
    u16 frame;
    u16 caption;
};

class DemoScripts : public testing::Test {
protected:
    CommandWorld w;

    // Script id with entries {slots, flags, kind}, ended by a 0 half.
    void script(u32 id, std::vector<std::array<s16, 3>> slots, u16 flags, u8 kind) {
        // Ids start at 0x80. Each script gets 0x100 bytes, room for 31 entries of 8 bytes and the
        // closing half, and sixteen scripts fit before the event lists begin.
        const u32 at = scripts_at + 0x100 * (id - 128);
        w.put_u32(mc::script_entries(id), at);
        for (u32 n = 0; n < slots.size(); n++) {
            const u32 e = at + 8 * n;
            for (u32 k = 0; k < 3; k++) {
                w.put_u16(e + 2 * k, static_cast<u16>(slots[n][k]));
            }
            // The kind shares this half: the next write replaces its low byte, so flags 0x4300
            // with kind 1 end up as 0x4301. Swapping the two writes would lose the kind.
            w.put_u16(e + 6, flags);
            w.put_u8(e + 7, kind);
        }
        w.put_u16(at + 8 * static_cast<u32>(slots.size()), 0);
    }
    void events(u32 list, const std::vector<Event>& list_events) {
        // No end mark is written after the last event. The cases therefore close a list with an
        // end event or with frame 0xFFFF, which the counter cannot reach because it holds at
        // 0x3FF0. Entries of kind 1 go with list 1.
        const u32 at = events_at + 0x100 * list;
        w.put_u32(mc::event_lists + 4 * list, at);
        for (u32 n = 0; n < list_events.size(); n++) {
            const Event& e = list_events[n];
            w.put_u8(at + 8 * n, static_cast<u8>(e.slot));
            w.put_u8(at + 8 * n + 1, e.layout);
            w.put_u16(at + 8 * n + 2, static_cast<u16>(e.value));
            w.put_u16(at + 8 * n + 4, e.frame);
            w.put_u16(at + 8 * n + 6, e.caption);
        }
    }
    // Command 98 with script id, run until it hands over to 99.
    void start(s32 id) {
        w.post(98);
        w.put_s32(script_word, id);
        // Nine frames are enough for the hand-over; the limit of 20 turns a command that stays at
        // 98 into a failed check instead of a hang. The fatal check leaves just this helper, so
        // the calling case still runs on.
        for (int call = 0; call < 20 && w.pending() == 98; call++) {
            w.frame();
        }
        ASSERT_EQ(w.pending(), 99);
    }
    std::vector<s32> args_of(const std::string& name, size_t i = 0) {
        const std::vector<Call> c = w.of(name);
        // A missing call gives an empty list, so the comparison in the case fails with both values
        // printed rather than reading past the end.
        return i < c.size() ? c[i].args : std::vector<s32>{};
    }
};

TEST_F(DemoScripts, TheStartPreparesForNineCallsThenPlays) {
    w.post(98);
    w.put_s32(script_word, 1);
    // Each frame counts twice, so the counter reads 16 after the eighth. The ninth frame hands
    // over, sets the counter back to 0 and leaves the fade at -255 with 0 as its target.
    for (int call = 1; call <= 8; call++) {
        w.frame();
        EXPECT_EQ(w.counter(), 2 * call) << "the caller's + 1 and its own";
    }
    EXPECT_EQ(w.pending(), 98);
    w.frame();
    EXPECT_EQ(w.pending(), 99);
    EXPECT_EQ(w.counter(), 0);
    EXPECT_EQ(w.fade(), -255);
    EXPECT_EQ(w.s32_at(fade_target), 0);
    EXPECT_EQ(w.u32_at(pick_mask), 0u);
    // Counted over all nine frames: the preparation must not repeat this call each time the
    // command runs.
    EXPECT_EQ(w.of("func_800E1F70").size(), 1u);
}

// An entry that never ends: once at 0x3FF0 the counter stays there.
TEST_F(DemoScripts, TheCounterHoldsAt0x3FF0) {
    script(0x80, {{5, 0, 0}}, 0, 1);
    events(1, {{0, 0, 0, 0xFFFF, 0}});
    start(0x80);
    w.set_fade(0);
    // Two below the hold: one frame gives 0x3FEF, the next 0x3FF0, and four more change nothing.
    // The hold lies under 0x4000, the value that marks a script ended by a confirm, so counting
    // alone does not get there.
    w.set_counter(0x3FEE);
    w.frame();
    EXPECT_EQ(w.counter(), 0x3FEF);
    for (int call = 0; call < 5; call++) {
        w.frame();
        EXPECT_EQ(w.counter(), 0x3FF0);
        EXPECT_EQ(w.pending(), 99);
    }
}

TEST_F(DemoScripts, AConfirmOnTheTitleEndsItInThatCall) {
    start(0);
    EXPECT_EQ(w.fade(), -255);
    w.frame();
    EXPECT_EQ(w.counter(), 1);
    w.press(START);
    w.frame();
    EXPECT_EQ(w.counter(), 0x4000) << "while the fade still moves";
    EXPECT_EQ(w.s32_at(fade_target), 255) << "the title ends towards 255";
}

TEST_F(DemoScripts, ScriptsThatCannotBeSkipped) {
    // 0x86 is the counter-example: it leaves no_skip at 0 and A ends it, while the three ids
    // before it set the word to 1 and play on.
    for (const u32 id : {0x83u, 0x84u, 0x85u, 0x86u}) {
        SCOPED_TRACE(id);
        script(id, {{5, 0, 0}}, 0, 1);
        events(1, {{0, 0, 0, 0xFFFF, 0}});
        start(static_cast<s32>(id));
        EXPECT_EQ(w.s32_at(no_skip), id == 0x86 ? 0 : 1);
        w.set_fade(0);
        w.press(A);
        w.frame();
        EXPECT_EQ(w.counter() == 0x4000, id == 0x86);
        // The world lives through all four passes, so A is let go before the next script starts.
        w.press(0);
    }
}

// The end event ends the script in its call, and the models are posed in
// that call all the same.
TEST_F(DemoScripts, AnEndEventStillPosesTheModels) {
    script(0x81, {{7, 0, 9}}, 0x4300, 1);
    events(1, {{1, 4, 0x55, 0, 0}, {-1, 0, 0, 10, 0}});
    w.put_s32(script_word, 0x81);
    w.put_s32(code_word, 0);
    w.put_s32(event_cursor, 0);
    w.put_s32(character_words, 7);
    w.put_s32(character_words + 4, -1);
    w.put_s32(character_words + 8, 9);
    // Counter 5 lies between the two events: the one for frame 0 is applied to slot 1, the end at
    // frame 10 is not yet due, and the call returns 0.
    w.set_counter(5);
    EXPECT_EQ(w.call(func_800FBD6C, {0x100}), 0u);
    EXPECT_EQ(w.s32_at(event_values + 4), 0x55);
    EXPECT_EQ(args_of("func_800EE92C"), (std::vector<s32>{0x41, 4}));
    // Without this the poses of the first call would be counted with those of the ending call. Two
    // are expected, for slots 0 and 2, because slot 1 holds -1.
    w.forget_calls();
    w.set_counter(10);
    EXPECT_EQ(w.call(func_800FBD6C, {0x100}), 1u);
    const std::vector<Call> posed = w.of("s7_model_setup");
    ASSERT_EQ(posed.size(), 2u);
    EXPECT_EQ(posed[0].args, (std::vector<s32>{0, 0, 0x180, 6}));
    EXPECT_EQ(posed[1].args, (std::vector<s32>{2, 2, 0x180, 6}));
    EXPECT_EQ(w.s32_at(positions), 12);
    EXPECT_EQ(w.s32_at(positions + 8), 20);
    EXPECT_EQ(args_of("func_800F97E8"), (std::vector<s32>{2})) << "slot 1 empty, bits 12 and 13 clear";
}

TEST_F(DemoScripts, CaptionsRiseAndFall) {
    script(0x81, {{7, 0, 0}}, 0, 1);
    events(1, {{0, 0, 0, 0, 0x1003}, {0, 0, 0, 20, 0}, {0, 0, 0, 0xFFFF, 0}});
    w.put_s32(script_word, 0x81);
    w.put_s32(chosen_words, 4);
    // The level starts 5 short of its ceiling and must stop at 255. From frame 20 the caption is
    // 0, and the level falls by 16, from 255 to 239.
    w.put_s32(0x8011C258, 250);
    w.set_counter(1);
    w.call(func_800FBD6C, {0});
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_EQ(w.shown()[0], (Shown{0x41E + 3, 240, 172, 0x30, 0x800}));
    EXPECT_EQ(w.s32_at(0x8011C258), 255);
    w.set_counter(20);
    w.call(func_800FBD6C, {0});
    EXPECT_EQ(w.s32_at(0x8011C258), 239);
}

struct EndCase {
    s32 script;
    s32 state;
    s32 chosen;
    s32 s7_answer;
    s32 next;
    // First two arguments of the S7 call, left empty where the script must choose without asking.
    std::vector<s32> s7_call;
};

TEST_F(DemoScripts, TheEndChoosesTheNextCommand) {
    // Only scripts 0x84 with choice 3 and 4 ask S7 here; an answer of 33 leads back to command 98,
    // while 0 and 1 lead to 103. The third row keeps the answer 33 to show that it has no effect
    // when nobody asks. A state other than 0 gives 106.
    const EndCase cases[] = {
        {0x84, 0, 3, 33, 98, {4, 4}}, {0x84, 0, 3, 0, 103, {4, 4}}, {0x84, 0, 4, 33, 103, {}},
        {4, 0, 0, 33, 98, {2, 4}},    {4, 0, 0, 1, 103, {2, 4}},    {5, 0, 0, 0, 76, {}},
        {0x81, 1, 0, 0, 106, {}},     {0, 9, 0, 0, 106, {}},        {2, 0, 0, 0, 103, {}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.script << " state " << c.state << " chosen " << c.chosen);
        w.forget_calls();
        s7_answers()[mc::s7_demo_end] = c.s7_answer;
        w.put_s32(script_word, c.script);
        w.put_s32(state_word, c.state);
        w.put_s32(chosen_words, c.chosen);
        w.set_fade(-255);
        EXPECT_EQ(static_cast<s32>(w.call(func_800FCD78)), c.next);
        std::vector<s32> s7;
        for (const Call& call : w.of(s7_name(mc::s7_demo_end))) {
            s7 = {call.args[0], call.args[1]};
        }
        EXPECT_EQ(s7, c.s7_call);
    }
}

TEST_F(DemoScripts, TheEndWaitsForItsFade) {
    w.put_s32(script_word, 0);
    // One call moves the fade by 16, from -511 to -495, and returns 0 because the target is not
    // reached. From 250 the same step would pass 255, so it is cut there and the command is
    // returned in that very call.
    w.set_fade(-511);
    EXPECT_EQ(w.call(func_800FCD78), 0u);
    EXPECT_EQ(w.fade(), -495);
    EXPECT_EQ(w.s32_at(fade_target), 255);
    w.set_fade(250);
    EXPECT_EQ(w.call(func_800FCD78), 103u) << "the last step stops at the target";
    EXPECT_EQ(w.fade(), 255);
}

TEST_F(DemoScripts, TheTitleModeNibbleClearsItsBlock) {
    for (const auto& [mode, name] : {std::pair{5, "func_800F2664"}, std::pair{4, "func_800F1F6C"}}) {
        w.forget_calls();
        w.put_u16(game_option, static_cast<u16>(mode));
        w.put_s32(script_word, 0);
        w.put_s32(state_word, 0);
        // The fade already stands at the title's target, so a single call gets as far as the
        // choice.
        w.set_fade(255);
        EXPECT_EQ(w.call(func_800FCD78), 103u);
        EXPECT_EQ(w.of(name).size(), 1u);
    }
}

TEST_F(DemoScripts, TheFinishedScriptPlaysOnIntoItsChoice) {
    script(0x81, {{7, 0, 0}}, 0, 1);
    events(1, {{-1, 0, 0, 0, 0}});
    s7_answers()[mc::s7_demo_end] = 0;
    start(0x81);
    w.set_fade(0);
    int call = 0;
    // The limit keeps a script that does not finish from hanging the run; the check for 103 then
    // fails.
    while (w.pending() == 99 && call < 200) {
        w.frame();
        call++;
    }
    EXPECT_EQ(w.pending(), 103);
    EXPECT_EQ(w.counter(), 0);
    EXPECT_EQ(w.fade(), -255);
    EXPECT_EQ(w.s32_at(0x8011C15C), -1);
}

// A posed entry picks a layout not used yet; with all five used the mask is
// cleared first.
TEST_F(DemoScripts, AFullPickMaskIsClearedFirst) {
    script(0x82, {{7, 0, 0}}, 0, 0);
    attract_test::answers().style[7] = 0;
    w.put_u32(0x80102074 + 4, 0);
    w.put_s32(script_word, 0x82);
    w.put_s32(code_word, 0);
    // Bits 0 to 4 are the five layouts. After the clearing, draw 2 leaves 0x4, and func_800EE730
    // receives the layout plus 3, here 5. In the second round draw 2 is refused, draw 4 adds 0x10,
    // and the argument is 7.
    w.put_u32(pick_mask, 0x1F);
    randoms().push_back(2);
    w.call(func_800FC0C0);
    EXPECT_EQ(w.u32_at(pick_mask), 0x4u);
    EXPECT_EQ(args_of("func_800EE730"), (std::vector<s32>{1, 5}));
    randoms().push_back(2);
    randoms().push_back(4);
    w.forget_calls();
    w.call(func_800FC0C0);
    EXPECT_EQ(w.u32_at(pick_mask), 0x14u) << "a used layout is drawn again";
    EXPECT_EQ(args_of("func_800EE730"), (std::vector<s32>{1, 7}));
}

TEST_F(DemoScripts, SlotCodesChooseTheCharacters) {
    // Negative codes name a source: -3 and -4 the two chosen words, -5 the half at 0x800961DC. In
    // the second script 0 leaves the slot at -1, -1 takes the half at 0x800961D8, and a positive
    // 21 is the character itself.
    script(0x82, {{-3, -4, -5}}, 0, 1);
    events(1, {{0, 0, 0, 0xFFFF, 0}});
    w.put_s32(chosen_words, 11);
    w.put_s32(chosen_words + 4, 12);
    w.put_u16(0x800961DC, 13);
    w.put_s32(script_word, 0x82);
    w.call(func_800FC0C0);
    EXPECT_EQ(w.s32_at(character_words), 11);
    EXPECT_EQ(w.s32_at(character_words + 4), 12);
    EXPECT_EQ(w.s32_at(character_words + 8), 13);
    script(0x82, {{0, -1, 21}}, 0, 1);
    w.put_u16(0x800961D8, 31);
    w.put_u8(0x800961E0, 6);
    w.call(func_800FC0C0);
    EXPECT_EQ(w.s32_at(character_words), -1);
    EXPECT_EQ(w.s32_at(character_words + 4), 31);
    EXPECT_EQ(w.s32_at(0x8009DF78 + 4), 6);
    EXPECT_EQ(w.s32_at(0x8003DFD4), 1);
    EXPECT_EQ(w.s32_at(character_words + 8), 21);
}

} // namespace
} // namespace command_test
