/*
 * These tests run the commands of the attract sequence frame by frame and compare the fade, the
 * counter, the state word and the recorded calls with fixed values. A posted command fades in,
 * waits until its time is up or a button is read, and fades out. It then picks its successor
 * through func_800FA154, and two calls later the pending command changes and the counter starts
 * again at 0. The later tests skip the frames: they set the counter, phase and configuration words
 * by hand and call the colour, effect, phase and script functions directly.
 */
#include "../command_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace command_test {
namespace {

using namespace menu_buttons;
using namespace words;

// The kind D scripts keep their step in the command's argument word.
constexpr u32 step_counter = argument_word;
constexpr u32 second_config = 0x8011BF64;
constexpr u32 phase_word = 0x8011C888;
constexpr u32 model_phases = 0x8011C368;
constexpr u32 pair_word = 0x8011B77C;
constexpr u32 glow = 0x8011B0DE;
constexpr u32 scroll = 0x8011B6AC;
constexpr u32 effect_counter = 0x8011BF70;

// All tests share this set of readers over the recorded calls. Cases looped on one world have to
// call forget_calls, or the readers still find the calls of the case before.
class AttractCommands : public testing::Test {
protected:
    CommandWorld w;

    // Both models keep phase p, which the screen models' pose copies into
    // the phase word every call.
    void phases(s32 p) {
        w.put_s32(model_phases, p);
        w.put_s32(model_phases + 4, p);
        w.put_s32(phase_word, p);
    }
    // A call that was not recorded gives an empty list, so comparing it with expected arguments
    // fails instead of reading past the end.
    std::vector<s32> args_of(const std::string& name, size_t i = 0) {
        const std::vector<Call> c = w.of(name);
        return i < c.size() ? c[i].args : std::vector<s32>{};
    }
    // The first argument of func_800FA154 is the command chosen to follow; an empty list means
    // that no choice has been made yet.
    std::vector<s32> choices() {
        std::vector<s32> out;
        for (const Call& c : w.of("func_800FA154")) {
            out.push_back(c.args[0]);
        }
        return out;
    }
    s32 state() const { return w.s32_at(state_word); }
    // Whether a call of `first` (with these arguments, when given) came before
    // the first call of `then`.
    static bool called_before(const std::string& first, const std::string& then, std::vector<s32> args = {}) {
        // The scan stops at the first `then`. If `then` was not recorded at all, finding `first`
        // still gives true, so the callers check the choice separately.
        for (const Call& c : calls()) {
            if (c.name == then) {
                return false;
            }
            if (c.name == first && (args.empty() || c.args == args)) {
                return true;
            }
        }
        return false;
    }
};

// Kind A without a button: the fade comes in by 32 a call, the screen ends
// itself at counter 64, fades out by 2 a call, chooses and switches.
TEST_F(AttractCommands, KindAWithoutAButtonEndsByItself) {
    w.post(6);
    w.set_fade(-255);
    for (int call = 1; call <= 8; call++) {
        w.frame();
        // Seven steps of 32 bring -255 to -31, and the eighth would pass 0 and is held there.
        EXPECT_EQ(w.fade() == 0, call == 8) << call;
    }
    while (w.counter() < 63) {
        w.frame();
        EXPECT_EQ(state(), 0);
    }
    w.frame();
    EXPECT_EQ(w.counter(), 64);
    EXPECT_EQ(state(), 1);
    for (int call = 1; call <= 128; call++) {
        w.frame();
        // After 127 calls the fade is at -254; the next step would give -256 and is held at -255.
        EXPECT_EQ(w.fade(), call < 128 ? -2 * call : -255) << call;
    }
    // The counter does not count up to this value: the end of the fade moves it from the 190s to
    // 256. The choice follows at 258 and the switch at 260.
    EXPECT_EQ(w.counter(), 256);
    EXPECT_TRUE(choices().empty());
    w.frame();
    EXPECT_TRUE(choices().empty());
    w.frame();
    EXPECT_EQ(choices(), (std::vector<s32>{7})) << "pending + 1, two calls on";
    EXPECT_TRUE(called_before("func_800EE704", "func_800FA154"));
    const s32 chosen = w.s32_at(code_word);
    w.frame();
    EXPECT_EQ(w.pending(), 6);
    w.frame();
    EXPECT_EQ(w.pending(), chosen) << "the switch, four calls on";
    EXPECT_EQ(w.counter(), 0);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(w.s32_at(code_word), 0);
}

TEST_F(AttractCommands, KindAStartFadesBy16AndEndsTheIntro) {
    w.post(2);
    w.press(START);
    w.frame();
    EXPECT_EQ(state(), 0x90);
    // The mask stays pressed until it is changed, so it is released here to let the following
    // frames read no button. The frame that read START made no fade step, which is why exactly 16
    // steps follow.
    w.press(0);
    for (int call = 1; call <= 16; call++) {
        w.frame();
        EXPECT_EQ(w.fade(), call < 16 ? -16 * call : -255);
    }
    w.frame();
    w.frame();
    // START leads to command 18, the same end that the option bit reaches in the last test.
    EXPECT_EQ(choices(), (std::vector<s32>{18}));
}

TEST_F(AttractCommands, KindAButtonsSkipFourOrEight) {
    struct Case {
        u16 option;
        s32 pair;
        s32 choice;
    };
    // The next command is 6 + 4, and it becomes 6 + 8 only when option bit 0x20 is set and the
    // pair word is not zero. -1 counts as set.
    for (const Case c : {Case{0, 0, 10}, Case{0x20, 0, 10}, Case{0, 1, 10}, Case{0x20, -1, 14}}) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.pair);
        w.forget_calls();
        w.put_u16(game_option, c.option);
        w.put_s32(pair_word, c.pair);
        w.post(6);
        w.put_s32(state_word, 0x50);
        w.set_fade(-255);
        // The state, the full fade and the counter are those of a screen one call before its
        // choice, so a single frame is enough.
        w.set_counter(257);
        w.frame();
        EXPECT_EQ(choices(), (std::vector<s32>{c.choice}));
    }
}

