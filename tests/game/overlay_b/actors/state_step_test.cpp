// The per-actor state step and the handlers that pass the current-actor
// block to their state's body.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "trap_section.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The written body with a section suffix, recorded as overlay_b_record()
// records the others.
extern "C" void __real__Z16func_80146BB0_s9PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
// The __wrap_ and __real_ names follow the linker's --wrap convention: calls to the body land
// here, and __real_ reaches the original. Recording before running the body puts its own name
// ahead of the calls it makes, which the wrapper test relies on when it reads calls[0].
extern "C" void __wrap__Z16func_80146BB0_s9PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    overlay_b_test::record_call("func_80146BB0_s9", rdram, ctx);
    __real__Z16func_80146BB0_s9PhP13guest_context(rdram, ctx);
}
// Registration happens while static objects are initialised, before a test runs. The string
// carries the suffix and must match the name given to record_call() above and the one in the
// wrappers table, since is_recorded() is asked with the table's name.
[[maybe_unused]] static const bool suffixed_body_recorded = overlay_b_test::register_recorded("func_80146BB0_s9");

namespace state_step_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;
namespace input = game::actor_input_record;
namespace match = game::match_state;

// One guest address of four bytes per state, so the slot of state 5 lies at 0x8014CD00 + 20 =
// 0x8014CD14.
constexpr u32 state_table = 0x8014CD00;
// One word per actor, chosen by actor index: actor 2 uses the word at +8, which the fixture sets
// to 0x00000240.
constexpr u32 mask_words = 0x8014EE38;
// The step fills this single block and hands its address to the state's body. Stepping another
// actor overwrites it, so a test must read it before the next step.
constexpr u32 ctx_at = 0x801588F0;
constexpr u32 no_record = 0x80166D4C; // the record a link of -1 names

// Puts four actors in the world and prepares actor 2 so that each link, button word and position
// has a recognisable value. A field copied from the wrong place then shows up as a wrong number.
class StateStep : public ::testing::Test {
protected:
    // The table slots and mask words are written into the overlay's ROM image, so they have to be
    // in place before load_overlay(). The actor and input records live in guest memory and are
    // filled after it.
    StateStep() {
        // States 5 and 6 are served by two wrappers, state 7's slot names no function.
        w.rom().overlay().put_u32(state_table + 4 * 5, 0x800EF358);
        w.rom().overlay().put_u32(state_table + 4 * 6, 0x800EF378);
        // This address is four bytes past the start of func_800EE5D0, so a lookup by function
        // start fails. The lookup death test depends on that.
        w.rom().overlay().put_u32(state_table + 4 * 7, 0x800EE5D4);
        w.rom().overlay().put_words(mask_words, {0x00000011, 0x00000120, 0x00000240, 0x00008000});
        w.load_overlay();
        // All four records are placed first, and the writes below then adjust single fields of
        // actors 1, 2 and 3.
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 0.0f, 0.0f);
        }
        r = OverlayBWorld::actor(2);
        n = input::at(2);
        // Actor 2 in state 5: partner 1, second link 3, no leader, third link 0.
        w.put_u16(r + actor::state_id, 5);
        // Links are signed bytes holding an actor index. The 0xFF given to the leader below is -1
        // and stands for no link, yet the step still turns it into an address.
        w.put_u8(r + actor::linked_index, 1);
        w.put_u8(r + actor::second_link_index, 3);
        w.put_u8(r + actor::leader_index, 0xFF);
        w.put_u8(r + actor::aux_link_index, 0);
        // The distance is taken between base positions, not positions: from (10, 0, 0) to (40, 0,
        // 40) is 30 in x and 40 in z. The position at x = 200 serves the direction quarter
        // instead, so mixing up the two fields changes the result.
        w.put_point(r + actor::base_position, 10.0f, 0.0f, 0.0f);
        w.put_point(OverlayBWorld::actor(1) + actor::base_position, 40.0f, 0.0f, 40.0f);
        w.put_point(r + actor::position, 200.0f, 0.0f, 0.0f);
        // Actor 3 is actor 2's second link. The value is unlike the other test data, so finding it
        // in actor 2's hold_flags shows that it came across this link.
        w.put_u8(OverlayBWorld::actor(3) + actor::contact_block_bits, 0x5A);
        // The four button words differ from one another, so two swapped copies cannot go
        // unnoticed.
        w.put_u16(n + input::buttons_a, 0x8030);
        w.put_u16(n + input::buttons_b, 0x8000);
        w.put_u16(n + input::buttons_recent, 0x8031);
        w.put_u16(n + input::buttons_recent_b, 0xC000);
        w.put_u16(n + input::stick_x, static_cast<u16>(-50));
        w.put_u16(n + input::stick_y, 12);
        w.put_u8(n + input::stick_active, 1);
        quiet_bodies();
    }
    // The upper 24 bits of the index argument are deliberately set: step() passes 0xFFFFFF02 for
    // actor 2. The step must take the low byte alone, or it would reach far outside the actor
    // records.
    void step(u32 index = 2) { w.call(func_800EE5D0, {0xFFFFFF00u | index}); }
    // The bodies of states 5 and 6 (the movement and the side run) answered
    // at the link: recorded, they do nothing, so that a step shows the state
    // step's own work.
    static void quiet_bodies() {
        // Replacing the effects keeps the calls in the record while the real movement code stays
        // out. Assigning a new Neighbours drops these replacements, so a test that resets it has
        // to call this again.
        for (const char* body : {"func_8011CD90", "func_8011D2BC"}) {
            neighbours().effects[body] = [](u8*, guest_context*) {};
        }
    }

    OverlayBWorld w;
    // Guest addresses of actor 2's record and of its input record, set in the constructor and used
    // with the world's accessors; they are not host pointers.
    u32 r = 0;
    u32 n = 0;
};

// Flag fields start with their bits set, so the values expected after one step show exactly which
// bits the step clears and which it must leave alone. The same step also checks the block's
// contents and the order of calls.
TEST_F(StateStep, FillsTheBlockAndClearsTheOneFrameFlags) {
    w.put_u16(r + actor::state_frames, 7);
    w.put_u8(r + actor::mark_bits, 0xFF);
    w.put_u8(r + actor::contact_block_bits, 0xFF);
    // Bit 0 starts clear because its outcome depends on the input test and on aux_flags; the
    // disabled-input test covers it separately.
    w.put_u16(r + actor::state_flags, 0xFFFE);
    w.put_u16(r + actor::frame_flags, 0xFFFF);
    w.put_u8(r + actor::meter_flags, 0xFF);
    w.put_u16(r + actor::move_style_bits, 0xFFFF);
    w.put_u16(r + actor::motion_flags, 0xFFFF);
    w.put_u16(r + actor::action_entry_flags, 0xFFFF);
    w.put_u16(r + actor::feedback_bits, 0xFFFF);
    w.put_u8(r + actor::frame_marks, 0xFF);
    w.put_u32(r + actor::quarter_test_bits, 0xFFFFFFFF);
    w.put_u8(r + actor::mark_block_bits, 0xFF);
    // A bit outside actor 2's mask word is set beforehand, so the check can tell adding the mask
    // from overwriting the whole word.
    w.put_u32(match::match_flags, 0x00010000);
    // The meter's countdown and the dropping mark's own changes to meter_flags
    // stay out of this: both are only recorded.
    for (const char* timer : {"func_8012AA8C", "func_8012A6BC"}) {
        neighbours().effects[timer] = [](u8*, guest_context*) {};
    }
    step();

    EXPECT_EQ(w.u8_at(ctx_at + context::actor_index), 2u);
    EXPECT_EQ(w.u8_at(ctx_at + context::linked_index_copy), 1u);
    EXPECT_EQ(w.u8_at(ctx_at + context::second_link_copy), 3u);
    EXPECT_EQ(w.u8_at(ctx_at + context::leader_index_copy), 0xFFu);
    EXPECT_EQ(w.u8_at(ctx_at + context::aux_link_copy), 0u);
    EXPECT_EQ(w.u32_at(ctx_at + context::current_actor), r);
    EXPECT_EQ(w.u32_at(ctx_at + context::linked_actor), OverlayBWorld::actor(1));
    EXPECT_EQ(w.u32_at(ctx_at + context::second_link_actor), OverlayBWorld::actor(3));
    EXPECT_EQ(w.u32_at(ctx_at + context::leader_actor), no_record) << "an empty link names the record below the first";
    EXPECT_EQ(w.u32_at(ctx_at + context::aux_link_actor), OverlayBWorld::actor(0));
    EXPECT_EQ(w.u16_at(ctx_at + context::buttons_a), 0x8030u);
    EXPECT_EQ(w.u16_at(ctx_at + context::buttons_b), 0x8000u);
    EXPECT_EQ(w.u16_at(ctx_at + context::buttons_recent), 0x8031u);
    EXPECT_EQ(w.u16_at(ctx_at + context::buttons_recent_b), 0xC000u);
    // The stick value -50 keeps its 16-bit pattern: 0x10000 - 50 = 0xFFCE.
    EXPECT_EQ(w.u16_at(ctx_at + context::stick_x), 0xFFCEu);
    EXPECT_EQ(w.u16_at(ctx_at + context::stick_y), 12u);
    // The input record holds this as a byte, while the block has a 16-bit field. Reading 16 bits
    // checks that the upper half is cleared too.
    EXPECT_EQ(w.u16_at(ctx_at + context::stick_active), 1u);
    // 30 by 40 between the reference points.
    EXPECT_EQ(w.f32_at(ctx_at + context::linked_distance), 50.0f);
    // The expected angle comes from running the angle function on the same two records, with its
    // results written to scratch memory. Comparing the raw words demands identical bits, with no
    // rounding tolerance.
    w.call(func_800F5494, {r, OverlayBWorld::actor(1), scratch_at, scratch_at + 4});
    EXPECT_EQ(w.u32_at(ctx_at + context::linked_angle), w.u32_at(scratch_at));
    EXPECT_EQ(w.u16_at(r + actor::direction_quarter), 1u) << "the position lies on the +x side";

    EXPECT_EQ(w.u8_at(r + actor::hold_flags), 0x5Au);
    EXPECT_EQ(w.u16_at(r + actor::state_frames), 8u);
    // From 0xFF, the bits 0x18 are cleared here; in contact_block_bits below, 0x37 goes and 0xC8
    // stays.
    EXPECT_EQ(w.u8_at(r + actor::mark_bits), 0xE7u);
    EXPECT_EQ(w.u8_at(r + actor::contact_block_bits), 0xC8u);
    // Started at 0xFFFE, so the bits cleared are 0x0B46. Dropping more or fewer of them would
    // change what the state's body sees in the same frame.
    EXPECT_EQ(w.u16_at(r + actor::state_flags), 0xF4B8u);
    // Bit 0 is the run-again bit. The step must clear it before the body runs, or the actor loop
    // would repeat the step without a new request.
    EXPECT_EQ(w.u16_at(r + actor::frame_flags), 0xFFFEu);
    EXPECT_EQ(w.u8_at(r + actor::meter_flags), 0xEFu);
    EXPECT_EQ(w.u16_at(r + actor::move_style_bits), 0x7FFFu);
    // The bits cleared are 0x6B40, since 0xFFFF - 0x6B40 = 0x94BF.
    EXPECT_EQ(w.u16_at(r + actor::motion_flags), 0x94BFu);
    // The bits 0x68 are cleared. Among them 0x08 goes because the held buttons, 0x8030, lack
    // 0x2000; with that button held it would survive.
    EXPECT_EQ(w.u16_at(r + actor::action_entry_flags), 0xFF97u);
    EXPECT_EQ(w.u16_at(r + actor::feedback_bits), 0xFFE7u);
    EXPECT_EQ(w.u8_at(r + actor::frame_marks), 0u);
    EXPECT_EQ(w.u32_at(r + actor::quarter_test_bits), 0u);
    EXPECT_EQ(w.u8_at(r + actor::mark_block_bits), 0u);
    // The mask 0x00000240 is added to the 0x00010000 already there, which gives 0x00010240.
    EXPECT_EQ(w.u32_at(match::match_flags), 0x00010240u) << "actor 2's mask word";

    // The timers in their order, then the state's body on the block.
    const std::vector<Call>& calls = neighbours().calls;
    // Each entry pairs a call with its leading arguments, and an empty list checks the name alone.
    // The order matters: the body comes last, so it works on a filled block and on timers that
    // have already run this frame.
    const std::vector<std::pair<std::string, std::vector<u32>>> expected = {
        {"func_800F7BD8", {}},        {"func_8012FDBC", {r, 1}},
        {"func_8012AA8C", {r, 0, 2}}, {"func_801433AC", {r}},
        {"func_8014343C", {r}},       {"func_8012A6BC", {r}},
        {"func_8012B390", {r}},       {"func_8013F314", {r, 0x8030, 0x8000, 0}},
        {"func_80138C28", {ctx_at}},  {"func_8011CD90", {ctx_at}},
    };
    // An ASSERT rather than an EXPECT, because the loop indexes expected by the position in calls
    // and would run past its end if there were extra calls.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); i++) {
        EXPECT_EQ(calls[i].name, expected[i].first) << i;
        EXPECT_EQ(first_args(calls[i], expected[i].second.size()), expected[i].second) << calls[i].name;
    }
}