TEST_F(AttractCommands, KindALaterButtonTurnsTheSelfEndIntoASkip) {
    w.post(2);
    // State 1 is a self-end already fading. The button replaces it with the skip state 0x50 and
    // the fade reached so far is kept.
    w.put_s32(state_word, 1);
    w.set_fade(-100);
    w.press(B);
    w.frame();
    EXPECT_EQ(state(), 0x50);
    EXPECT_EQ(w.fade(), -100) << "no fade step in the call that reads the button";
}

TEST_F(AttractCommands, KindBLeavesAfterItsDuration) {
    struct Case {
        u32 bits;
        s32 calls;
    };
    // Bits 0x40 and 0x80 pick the duration, and both together last as long as 0x40 alone. The
    // limit of 1000 frames ends the loop if the command fails to leave.
    for (const Case c : {Case{0x00, 90}, Case{0x40, 360}, Case{0x80, 189}, Case{0xC0, 360}}) {
        SCOPED_TRACE(c.bits);
        w.forget_calls();
        w.post(7);
        w.put_u32(config_word, c.bits | 0x1000);
        s32 n = 0;
        while (w.pending() == 7 && n < 1000) {
            w.frame();
            n++;
            EXPECT_EQ(w.fade(), 0);
        }
        EXPECT_EQ(n, c.calls);
        EXPECT_EQ(choices(), (std::vector<s32>{8}));
        EXPECT_EQ(w.counter(), 0);
        EXPECT_EQ(args_of("func_800EAC24"), (std::vector<s32>{0, 0, 0, 255}));
    }
}

// Kind C ends itself at 352; a confirm in that very call still records it.
TEST_F(AttractCommands, KindCEndsItselfAt352AndRecordsAConfirmThere) {
    struct Case {
        u16 button;
        s32 state;
        s32 choice;
    };
    // The button's bit is added to the self-end's 1, giving 0x81 for START and 0x41 for A. The
    // following command is then 4 + 1 without a button, 4 + 2 with A, and 18 with START.
    for (const Case c : {Case{0, 1, 5}, Case{START, 0x81, 18}, Case{A, 0x41, 6}}) {
        SCOPED_TRACE(c.button);
        w.forget_calls();
        // Phase 2 has no rule that moves the counter, as PhaseRulesMoveTheCounter shows, so 350
        // can run on to 352 one call at a time.
        phases(2);
        w.post(4);
        w.put_s32(state_word, 0);
        w.set_fade(0);
        w.set_counter(350);
        w.press(0);
        w.frame();
        EXPECT_EQ(state(), 0);
        w.press(c.button);
        w.frame();
        EXPECT_EQ(w.counter(), 352);
        EXPECT_EQ(state(), c.state);
        w.press(0);
        for (int call = 1; call <= 16; call++) {
            w.frame();
            EXPECT_EQ(w.fade(), call < 16 ? 16 * call : 255);
        }
        // Kind C fades towards +255 and puts the counter back to 0 when done, where kind A fades
        // to -255 and jumps to 256. The choice still comes two calls later and the switch four.
        EXPECT_EQ(w.counter(), 0);
        w.frame();
        w.frame();
        EXPECT_EQ(choices(), (std::vector<s32>{c.choice}));
        const s32 chosen = w.s32_at(code_word);
        w.frame();
        EXPECT_EQ(w.pending(), 4);
        w.frame();
        EXPECT_EQ(w.pending(), chosen);
    }
}