// Disabled input zeroes both button words and stick_active in the block, and leaves the stick
// values and the input record as they were. Bit 0 of state_flags survives when input is disabled
// or aux bit 0x01 is set, and is cleared otherwise.
TEST_F(StateStep, DisabledInputClearsTheButtonsButKeepsTheStick) {
    // The match-wide test answers 1 while the shared event bit 0x0200 is set
    // (the actors have pads); bits above its low byte are noise the step
    // must ignore.
    const struct {
        const char* name;
        u32 disabled; // the low byte: the test's answer; above it: noise
        u8 aux;
        u16 held;
        u16 state_flags, action_flags, ctx_held, ctx_pressed, ctx_active;
    } cases[] = {
        {"enabled", 0, 0x00, 0x8030, 0x0000, 0x0000, 0x8030, 0x8000, 1},
        {"enabled, Z held", 0, 0x00, 0x2000, 0x0000, 0x0008, 0x2000, 0x8000, 1},
        {"disabled", 1, 0x00, 0x8030, 0x0001, 0x0000, 0, 0, 0},
        {"disabled, Z held", 0x100 | 1, 0x00, 0x2000, 0x0001, 0x0008, 0, 0, 0},
        {"disabled by only a high byte", 0x100, 0x00, 0x8030, 0x0000, 0x0000, 0x8030, 0x8000, 1},
        {"aux bit", 0, 0x01, 0x8030, 0x0001, 0x0000, 0x8030, 0x8000, 1},
    };
    for (const auto& c : cases) {
        // A fresh Neighbours forgets the calls of the previous case, so exactly one func_8013F314
        // call is expected per case. It also forgets the quiet bodies, which are therefore put
        // back.
        neighbours() = Neighbours{};
        quiet_bodies();
        // The low byte of the answer is produced through the event bit, by the real test function.
        // The line below adds the higher bits to its result: for 0x100 the bit stays clear and the
        // answer is noise alone, which must count as enabled.
        w.put_u16(match::shared_event_bits, (c.disabled & 0xFF) != 0 ? 0x0200 : 0);
        neighbours().result_noise["func_800F7BD8"] = c.disabled & ~0xFFu;
        w.put_u16(n + input::buttons_a, c.held);
        w.put_u8(r + actor::aux_flags, c.aux);
        // Both flag words are set again for each case, because the previous step may have cleared
        // them.
        w.put_u16(r + actor::state_flags, 0x0001);
        w.put_u16(r + actor::action_entry_flags, 0x0008);
        step();
        EXPECT_EQ(w.u16_at(r + actor::state_flags), c.state_flags) << c.name;
        // Bit 0x0008 stays while 0x2000 is held, even with input disabled. The step must therefore
        // judge it by the held buttons of the input record, not by the zeroed copy in the block.
        EXPECT_EQ(w.u16_at(r + actor::action_entry_flags), c.action_flags) << c.name;
        EXPECT_EQ(w.u16_at(ctx_at + context::buttons_a), c.ctx_held) << c.name;
        EXPECT_EQ(w.u16_at(ctx_at + context::buttons_b), c.ctx_pressed) << c.name;
        EXPECT_EQ(w.u16_at(ctx_at + context::stick_active), c.ctx_active) << c.name;
        EXPECT_EQ(w.u16_at(ctx_at + context::stick_x), 0xFFCEu) << c.name;
        EXPECT_EQ(w.u16_at(ctx_at + context::stick_y), 12u) << c.name;
        EXPECT_EQ(w.u16_at(n + input::buttons_a), c.held) << c.name << ": the input record keeps the frame";
        EXPECT_EQ(w.u16_at(n + input::buttons_b), 0x8000u) << c.name;
        // The handler of the key presses receives the button words as they stand in the block
        // after the clearing, so disabled input reaches it as zeros.
        const std::vector<Call> keys = calls_of("func_8013F314");
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(first_args(keys[0], 3), (std::vector<u32>{r, c.ctx_held, c.ctx_pressed})) << c.name;
    }
}

// The first step takes state_frames from 3 to 4 and its body enters state 6. The second step
// clears the run-again bit, counts the new state's frames from 0 to 1 and runs the other body, so
// the loop ends after two steps.
TEST_F(StateStep, AStateEnteredToRunAgainStepsTheActorAgain) {
    w.put_u16(r + actor::state_frames, 3);
    // State 5's body moves the actor into state 6 at once; the actor loop
    // steps it again while the run-again bit is set.
    neighbours().effects["func_8011CD90"] = [](u8* rdram, guest_context* ctx) {
        guest::call(rdram, ctx, func_800F4F50, {guest::read_u32(rdram, ctx_at + context::current_actor), 6});
    };
    int steps = 0;
    // The limit of 5 keeps the test from looping forever if the run-again bit is not cleared; the
    // count check below then fails instead.
    do {
        step();
        steps++;
    } while ((w.u16_at(r + actor::frame_flags) & 1) != 0 && steps < 5);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(w.u16_at(r + actor::state_id), 6u);
    EXPECT_EQ(w.u16_at(r + actor::state_frames), 1u) << "the new state's first call sees 1";
    std::vector<std::string> timers;
    // Reduces the record to two timers and the two bodies. The timers have to appear again ahead
    // of the second body, which shows that a repeat is a whole step and not just a second call of
    // a handler.
    for (const std::string& name : call_names()) {
        if (name == "func_8012FDBC" || name == "func_80138C28" || name == "func_8011CD90" || name == "func_8011D2BC") {
            timers.push_back(name);
        }
    }
    EXPECT_EQ(timers, (std::vector<std::string>{"func_8012FDBC", "func_80138C28", "func_8011CD90", "func_8012FDBC",
                                                "func_80138C28", "func_8011D2BC"}));
}