TEST_F(AttractCommands, KindCFadesInOnlyAfterCounter8) {
    phases(2);
    w.post(8);
    w.set_fade(255);
    for (int call = 1; call <= 8; call++) {
        w.frame();
        EXPECT_EQ(w.fade(), 255);
    }
    w.frame();
    // The ninth call makes the first step, 255 - 32 = 223.
    EXPECT_EQ(w.fade(), 223);
    w.set_fade(-40);
    w.frame();
    EXPECT_EQ(w.fade(), 0) << "a negative fade clears at once";
}

TEST_F(AttractCommands, KindDButtonsGoOnByOneOrFiveAndStartEnds) {
    struct Case {
        u16 button;
        u16 option;
        s32 pair;
        s32 choice;
    };
    // A and B both go on to 5 + 1, or to 5 + 5 when option bit 0x20 and the pair word are set.
    // START goes to 18 whatever those two hold.
    for (const Case c : {Case{A, 0, 0, 6}, Case{B, 0, 0, 6}, Case{A, 0x20, 1, 10}, Case{START, 0x20, 1, 18}}) {
        SCOPED_TRACE(c.button);
        w.forget_calls();
        w.put_u16(game_option, c.option);
        w.put_s32(pair_word, c.pair);
        w.post(5);
        w.put_s32(state_word, 0);
        w.set_fade(0);
        w.press(c.button);
        w.frame();
        EXPECT_EQ(state(), c.button == START ? 0x81 : 1);
        w.press(0);
        while (w.fade() < 255) {
            w.frame();
        }
        w.frame();
        w.frame();
        EXPECT_EQ(choices(), (std::vector<s32>{c.choice}));
        // The {1, 1} call must come before the choice; the same function with other arguments
        // would not count here.
        EXPECT_TRUE(called_before("func_800EE730", "func_800FA154", {1, 1}));
    }
}

TEST_F(AttractCommands, KindDLightFollowsTheGlow) {
    // The light fits (512 - glow) / 4 rounded down: 55 gives 457 / 4 = 114 and 254 gives 258 / 4 =
    // 64. The glow is read as signed, since -1, stored as 0xFFFF, still gives 128.
    for (const auto& [g, light] : {std::pair{0, 128}, std::pair{55, 114}, std::pair{-1, 128}, std::pair{254, 64}}) {
        w.forget_calls();
        w.put_u16(glow, static_cast<u16>(g));
        w.post(9);
        w.frame();
        EXPECT_EQ(args_of("func_800F5350"), (std::vector<s32>{-1, 0, 1000, 0, 255, light})) << g;
    }
}

struct ColourCase {
    u32 code;
    s32 counter;
    std::vector<s32> args;
};

TEST_F(AttractCommands, ColourCodesByCounter) {
    // Several codes step through a list by the counter. 0x200 holds each of five colours for 15
    // counts, so 74 is the last count of the fifth and 75 is back at the first. 0x400 steps every
    // 32 counts, 0x600 changes at 48 and 0xA00 at 90. Codes such as 0x200 and 0x2000 share a list,
    // and 0, 0x800 and 0x6000 give plain 128s with a last argument of 16.
    const ColourCase cases[] = {
        {0x200, 0, {128, 64, 64, 8}},      {0x200, 15, {128, 128, 64, 8}},    {0x2000, 30, {128, 64, 128, 8}},
        {0x200, 45, {64, 128, 64, 8}},     {0x200, 74, {64, 64, 128, 8}},     {0x200, 75, {128, 64, 64, 8}},
        {0x100, 32, {192, 192, 192, 8}},   {0x1000, 33, {32, 64, 128, 8}},    {0x300, 64, {128, 192, 160, 8}},
        {0x300, 1, {64, 96, 128, 8}},      {0x400, 31, {-160, -96, -96, 4}},  {0x400, 32, {-128, -128, -128, 4}},
        {0x500, 9, {64, 128, 64, 8}},      {0x3000, 9, {64, 128, 64, 8}},     {0x600, 47, {0, 0, 0, 8}},
        {0x600, 48, {128, 0, 0, 8}},       {0x700, 3, {128, 96, 128, 8}},     {0x5000, 3, {128, 96, 128, 8}},
        {0x900, 0, {192, 64, 64, 8}},      {0x8000, 1, {128, 0, 0, 8}},       {0xA00, 89, {-128, -64, -64, 8}},
        {0xA00, 90, {-128, -128, -64, 8}}, {0xA00, 360, {-64, -64, -128, 8}}, {0x4000, 5, {128, 0, 0, 8}},
        {0x7000, 0, {0, -128, 0, 4}},      {0x7000, 32, {-128, -128, 0, 4}},  {0x800, 0, {128, 128, 128, 16}},
        {0, 0, {128, 128, 128, 16}},       {0x6000, 0, {128, 128, 128, 16}},
    };
    for (const ColourCase& c : cases) {
        w.forget_calls();
        w.set_counter(c.counter);
        w.call(func_800FAEC8, {c.code});
        EXPECT_EQ(args_of("func_800EAC24"), c.args) << std::hex << c.code << std::dec << " at " << c.counter;
    }
}