// Actor 0 links to actor 2 and actor 2 links to actor 1, so the current and the linked record both
// change between the two steps.
TEST_F(StateStep, TwoActorsInOneStateShareTheHandlerAndAreToldApartByTheBlock) {
    const u32 other = OverlayBWorld::actor(0);
    w.put_u16(other + actor::state_id, 5);
    w.put_u8(other + actor::linked_index, 2);
    // The remaining links of actor 0 are emptied, so nothing but its partner ties it to another
    // actor.
    for (const u32 link : {actor::second_link_index, actor::leader_index, actor::aux_link_index}) {
        w.put_u8(other + link, 0xFF);
    }
    step(0);
    EXPECT_EQ(w.u32_at(ctx_at + context::current_actor), other);
    EXPECT_EQ(w.u32_at(ctx_at + context::linked_actor), r);
    step(2);
    EXPECT_EQ(w.u32_at(ctx_at + context::current_actor), r);
    EXPECT_EQ(calls_of("func_8011CD90").size(), 2u);
}

using StateStepDeath = StateStep;

// Tries the values just outside both ends. The valid states run from 0 to 188, so -1 and 189 must
// stop with a message before the table is read at a wrong slot.
TEST_F(StateStepDeath, AStateOutsideTheTableEndsTheProgram) {
    // The threadsafe style starts the test program anew for the child and runs this test from its
    // beginning, rather than continuing from a fork of the parent's memory.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const s16 state : {s16{-1}, s16{189}}) {
        w.put_u16(r + actor::state_id, static_cast<u16>(state));
        // The expected text is a regular expression matched against the error output, which is why
        // the parentheses are escaped.
        EXPECT_EXIT(step(), ::testing::ExitedWithCode(1),
                    "actor 2 is in state " + std::to_string(state) + ", which the state table \\(189 states\\)");
    }
}

// State 7 lies inside the table, so the range check lets it pass; the failure has to come from
// looking up the address in its slot.
TEST_F(StateStepDeath, ASlotNamingNoFunctionEndsAtTheLookup) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    w.put_u16(r + actor::state_id, 7);
    EXPECT_EXIT(step(), ::testing::ExitedWithCode(1), "Failed to find function at 0x800EE5D4");
}

// Every wrapper handler, its guest address and the body it runs.
struct Wrapper {
    zarn::GuestFunction* handler;
    u32 address;
    zarn::GuestFunction* body;
    // The name has two uses: it is compared with the recorded call, and the hex digits after
    // "func_" give the body's guest address. A misspelled digit therefore fails the address lookup
    // as well.
    const char* body_name;
};
// The handler address identifies a row, not the body, because several wrappers may share one:
// func_8011C188 is run by the handlers at 0x800F1984, 0x800F19C4 and 0x800F1A44.
const Wrapper wrappers[] = {
    {func_800EF358, 0x800EF358, func_8011CD90, "func_8011CD90"},
    {func_800EF378, 0x800EF378, func_8011D2BC, "func_8011D2BC"},
    {func_800EF398_s9, 0x800EF398, func_8011D7A8, "func_8011D7A8"},
    {func_800EF3B8, 0x800EF3B8, func_8011D964, "func_8011D964"},
    {func_800EF3D8, 0x800EF3D8, func_8013005C, "func_8013005C"},
    {func_800EF3F8, 0x800EF3F8, func_80131A54, "func_80131A54"},
    {func_800EF4C4, 0x800EF4C4, func_801458C8, "func_801458C8"},
    {func_800EF4E4, 0x800EF4E4, func_80127CA0, "func_80127CA0"},
    {func_800EF504, 0x800EF504, func_801286FC, "func_801286FC"},
    {func_800EF524, 0x800EF524, func_801297B0, "func_801297B0"},
    {func_800EF544, 0x800EF544, func_80129924, "func_80129924"},
    {func_800EF564, 0x800EF564, func_80129A30, "func_80129A30"},
    {func_800EF584, 0x800EF584, func_80129D9C, "func_80129D9C"},
    {func_800EF5A4, 0x800EF5A4, func_80129A30, "func_80129A30"},
    {func_800EF5C4, 0x800EF5C4, func_80129D9C, "func_80129D9C"},
    {func_800EF5E4, 0x800EF5E4, func_8011C4E4, "func_8011C4E4"},
    {func_800EF604, 0x800EF604, func_8011C714, "func_8011C714"},
    {func_800EF624, 0x800EF624, func_8011C77C, "func_8011C77C"},
    {func_800EF644, 0x800EF644, func_8011CB24, "func_8011CB24"},
    {func_800EF664, 0x800EF664, func_8012FE34, "func_8012FE34"},
    {func_800F055C, 0x800F055C, func_801304B0, "func_801304B0"},
    {func_800F057C, 0x800F057C, func_80130730, "func_80130730"},
    {func_800F059C, 0x800F059C, func_80130DAC, "func_80130DAC"},
    {func_800F05BC, 0x800F05BC, func_80130FE8, "func_80130FE8"},
    {func_800F05DC, 0x800F05DC, func_801311E8, "func_801311E8"},
    {func_800F05FC, 0x800F05FC, func_801317EC, "func_801317EC"},
    {func_800F061C, 0x800F061C, func_80131C40, "func_80131C40"},
    {func_800F063C, 0x800F063C, func_80131F10, "func_80131F10"},
    {func_800F065C, 0x800F065C, func_80132128, "func_80132128"},
    {func_800F067C, 0x800F067C, func_80132340, "func_80132340"},
    {func_800F069C, 0x800F069C, func_80132974, "func_80132974"},
    {func_800F1664, 0x800F1664, func_8011CBDC, "func_8011CBDC"},
    {func_800F18E4, 0x800F18E4, func_8011FBD0, "func_8011FBD0"},
    {func_800F1904, 0x800F1904, func_8011FE78, "func_8011FE78"},
    {func_800F1924_s9, 0x800F1924, func_8013FDF0, "func_8013FDF0"},
    {func_800F1944, 0x800F1944, func_8014025C, "func_8014025C"},
    {func_800F1964, 0x800F1964, func_8011C0F0, "func_8011C0F0"},
    {func_800F1984, 0x800F1984, func_8011C188, "func_8011C188"},
    {func_800F19A4, 0x800F19A4, func_8011C200, "func_8011C200"},
    {func_800F19C4, 0x800F19C4, func_8011C188, "func_8011C188"},
    {func_800F19E4, 0x800F19E4, func_8011C298, "func_8011C298"},
    {func_800F1A04, 0x800F1A04, func_8011C324, "func_8011C324"},
    {func_800F1A24, 0x800F1A24, func_8011C460, "func_8011C460"},
    {func_800F1A44, 0x800F1A44, func_8011C188, "func_8011C188"},
    {func_800F1A64, 0x800F1A64, func_801213E0, "func_801213E0"},
    {func_800F1A84, 0x800F1A84, func_80121714, "func_80121714"},
    {func_800F1AA4, 0x800F1AA4, func_80121880, "func_80121880"},
    {func_800F1AC4, 0x800F1AC4, func_80121C28, "func_80121C28"},
    {func_800F1AE4, 0x800F1AE4, func_801418C0, "func_801418C0"},
    {func_800F1B04, 0x800F1B04, func_80142088, "func_80142088"},
    {func_800F1B24, 0x800F1B24, func_801424F4, "func_801424F4"},
    {func_800F1B44, 0x800F1B44, func_80142814, "func_80142814"},
    {func_800F1B64, 0x800F1B64, func_80121880, "func_80121880"},
    {func_800F1B84, 0x800F1B84, func_80121C28, "func_80121C28"},
    {func_800F1F90, 0x800F1F90, func_8014AAE8, "func_8014AAE8"},
    {func_800F1FB0, 0x800F1FB0, func_8014ADD0, "func_8014ADD0"},
    {func_800F1FD0, 0x800F1FD0, func_801337D0, "func_801337D0"},
    {func_800F1FF0, 0x800F1FF0, func_801350A0, "func_801350A0"},
    {func_800F2010, 0x800F2010, func_801355D0, "func_801355D0"},
    {func_800F2030, 0x800F2030, func_80136DF0, "func_80136DF0"},
    {func_800F2050, 0x800F2050, func_80137190, "func_80137190"},
    {func_800F230C, 0x800F230C, func_80107950, "func_80107950"},
    {func_800F232C, 0x800F232C, func_80107F1C, "func_80107F1C"},
    {func_800F234C, 0x800F234C, func_80108404, "func_80108404"},
    {func_800F236C, 0x800F236C, func_80108508, "func_80108508"},
    {func_800F238C, 0x800F238C, func_801086BC, "func_801086BC"},
    {func_800F23AC, 0x800F23AC, func_80108B6C, "func_80108B6C"},
    {func_800F23CC_s9, 0x800F23CC, func_80108F08, "func_80108F08"},
    {func_800F23EC, 0x800F23EC, func_80109178, "func_80109178"},
    {func_800F240C, 0x800F240C, func_80109254, "func_80109254"},
    {func_800F242C, 0x800F242C, func_80109948, "func_80109948"},
    {func_800F244C, 0x800F244C, func_801373BC, "func_801373BC"},
    {func_800F246C, 0x800F246C, func_801379D4, "func_801379D4"},
    {func_800F284C, 0x800F284C, func_801313EC, "func_801313EC"},
    {func_800F3A08, 0x800F3A08, func_8012BEF4, "func_8012BEF4"},
    {func_800F3A28, 0x800F3A28, func_8012C270, "func_8012C270"},
    {func_800F3A48, 0x800F3A48, func_8012BAD0, "func_8012BAD0"},
    {func_800F3A68, 0x800F3A68, func_80146BB0_s9, "func_80146BB0_s9"},
    {func_800F3A88, 0x800F3A88, func_80145FA0, "func_80145FA0"},
    {func_800F3AA8, 0x800F3AA8, func_801462B0, "func_801462B0"},
    {func_800F3AC8, 0x800F3AC8, func_8014656C, "func_8014656C"},
    {func_800F3AE8, 0x800F3AE8, func_801467F4, "func_801467F4"},
    {func_800F3B08, 0x800F3B08, func_80146F78, "func_80146F78"},
    {func_800F3B28, 0x800F3B28, func_8012C5B8, "func_8012C5B8"},
    {func_800F3B48, 0x800F3B48, func_80127580, "func_80127580"},
    {func_800F3B68, 0x800F3B68, func_8012779C, "func_8012779C"},
    {func_800F3B88, 0x800F3B88, func_80133020, "func_80133020"},
    {func_800F3BA8, 0x800F3BA8, func_80133358, "func_80133358"},
    {func_800F4014, 0x800F4014, func_8013F620, "func_8013F620"},
    {func_800F4034, 0x800F4034, func_8013F6EC, "func_8013F6EC"},
    {func_800F42B0, 0x800F42B0, func_8014C36C, "func_8014C36C"},
    {func_800F42D0, 0x800F42D0, func_8012CBF8, "func_8012CBF8"},
    {func_800F42F0, 0x800F42F0, func_80143D9C, "func_80143D9C"},
    {func_800F4310, 0x800F4310, func_80143F00, "func_80143F00"},
    {func_800F4330, 0x800F4330, func_80143BD4, "func_80143BD4"},
    {func_800F4350, 0x800F4350, func_8012C6A4, "func_8012C6A4"},
    {func_800F4678, 0x800F4678, func_8012C8A4, "func_8012C8A4"},
    {func_800F4698, 0x800F4698, func_8012D0D0, "func_8012D0D0"},
    {func_800F46B8, 0x800F46B8, func_8013F828, "func_8013F828"},
    {func_800F46D8, 0x800F46D8, func_8013F8E4, "func_8013F8E4"},
    {func_800F4AEC, 0x800F4AEC, func_801380E4, "func_801380E4"},
    {func_800F4B10, 0x800F4B10, func_80138280, "func_80138280"},
    {func_800F4B30, 0x800F4B30, func_801383C4, "func_801383C4"},
    {func_800F4B50, 0x800F4B50, func_8013854C, "func_8013854C"},
    {func_800F4B70, 0x800F4B70, func_8014B274, "func_8014B274"},
    {func_800F4B90, 0x800F4B90, func_8012B3CC, "func_8012B3CC"},
    {func_800F4BB0, 0x800F4BB0, func_8012C774, "func_8012C774"},
    {func_800F4BD0, 0x800F4BD0, func_800F842C, "func_800F842C"},
    {func_800F4BF0, 0x800F4BF0, func_800F8674, "func_800F8674"},
    {func_800F4C10, 0x800F4C10, func_800F87E0, "func_800F87E0"},
    {func_800F4C30, 0x800F4C30, func_800F896C, "func_800F896C"},
    {func_800F4C50, 0x800F4C50, func_800F8A4C, "func_800F8A4C"},
    {func_800F4C70, 0x800F4C70, func_80132558, "func_80132558"},
    {func_800F4C90, 0x800F4C90, func_800F8B58, "func_800F8B58"},
    {func_800F4CB0, 0x800F4CB0, func_801326A4, "func_801326A4"},
    {func_800F4CD0, 0x800F4CD0, func_800F8C58, "func_800F8C58"},
    {func_800F4CF0, 0x800F4CF0, func_800F8D00, "func_800F8D00"},
    {func_800F4D10, 0x800F4D10, func_800F8E94, "func_800F8E94"},
    {func_800F4D30, 0x800F4D30, func_800F9138, "func_800F9138"},
    {func_800F4D50, 0x800F4D50, func_800F94DC, "func_800F94DC"},
    {func_800F4D70, 0x800F4D70, func_800F9690, "func_800F9690"},
    {func_800F4D90, 0x800F4D90, func_800F9808, "func_800F9808"},
    {func_800F4DB0, 0x800F4DB0, func_8011DA18, "func_8011DA18"},
    {func_800F4DD0, 0x800F4DD0, func_800F9B0C, "func_800F9B0C"},
};