TEST_F(AttractCommands, EffectKindTwoTriggersEvery45FromZero) {
    w.put_u32(config_word, 2);
    // 0 is a multiple of 45 too, so the effect already triggers on the first count.
    for (const s32 c : {0, 1, 44, 45, 89, 90, 135}) {
        w.forget_calls();
        w.set_counter(c);
        w.call(func_800FB2B0);
        EXPECT_EQ(w.of("func_800E9D80").size(), c % 45 == 0 ? 1u : 0u) << c;
    }
}

TEST_F(AttractCommands, EffectKindThreeNeedsTheVariantBit) {
    w.put_u32(config_word, 3);
    w.put_s32(phase_word, 1);
    w.set_counter(16);
    w.call(func_800FB2B0);
    EXPECT_TRUE(w.of("func_800E9D80").empty());
    // The low bits still say kind 3; only 0x400000 is added, and the same phase and counter now
    // trigger effect 3.
    w.put_u32(config_word, 0x400003);
    w.call(func_800FB2B0);
    EXPECT_EQ(args_of("func_800E9D80"), (std::vector<s32>{3}));
    w.forget_calls();
    // With the effect counter at 9 this call triggers effect 4 and puts that counter back to 0.
    // The main counter is moved to 17, off the count that gave effect 3.
    w.put_s32(effect_counter, 9);
    w.set_counter(17);
    w.call(func_800FB2B0);
    EXPECT_EQ(args_of("func_800E9D80"), (std::vector<s32>{4}));
    EXPECT_EQ(w.s32_at(effect_counter), 0);
}

TEST_F(AttractCommands, PhaseRulesMoveTheCounter) {
    struct Case {
        s32 phase;
        s32 before;
        s32 after;
    };
    // Phase 0 loops, going back to 64 on reaching 224. Phase 4 holds the counter at 240 at most.
    // Phase 6 keeps it between 256 and 336, so 100 is raised and 340 lowered. Phase 8 lifts 12 to
    // 256, and phase 2 leaves the counter alone.
    for (const Case c : {Case{0, 223, 223}, Case{0, 224, 64}, Case{4, 241, 240}, Case{6, 100, 256}, Case{6, 340, 336},
                         Case{8, 12, 256}, Case{2, 500, 500}}) {
        w.put_s32(phase_word, c.phase);
        w.put_u32(second_config, 0);
        w.set_counter(c.before);
        w.call(func_800FB41C);
        EXPECT_EQ(w.counter(), c.after) << c.phase << " at " << c.before;
    }
}

TEST_F(AttractCommands, PhaseSixAtItsStartChangesTheLayout) {
    w.put_s32(phase_word, 6);
    w.put_s32(scroll, 1000);
    // 250 is below phase 6's range, so this call counts as its start: it makes the layout calls
    // and leaves the scroll as it is.
    w.set_counter(250);
    w.call(func_800FB41C);
    EXPECT_EQ(w.s32_at(scroll), 1000);
    EXPECT_EQ(w.of("func_800EE704").size(), 1u);
    EXPECT_EQ(args_of("func_800EE92C"), (std::vector<s32>{9, 10}));
    w.forget_calls();
    w.set_counter(300);
    w.call(func_800FB41C);
    // The scroll has grown by 44, which is 300 - 256, the distance from the start of the phase.
    EXPECT_EQ(w.s32_at(scroll), 1044);
    EXPECT_TRUE(w.of("func_800EE704").empty());
}

TEST_F(AttractCommands, PhasesOutsideTheTableStillSetTheLight) {
    // These values lie on both sides of the phases that have rules. The counter and the model
    // phase must keep their odd test values while the light call is still made.
    for (const s32 p : {-1, 9, 14, 0x100}) {
        w.forget_calls();
        w.put_s32(phase_word, p);
        w.put_s32(model_phases, 77);
        w.set_counter(600);
        w.call(func_800FB41C);
        EXPECT_EQ(w.counter(), 600);
        EXPECT_EQ(w.s32_at(model_phases), 77);
        EXPECT_EQ(args_of("func_800F5350"), (std::vector<s32>{-1, 0, 1000, 0, 255, 128})) << p;
    }
}

TEST_F(AttractCommands, KindDScriptsTriggerAndFlashByStep) {
    struct Case {
        u32 script;
        s32 phase;
        s32 step;
        std::vector<s32> trigger;
        bool flash;
        s32 step_after;
    };
    // The script comes from the second configuration word and acts in one phase, 14 or, for 0x200,
    // 12, where the step goes up by one per call. Phase 13 for 0x300 and phase 10 for 0x200 put
    // the step back to 0, and the other phases listed leave it alone. Triggers and flashes are
    // separate: 0x400 triggers at 230 without a flash and flashes at 251 without a trigger.
    const Case cases[] = {
        {0x300, 14, 82, {8}, true, 83},    {0x300, 14, 101, {9}, true, 102}, {0x300, 14, 63, {7}, true, 64},
        {0x300, 14, 140, {}, false, 141},  {0x300, 14, 151, {}, true, 152},  {0x300, 13, 82, {}, false, 0},
        {0x400, 14, 230, {1}, false, 231}, {0x400, 14, 251, {}, true, 252},  {0x500, 14, 208, {10}, false, 209},
        {0x500, 2, 208, {}, false, 208},   {0x200, 12, 180, {}, true, 181},  {0x200, 12, 179, {}, false, 180},
        {0x200, 10, 50, {}, false, 0},     {0x200, 9, 50, {}, false, 50},    {0x000, 14, 5, {}, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.script << std::dec << " phase " << c.phase << " step "
                                        << c.step);
        w.forget_calls();
        w.put_u32(second_config, c.script);
        w.put_u32(config_word, 0x4000);
        w.put_s32(phase_word, c.phase);
        w.put_s32(step_counter, c.step);
        w.call(func_800FB708);
        std::vector<s32> triggers;
        for (const Call& t : w.of("func_800E9D80")) {
            triggers.push_back(t.args[0]);
        }
        EXPECT_EQ(triggers, c.trigger);
        // A flash takes the place of the colour call in that frame, so exactly one of the two is
        // expected.
        if (c.flash) {
            EXPECT_EQ(args_of("func_800EACCC"), (std::vector<s32>{-1, 8}));
            EXPECT_TRUE(w.of("func_800EAC24").empty());
        } else {
            EXPECT_EQ(args_of("func_800EAC24"), (std::vector<s32>{128, 0, 0, 8})) << "the colour of code 0x4000";
        }
        EXPECT_EQ(w.s32_at(step_counter), c.step_after);
    }
}

TEST_F(AttractCommands, TheIntroStartPreparesTheFirstScreen) {
    w.put_u8(0x800B1014, 3);
    w.post(1);
    for (int call = 1; call <= 8; call++) {
        w.frame();
        // The intro start counts by 2 a call, so after eight calls it stands at 16 and the ninth
        // switches.
        EXPECT_EQ(w.counter(), 2 * call);
        EXPECT_EQ(w.pending(), 1);
    }
    w.frame();
    EXPECT_EQ(w.pending(), 2);
    EXPECT_EQ(w.counter(), 0);
    // The first screen gets the full negative fade that kind A fades in from. Here the choice and
    // the switch fall in one call, without the wait that the other kinds have.
    EXPECT_EQ(w.fade(), -255);
    EXPECT_EQ(args_of("func_8001C2DC"), (std::vector<s32>{3}));
    EXPECT_EQ(choices(), (std::vector<s32>{2}));
    EXPECT_EQ(w.s32_at(0x8011B0F4), 2);
    EXPECT_EQ(w.u16_at(0x800951B4), 1);
}

TEST_F(AttractCommands, TheIntroSkipsToItsEndWithTheOptionBit) {
    w.put_u16(game_option, 0x2000);
    w.post(1);
    // A counter in the middle of the intro shows that the option bit ends it at once and resets
    // the count, not just when the command starts.
    w.set_counter(5);
    w.frame();
    EXPECT_EQ(w.pending(), 18);
    EXPECT_EQ(w.counter(), 0);
    EXPECT_TRUE(w.of(s7_name(0x8015E114)).empty());
}

} // namespace
} // namespace command_test