TEST(StateHandlers, EveryWrapperPassesTheBlockToItsBody) {
    // A written body runs a frame of its state for actor 0, linked to actor
    // 1, in the match world of the state handlers; its calls follow its own
    // (the test program records the written bodies at the link).
    StateHandlerWorld w({});
    w.animations.ready();
    // The fixed count catches a row lost from the table, which the loop alone could not notice.
    ASSERT_EQ(std::size(wrappers), 124u);
    for (const Wrapper& x : wrappers) {
        // No state step runs here, so the test fills the block itself. It does so anew for each
        // wrapper, since a written body runs for real and may change guest memory.
        w.put_u32(ctx_at + context::current_actor, OverlayBWorld::actor(0));
        w.put_u32(ctx_at + context::linked_actor, OverlayBWorld::actor(1));
        // The other links as the state step fills them.
        w.put_u32(ctx_at + context::second_link_actor, OverlayBWorld::actor(2));
        w.put_u32(ctx_at + context::leader_actor, OverlayBWorld::actor(3));
        w.put_u32(ctx_at + context::aux_link_actor, OverlayBWorld::actor(2));
        // A sub-step no body lists: the bodies set nothing up (a set-up
        // needs the state's own animations), they only take the block.
        w.put_u16(OverlayBWorld::actor(0) + actor::sub_step, 99);
        // Clearing the record makes calls[0] belong to this wrapper and not to an earlier one.
        neighbours() = Neighbours{};
        // A handler can be correct and still sit at the wrong address. The state table reaches it
        // by address, so the registered lookup is checked along with the direct call.
        EXPECT_EQ(zarn::get_function(x.address), x.handler) << std::hex << x.address;
        // Skips the five characters of "func_" and reads hex up to the first other character. For
        // "func_80146BB0_s9" the parse stops at the second underscore and yields 0x80146BB0.
        const u32 body_address = static_cast<u32>(std::strtoul(x.body_name + 5, nullptr, 16));
        EXPECT_EQ(zarn::get_function(body_address), x.body) << x.body_name;
        const bool written = is_recorded(x.body_name);
        // Both arguments are recognisable values. The wrapper must replace the first with the
        // block's address, and the second shows whether it is passed on.
        w.call(x.handler, {0x12345678, 0x9ABC});
        ASSERT_GE(neighbours().calls.size(), 1u) << std::hex << x.address;
        // A body that is merely answered at the link calls nothing further, so exactly one call is
        // expected. A written body really runs, and its own calls may follow in the record.
        if (!written) {
            EXPECT_EQ(neighbours().calls.size(), 1u) << std::hex << x.address;
        }
        const Call& c = neighbours().calls[0];
        EXPECT_EQ(c.name, x.body_name);
        EXPECT_EQ(c.args[0], ctx_at) << x.body_name;
        // The handler at 0x800F4AEC gives its body 0 as the second argument; the other wrappers
        // leave the caller's 0x9ABC in place.
        EXPECT_EQ(c.args[1], x.address == 0x800F4AEC ? 0u : 0x9ABCu) << x.body_name;
    }
}

TEST(StateHandlers, EverySlotOfTheHandlerRangeIsWritten) {
    OverlayBWorld w;
    // The 170 handlers, 0x800EEA8C to 0x800F4DF0, in the section table's order.
    std::size_t handlers = 0;
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (std::size_t s = 0; s < zarn::registered_section_count(); s++) {
        // An address range alone does not identify the overlay's code, so the section's index is
        // checked before its functions are counted.
        if (sections[s].index != overlay_b_section) {
            continue;
        }
        for (std::uint64_t f = 0; f < sections[s].num_funcs; f++) {
            // The table stores offsets from the start of the section, so the guest address is
            // their sum. Both range limits are the start addresses of handlers and are therefore
            // included.
            const u32 vram = sections[s].vram + sections[s].funcs[f].offset;
            if (vram >= 0x800EEA8C && vram <= 0x800F4DF0) {
                handlers++;
                EXPECT_FALSE(zarn::test::resolves_to_trap(sections[s].funcs[f].func)) << std::hex << vram;
            }
        }
    }
    // Without the count, a handler absent from the table would simply not be visited and the trap
    // check would still pass.
    EXPECT_EQ(handlers, 170u);
}

} // namespace
} // namespace state_step_cases
