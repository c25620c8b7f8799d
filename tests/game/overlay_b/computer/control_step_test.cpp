// The control step and the control set-up: what the step publishes, clears
// and measures, the rules that force a handler and the handler that then
// runs from the control table, its timers and histories, the plane point,
// the history queries, and a bad handler index or table word.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace control_step_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace setup = game::overlay_b_setup_words;

// What a test handler saw when it ran.
struct Seen {
    // The template argument of the handler that ran, so it shows which table entry was called
    // whatever the record says.
    u32 handler; // the table entry that ran
    // These come from the record itself. Comparing record_handler with handler proves that a
    // forced handler was also stored, and step tells a restart (0) from a handler that goes on.
    s16 record_handler, step;
    u32 controlled, target, second, second_target, record;
    u16 held, pressed;
    u8 stick_x, stick_y;
    u16 frame_flags;
};
// Table handlers are plain functions that cannot carry a fixture pointer, so what they see goes
// into function-local statics. These outlive each test, which is why the fixture's constructor
// clears them.
std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}
// What a test handler writes, by handler; none by default.
struct Writes {
    // Table index of the handler that is to write; entries for other handlers are ignored, so a
    // test can queue writes without changing what the rest do.
    u32 handler;
    u16 held;
};
std::vector<Writes>& writes() {
    static std::vector<Writes> w;
    return w;
}

// The handler signature carries no index, so each table entry gets its own instantiation, which
// knows its number N at compile time.
template <u32 N>
void test_handler(u8* rdram, guest_context*) {
    using namespace guest;
    // The record and the actor are found through the published pointers, not through an index, so
    // a step that published the wrong actor shows up in every value read below.
    const u32 c = read_u32(rdram, 0x80168430);
    const u32 a = read_u32(rdram, 0x8016F088);
    // The snapshot is taken before the writes below, so held and pressed show what the step left
    // for the handler and never the handler's own input.
    seen().push_back({N, read_s16(rdram, c + 0x00), read_s16(rdram, c + 0x02), a, read_u32(rdram, 0x80166F90),
                      read_u32(rdram, 0x8016F0A8), read_u32(rdram, 0x8016EEEC), c, read_u16(rdram, c + 0x06),
                      read_u16(rdram, c + 0x08), read_u8(rdram, c + 0x0C), read_u8(rdram, c + 0x0D),
                      read_u16(rdram, a + 0x42)});
    for (const Writes& w : writes()) {
        if (w.handler == N) {
            write_u16(rdram, c + 0x06, w.held);
        }
    }
}
// The fold expression expands to one set_handler call per index, putting test_handler<0> in entry
// 0, test_handler<1> in entry 1 and so on.
template <std::size_t... N>
void register_handlers(ControlWorld& w, std::index_sequence<N...>) {
    (w.set_handler(N, &test_handler<N>), ...);
}

class ControlStep : public ::testing::Test {
protected:
    // The base state in which no rule fires: all 125 entries (0 to 124) have a recording handler,
    // and all four actors stand in state 1. A test then changes only what it is about.
    ControlStep() {
        seen().clear();
        writes().clear();
        register_handlers(w, std::make_index_sequence<125>{});
        // Perception without error: a skill of 1000 leaves every value as it is.
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(ControlWorld::record(i) + rec::skill, 1000);
            w.put_u16(OverlayBWorld::actor(i) + actor::state_id, 1);
        }
    }
    // One step of actor i; returns the handler that ran.
    u32 step(u32 i = 0) {
        // Clearing first means that seen().back() after a step always belongs to that step, so
        // callers can read it without counting entries.
        seen().clear();
        w.call(func_800FA644, {i});
        // This check does not stop the test, so the return below must cope with an empty list.
        // 0xFFFF is no table index and therefore fails the caller's comparison too.
        EXPECT_EQ(seen().size(), 1u);
        return seen().empty() ? 0xFFFFu : seen().back().handler;
    }
    u16 c16(u32 field, u32 i = 0) { return w.u16_at(ControlWorld::record(i) + field); }

    ControlWorld w;
    // Guest addresses, not host pointers: actor 0, its target actor 1, and the control record of
    // actor 0.
    const u32 a = OverlayBWorld::actor(0);
    const u32 t = OverlayBWorld::actor(1);
    const u32 c = ControlWorld::record(0);
};

TEST_F(ControlStep, PublishesTheActorItsLinksAndRecordAndClearsTheInput) {
    // Actor 3 targets 2 and its second link is actor 1, which targets 0.
    w.put_u16(ControlWorld::record(3) + rec::buttons_held, 0xFFFF);
    // The four input fields start with junk, so the zeros the handler sees can only come from the
    // step clearing them.
    w.put_u16(ControlWorld::record(3) + rec::buttons_pressed, 0xFFFF);
    w.put_u8(ControlWorld::record(3) + rec::stick_x, 0x7F);
    w.put_u8(ControlWorld::record(3) + rec::stick_y, 0x80);
    // Bit 0 is the run-again bit. The other bits set here must survive, so 0x0103 has to arrive as
    // 0x0102.
    w.put_u16(OverlayBWorld::actor(3) + actor::frame_flags, 0x0103);
    EXPECT_EQ(step(3), 0u);
    const Seen& s = seen().back();
    // Actors lie 0x494 bytes apart and control records 108 bytes apart. Actor 3 is thus at
    // 0x801671E0 + 0xDBC = 0x80167F9C, and its record at 0x80167028 + 0x144 = 0x8016716C.
    EXPECT_EQ(s.controlled, 0x801671E0u + 3 * 0x494);
    EXPECT_EQ(s.target, 0x801671E0u + 2 * 0x494);
    EXPECT_EQ(s.second, 0x801671E0u + 1 * 0x494);
    EXPECT_EQ(s.second_target, 0x801671E0u);
    EXPECT_EQ(s.record, 0x80167028u + 3 * 108);
    EXPECT_EQ((std::vector<u32>{s.held, s.pressed, s.stick_x, s.stick_y}), (std::vector<u32>{0, 0, 0, 0}));
    EXPECT_EQ(s.frame_flags, 0x0102u) << "the run-again bit is cleared before the handler";
    // A handler that writes nothing leaves no input; one that writes keeps it
    // only for its frame.
    EXPECT_EQ(c16(rec::buttons_held, 3), 0u);
    // The handler's write comes after the step's clearing, so it is still there when the step
    // returns, and the next step wipes it.
    writes().push_back({0, 0x8000});
    step(3);
    EXPECT_EQ(c16(rec::buttons_held, 3), 0x8000u);
    writes().clear();
    step(3);
    EXPECT_EQ(c16(rec::buttons_held, 3), 0u);
    // After three steps the guest stack pointer is back at its start, so the step releases all the
    // stack it takes.
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

// A handler that presses B and hands over to handler 11 in this frame.
void hand_over_now(u8* rdram, guest_context* ctx) {
    // Recording comes first, so the entry for handler 10 holds the state before the press and the
    // hand-over.
    test_handler<10>(rdram, ctx);
    guest::write_u16(rdram, guest::read_u32(rdram, 0x80168430) + 0x06, 0x4000);
    // This runs inside the step, after the run-again bit was cleared. The request it makes is
    // therefore still set when the step returns.
    guest::call(rdram, ctx, func_8010AB48, {11});
}

TEST_F(ControlStep, AHandOverInTheFrameRunsTheNextHandlerOnFreshInput) {
    w.set_handler(10, hand_over_now);
    w.put_u16(c + rec::handler, 10);
    // The hand-over does not run handler 11 within the same call: step still sees exactly one
    // handler, and 11 has to wait for the next step.
    EXPECT_EQ(step(0), 10u);
    EXPECT_EQ(w.u16_at(a + actor::frame_flags) & 1, 1u) << "the step is asked for again";
    EXPECT_EQ(c16(rec::buttons_held), 0x4000u);
    // The actor loop steps it again while the bit is set.
    EXPECT_EQ(step(0), 11u);
    // The 0x4000 left by handler 10 must be gone here. Otherwise the next handler in the same
    // frame would inherit a press it did not make.
    EXPECT_EQ(seen().back().held, 0u);
    EXPECT_EQ(seen().back().frame_flags & 1, 0u);
    EXPECT_EQ(seen().back().step, 0);
}

TEST_F(ControlStep, MeasuresTheSceneIntoTheRecord) {
    // The points are chosen for exact results: the floor offset is (-80, 60), so the distance is
    // 100, and the height gap is 12 - 4.5 = 7.5.
    w.put_point(a + actor::base_position, 30.0f, 12.0f, -40.0f);
    w.put_u32(a + actor::base_word, 0xAABBCCDD);
    w.put_point(t + actor::base_position, -50.0f, 4.5f, 20.0f);
    w.put_u32(t + actor::base_word, 0x11223344);
    w.put_u16(t + actor::state_id, 49); // situation 4
    w.put_u16(a + actor::state_id, 85);
    w.put_u16(a + actor::sub_step, 2); // situation 3
    // Each profile byte gets a value made from its own offset, such as 0x99 for offset 0x19. All
    // ten differ, so two copies that were swapped would be noticed.
    const u8 traits[10] = {0x19, 0x1A, 0x1E, 0x1F, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
    for (const u8 offset : traits) {
        w.put_u8(profile_at(0) + offset, static_cast<u8>(0x80 | offset));
    }
    step(0);
    EXPECT_EQ(c16(rec::state_class), 3u);
    EXPECT_EQ(c16(rec::target_class), 4u);
    // The floor offset to the target, as the distance routine gives it.
    w.call(func_8013A1A8, {a + actor::base_position, t + actor::base_position, scratch_at});
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(w.u32_at(c + 0x40 + 4 * k), w.u32_at(scratch_at + 4 * k)) << k;
    }
    EXPECT_EQ(w.f32_at(c + 0x44), std::sqrt(80.0f * 80.0f + 60.0f * 60.0f));
    EXPECT_EQ(w.f32_at(c + 0x3C), 7.5f) << "the height gap, blurred by nothing at skill 1000";
    EXPECT_EQ(w.f32_at(c + 0x38), 100.0f);
    // Each corner is measured on the floor only, from the actor at (30, -40); subtracting -40 is
    // what gives the + 40.0f.
    for (u32 k = 0; k < 4; k++) {
        const float dx = corner_values[k][0] - 30.0f;
        const float dz = corner_values[k][1] + 40.0f;
        EXPECT_EQ(w.f32_at(c + 0x50 + 4 * k), std::sqrt(dx * dx + dz * dz)) << k;
    }
    // The target's body zone measured from the actor, plus the bias.
    w.call(func_8013AA20, {t, scratch_at, 0});
    const float measure = w.call_f(func_8013A818, 0.0f, 0.0f, {scratch_at, a + actor::base_position});
    // The bias is added in double and the sum narrowed once. Adding it in float could round
    // differently, and the comparison is of bits.
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(c + 0x60)),
              std::bit_cast<u32>(static_cast<float>(static_cast<double>(measure) + offset_bias)));
    EXPECT_EQ(c16(0x1C), 1u); // +x, -z
    EXPECT_EQ(c16(0x2A), 3u); // -x, +z
    // The record keeps only a halfword, so the routine's 32-bit result is cut to its low 16 bits
    // before comparing.
    EXPECT_EQ(c16(0x1E), w.call(func_800F60EC, {a + actor::base_position}) & 0xFFFF);
    EXPECT_EQ(c16(0x2C), w.call(func_800F60EC, {t + actor::base_position}) & 0xFFFF);
    EXPECT_EQ(w.bytes_at(0x80166FD8, 16), w.bytes_at(a + 0xAC, 16));
    EXPECT_EQ(w.bytes_at(0x8016F138, 16), w.bytes_at(t + 0xAC, 16));
    // The destinations are scattered and out of address order. Each is paired by index with the
    // same entry of traits, so the two arrays must be changed together.
    const u32 copies[10] = {0x80166F94, 0x80166EA8, 0x8016EA70, 0x80168434, 0x801671D8,
                            0x8016ED28, 0x8016F169, 0x8016F0B2, 0x8016F168, 0x8016F14A};
    for (u32 n = 0; n < 10; n++) {
        EXPECT_EQ(w.u8_at(copies[n]), 0x80 | traits[n]) << n;
    }
}

TEST_F(ControlStep, SidePlanePairsAreMeasuredBetweenTheirPlanePoints) {
    // Both on the side plane of side 0 (no turn), lane row 0: lane code 2,
    // which moves a point toward the centre line from either side.
    for (const u32 x : {a, t}) {
        // Bit 0x0080 puts an actor on the side plane, and both of the pair need it for the plane
        // measurement to be used.
        w.put_u16(x + actor::state_flags, 0x0080);
        w.put_u16(x + actor::direction_quarter, 0);
    }
    w.put_point(a + actor::base_position, 30.0f, 12.0f, 5.0f);
    w.put_point(t + actor::base_position, -40.0f, 48.0f, 9.0f);
    step(0);
    // Each point's floor position turned by no angle, then moved by its lane.
    const auto turned = [&](u32 x) {
        w.call(func_8013A758, {0, x + actor::base_position, 0, scratch_at});
        return static_cast<double>(w.f32_at(scratch_at));
    };
    // The actor is at x = 30, above the centre line, so its shift is subtracted; the target at x =
    // -40 gets its shift added. Both move inward.
    const float ax = static_cast<float>(turned(a) - lane_above);
    const float tx = static_cast<float>(turned(t) + lane_below);
    EXPECT_EQ(w.f32_at(0x8016F150), ax);
    EXPECT_EQ(w.f32_at(0x8016F150 + 8), 12.0f) << "the height stands in for z";
    EXPECT_EQ(w.f32_at(0x8016EA90), tx);
    EXPECT_EQ(w.f32_at(0x8016EA90 + 8), 48.0f);
    const float dx = tx - ax;
    EXPECT_EQ(w.f32_at(c + 0x40), dx);
    // The height difference 48 - 12 = 36 takes the place of the z difference, which would be 9 - 5
    // = 4.
    EXPECT_EQ(w.f32_at(c + 0x48), 36.0f);
    EXPECT_EQ(w.f32_at(c + 0x44), std::sqrt(dx * dx + 36.0f * 36.0f));
    // Only one of the two on the plane: the reference points count.
    w.put_u16(t + actor::state_flags, 0x0008);
    step(0);
    EXPECT_EQ(w.f32_at(c + 0x40), -70.0f);
    EXPECT_EQ(w.f32_at(c + 0x48), 4.0f);
}

TEST_F(ControlStep, PlanePointsTurnBySideAndShiftByLane) {
    const u32 out = scratch_at;
    const u32 x = OverlayBWorld::actor(2);
    w.put_point(x + actor::joint_point(3), 17.0f, 33.0f, -9.0f);
    const struct {
        s16 side, row;
        // The centre lane has no fixed shift, since its direction depends on the sign of the
        // turned x. NaN marks those rows because 0.0 is a real shift here.
        double shift; // added to the turned x; NaN: the centre lane
    } cases[] = {{0, 1, -lane_unit}, {1, 1, std::nan("")}, {1, 0, 0.0},      {2, 3, -lane_unit},
                 {3, 2, 0.0},        {3, 0, -lane_unit},   {2, 0, lane_unit}};
    for (const auto& k : cases) {
        w.put_u16(x + actor::direction_quarter, static_cast<u16>(k.side));
        // The 777 is a marker in y. The routine writes x and z only, so the marker has to be there
        // after the call.
        w.put_point(out, 0.0f, 777.0f, 0.0f);
        w.call(func_800F9BA8, {x, static_cast<u32>(k.row), 3, out});
        // The joint's floor position turned back by its side's angle.
        const u32 back = w.call(func_80139F9C, {0, static_cast<u32>(side_angle_values[k.side])});
        // The expected point goes 0x40 past the start of the scratch area, because out is the
        // start itself and must keep the result under test.
        w.call(func_8013A758, {0, x + actor::joint_point(3), back, scratch_at + 0x40});
        const double turned = w.f32_at(scratch_at + 0x40);
        double expected = turned + k.shift;
        if (std::isnan(k.shift)) {
            // A turned x of exactly 0 counts as above the line, so it is moved by lane_above.
            expected = turned >= 0.0 ? turned - lane_above : turned + lane_below;
        }
        EXPECT_EQ(w.f32_at(out), static_cast<float>(expected)) << k.side << " " << k.row;
        EXPECT_EQ(w.f32_at(out + 4), 777.0f) << "y is left";
        EXPECT_EQ(w.f32_at(out + 8), 33.0f) << "the joint's height";
    }
}

TEST_F(ControlStep, RulesForceTheHandlerThatRuns) {
    struct Case {
        const char* name;
        // The defaults describe a case in which no rule applies: handler 5 is running and goes on
        // running. Each row names only the fields that differ from this.
        s16 state = 1, sub_step = 0;
        u16 style = 0;
        s16 handler = 5;
        s16 target_state = 1;
        u16 target_flags = 0;
        u16 actor_flags = 0;
        u16 target_marks = 0;
        u32 runs = 5;
        bool keeps_step = false; // the running handler goes on from its step
    };
    const Case cases[] = {
        {.name = "situation 1: none"},
        {.name = "situation 3", .state = 85, .sub_step = 2, .runs = 21},
        {.name = "situation 3, already running: restarts", .state = 85, .sub_step = 2, .handler = 21, .runs = 21},
        {.name = "situation 5", .state = 3, .style = 0x0020, .runs = 22},
        {.name = "situation 23", .state = 91, .runs = 87},
        {.name = "situation 4", .state = 49, .runs = 23},
        {.name = "situation 4, already running", .state = 49, .handler = 23, .runs = 23, .keeps_step = true},
        {.name = "situation 8", .state = 110, .runs = 23},
        {.name = "situation 14", .state = 24, .runs = 23},
        {.name = "situation 30", .state = 141, .runs = 23},
        {.name = "situation 31", .state = 139, .runs = 23},
        {.name = "situation 32", .state = 172, .runs = 23},
        {.name = "situation 33", .state = 181, .runs = 23},
        {.name = "situation 35", .state = 171, .runs = 23},
        {.name = "situation 9", .state = 53, .runs = 45},
        {.name = "situation 11", .state = 56, .runs = 45},
        {.name = "situation 12", .state = 54, .runs = 45},
        {.name = "situation 15", .state = 82, .runs = 46},
        {.name = "situation 16", .state = 84, .handler = 20, .runs = 17},
        {.name = "situation 16 under 18", .state = 84, .handler = 18, .runs = 18, .keeps_step = true},
        {.name = "situation 16 under 96", .state = 84, .handler = 96, .runs = 96, .keeps_step = true},
        {.name = "situation 16 under 97", .state = 84, .handler = 97, .runs = 97, .keeps_step = true},
        {.name = "situation 16 under 106", .state = 84, .handler = 106, .runs = 106, .keeps_step = true},
        {.name = "situation 16 under 107", .state = 84, .handler = 107, .runs = 107, .keeps_step = true},
        {.name = "situation 19", .state = 11, .runs = 9},
        {.name = "situation 20", .state = 116, .runs = 61},
        {.name = "situation 21", .state = 117, .runs = 62},
        {.name = "situation 24", .state = 99, .runs = 100},
        {.name = "situation 28", .state = 94, .runs = 19},
        {.name = "situation 28 under 18", .state = 94, .handler = 18, .runs = 18, .keeps_step = true},
        {.name = "situation 29", .state = 98, .runs = 99},
        {.name = "target situation 34", .target_state = 123, .target_flags = 0x0010, .runs = 122},
        {.name = "target held in state 52",
         .state = 186,
         .target_state = 52,
         .actor_flags = 0x0008,
         .target_marks = 0x0002,
         .runs = 123},
        {.name = "target in 52 without the mark",
         .state = 186,
         .target_state = 52,
         .actor_flags = 0x0008,
         .target_marks = 0x0001},
        {.name = "not ready for the held target", .state = 186, .target_state = 52, .target_marks = 0x0002},
    };
    // Both words are set for every case. The first row still runs handler 5, so these options
    // force nothing by themselves.
    w.put_u32(setup::match_option, 0x0400);
    w.put_u32(setup::rule_flags, 0x0400);
    // All cases share one world, so each pass rewrites every field that a case can vary; otherwise
    // a flag from one row could trigger a rule in the next.
    for (const Case& k : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(k.state));
        w.put_u16(a + actor::sub_step, static_cast<u16>(k.sub_step));
        w.put_u16(a + actor::move_style_bits, k.style);
        w.put_u16(a + actor::state_flags, k.actor_flags);
        w.put_u16(t + actor::state_id, static_cast<u16>(k.target_state));
        w.put_u16(t + actor::state_flags, k.target_flags);
        w.put_u16(t + actor::state_marks, k.target_marks);
        w.put_u16(c + rec::handler, static_cast<u16>(k.handler));
        // A nonzero step is planted so that a restart can be seen: a handler that was switched to
        // or restarted shows 0, one that goes on shows 4.
        w.put_u16(c + rec::handler_step, 4);
        EXPECT_EQ(step(0), k.runs) << k.name;
        EXPECT_EQ(seen().back().record_handler, static_cast<s16>(k.runs)) << k.name;
        // Three outcomes are told apart. Situation 4 under 23 keeps step 4, situation 3 under 21
        // runs the same handler but from step 0, and a handler other than the record's starts at
        // 0. Rows that stay on 5 keep their step without having to say so.
        EXPECT_EQ(seen().back().step, k.runs == static_cast<u32>(k.handler) && (k.keeps_step || k.runs == 5) ? 4 : 0)
            << k.name;
    }
}

TEST_F(ControlStep, AHeldTargetInItsWaitingStateCountsAsSituation8) {
    w.put_u16(t + actor::state_id, 49);
    w.put_u16(t + actor::state_flags, 0x0200);
    step(0);
    EXPECT_EQ(c16(rec::target_class), 8u);
    // Every bit except 0x0200 is set, and the target is back in situation 4, so that one bit alone
    // makes the difference.
    w.put_u16(t + actor::state_flags, 0xFDFF);
    step(0);
    EXPECT_EQ(c16(rec::target_class), 4u);
}

TEST_F(ControlStep, ACorneredTargetCallsForHandler24) {
    // Both actors ready (posture pair 0x0010), blurred by nothing.
    struct Case {
        const char* name;
        // The defaults form a case that does switch, so each refusing row shows that the one
        // condition it changes is enough to prevent it.
        s16 target_state = 27;
        s16 level = 1;
        u8 second_link = 2;
        u16 own_flags = 0x0008;
        s16 own = 100, other = 60, other_meter = 50;
        u32 states_27 = 2, states_28 = 2;
        bool switches = true;
    };
    // The rows pin the limits from both sides where they can. A gap of 51 - 151 = -100 refuses and
    // 52 - 151 = -99 switches; a target meter of 90 refuses and 89 switches; three recent entries
    // of either state refuse, while two of each are allowed.
    const Case cases[] = {
        {.name = "state 27"},
        {.name = "state 28", .target_state = 28},
        {.name = "state 26", .target_state = 26, .switches = false},
        {.name = "level 0", .level = 0, .switches = false},
        {.name = "second link the target", .second_link = 1, .switches = false},
        {.name = "posture pair 0x0040", .own_flags = 0x0008, .switches = true},
        {.name = "no posture pair", .own_flags = 0, .switches = false},
        {.name = "own value 50", .own = 50, .switches = false},
        {.name = "target value 30", .other = 30, .switches = false},
        {.name = "gap -100", .own = 51, .other = 151, .switches = false},
        {.name = "gap -99", .own = 52, .other = 151},
        {.name = "target meter 90", .other_meter = 90, .switches = false},
        {.name = "target meter 89", .other_meter = 89},
        {.name = "three recent 27", .states_27 = 3, .switches = false},
        {.name = "three recent 28", .states_28 = 3, .switches = false},
    };
    for (const Case& k : cases) {
        w.put_u16(t + actor::state_id, static_cast<u16>(k.target_state));
        w.put_u16(c + rec::level, static_cast<u16>(k.level));
        w.put_u8(a + actor::second_link_index, k.second_link);
        w.put_u16(a + actor::state_flags, k.own_flags);
        w.put_u16(t + actor::state_flags, 0x0008);
        w.put_u16(a + actor::gauge, static_cast<u16>(k.own));
        w.put_u16(t + actor::gauge, static_cast<u16>(k.other));
        w.put_u16(t + actor::meter, static_cast<u16>(k.other_meter));
        // The target's (actor 1's) recent states; actor 2's follow and must not count.
        for (u32 n = 0; n < 16; n++) {
            // The first entries are 27, the next 28 and the rest 0. With the defaults the row
            // reads 27, 27, 28, 28, 0 and so on.
            const s16 v = n < k.states_27 ? 27 : n < k.states_27 + k.states_28 ? 28 : 0;
            // Each actor's state history is 32 bytes, sixteen halfwords, so the rows follow each
            // other without a gap.
            w.put_u16(0x8016ED30 + 32 * 1 + 2 * n, static_cast<u16>(v));
            w.put_u16(0x8016ED30 + 32 * 2 + 2 * n, 27);
        }
        // A switch stores 24 in the record, so the handler has to be put back to 5 before each
        // case.
        w.put_u16(c + rec::handler, 5);
        EXPECT_EQ(step(0), k.switches ? 24u : 5u) << k.name;
    }
}

TEST_F(ControlStep, WaitingInStatesThreeAndFourGivesUpAfter150Steps) {
    w.put_u16(a + actor::state_id, 4); // situation 0 while still
    w.put_u16(c + rec::handler, 7);
    // The 150 steps stay below the limit of 300 steps in a row for one handler, so only the
    // waiting rule can end handler 7 here. ASSERT stops at the first wrong step instead of
    // reporting every later one.
    for (u32 n = 1; n <= 150; n++) {
        ASSERT_EQ(step(0), 7u) << n;
    }
    // From the 151st step on, handler 0 every time, restarted each time.
    for (u32 n = 151; n <= 153; n++) {
        // The step is set to 3 again each time, so the 0 the handler sees proves a restart on each
        // of these steps and not only on the first.
        w.put_u16(c + rec::handler_step, 3);
        EXPECT_EQ(step(0), 0u) << n;
        EXPECT_EQ(seen().back().step, 0) << n;
        // The count keeps rising past the limit and is not reset by giving up, so the rule fires
        // on every step for as long as the state lasts.
        EXPECT_EQ(c16(rec::state_wait_frames), n) << n;
    }
    // State 3 counts only while not moving; any other state clears the count.
    w.put_u16(a + actor::state_id, 3);
    w.put_u16(a + actor::move_style_bits, 0x0008);
    step(0);
    EXPECT_EQ(c16(rec::state_wait_frames), 0u);
    w.put_u16(a + actor::move_style_bits, 0x0010);
    step(0);
    // The count was cleared in between, so it begins again at 1 and does not resume from 153.
    EXPECT_EQ(c16(rec::state_wait_frames), 1u);
}

TEST_F(ControlStep, WaitingInAGroupGivesUpAfter150Steps) {
    // Both bits are set for the wait to count: 0x08 in the actor's flag byte and 0x0010 in its
    // state flags.
    w.put_u8(a + actor::actor_flags, 0x08);
    w.put_u16(a + actor::state_flags, 0x0010);
    w.put_u16(c + rec::handler, 7);
    for (u32 n = 1; n <= 150; n++) {
        ASSERT_EQ(step(0), 7u) << n;
    }
    EXPECT_EQ(step(0), 0u);
    // Unlike the count for states 3 and 4, this one goes back to 0 when it fires, so the actor
    // gets a full new wait.
    EXPECT_EQ(c16(rec::flag_wait_frames), 0u) << "this count starts again";
    // Giving up left handler 0 in the record, so 7 has to be put back to show that the rule does
    // not fire again at once.
    w.put_u16(c + rec::handler, 7);
    EXPECT_EQ(step(0), 7u);
    EXPECT_EQ(c16(rec::flag_wait_frames), 1u);
    // All flags except 0x08 are set, which shows that losing this bit alone ends the wait.
    w.put_u8(a + actor::actor_flags, 0xF7);
    step(0);
    EXPECT_EQ(c16(rec::flag_wait_frames), 0u);
}

TEST_F(ControlStep, AHandlerRunsAtMost300StepsInARow) {
    // Two arrays with one halfword per actor: the handler seen last, and the number of further
    // steps it has run since it was first seen.
    const u32 last = 0x8014D290;
    const u32 steps = 0x8014D298;
    // Handler 7, first seen at step 1: 300 more steps in a row end it.
    w.put_u16(c + rec::handler, 7);
    for (u32 n = 1; n <= 300; n++) {
        ASSERT_EQ(step(0), 7u) << n;
    }
    // The first step with a new handler sets the count to 0, so after 300 steps it reads 299. The
    // 301st step reaches the limit and runs handler 0 instead.
    EXPECT_EQ(w.u16_at(steps), 299u);
    EXPECT_EQ(step(0), 0u);
    // The stored handler is the one that really ran, 0, and not the 7 that was cut off.
    EXPECT_EQ(w.u16_at(last), 0u);
    EXPECT_EQ(w.u16_at(steps), 0u);
    // Handlers 19 and 99 may run on.
    for (const u16 handler : {u16{19}, u16{99}}) {
        w.put_u16(c + rec::handler, handler);
        for (u32 n = 1; n <= 400; n++) {
            ASSERT_EQ(step(0), handler) << n;
        }
        // The count goes on past 300 for these two: 400 steps, the first counted as 0, give 399.
        EXPECT_EQ(w.u16_at(steps), 399u);
    }
    // Handler 0 counts again every 300 steps.
    w.put_u16(c + rec::handler, 0);
    step(0);
    // Handler 99 ran before this, so the change to 0 starts a new count.
    EXPECT_EQ(w.u16_at(steps), 0u);
    for (u32 n = 1; n <= 299; n++) {
        step(0);
    }
    EXPECT_EQ(w.u16_at(steps), 299u);
    w.put_u16(c + rec::handler_step, 6);
    EXPECT_EQ(step(0), 0u);
    EXPECT_EQ(w.u16_at(steps), 0u);
    EXPECT_EQ(seen().back().step, 6) << "a running handler 0 is not restarted";
    // Each actor has its own count.
    w.put_u16(ControlWorld::record(2) + rec::handler, 7);
    step(2);
    // Actor 2 has the third halfword, hence last + 4, and actor 0's entry must be left as it was.
    EXPECT_EQ(w.u16_at(last + 4), 7u);
    EXPECT_EQ(w.u16_at(last), 0u);
}

TEST_F(ControlStep, TheConditionTimerCountsUnitsOfThirtyAndSixty) {
    // Each actor has three bytes: sixties of units, units of thirty calls, and single calls. Actor
    // 2's begin at 0x8016EA86.
    const u32 timer = 0x8016EA80 + 3 * 2;
    // The timer routine is called directly here, without the step that would publish the actor, so
    // the test publishes it first.
    w.publish(2);
    const u32 x = OverlayBWorld::actor(2);
    w.put_u16(x + actor::state_flags, 0x0020);
    const auto bytes = [&] { return std::vector<u32>{w.u8_at(timer), w.u8_at(timer + 1), w.u8_at(timer + 2)}; };
    // 1800 calls are 60 units of 30, the first point at which both carries happen together. One
    // call earlier the bytes read 0, 59, 29, since 59 * 30 + 29 = 1799.
    for (u32 n = 1; n <= 1800; n++) {
        w.call(func_800FAF84, {2});
        if (n == 29) {
            EXPECT_EQ(bytes(), (std::vector<u32>{0, 0, 29}));
        }
        if (n == 30) {
            EXPECT_EQ(bytes(), (std::vector<u32>{0, 1, 0}));
        }
        if (n == 1799) {
            EXPECT_EQ(bytes(), (std::vector<u32>{0, 59, 29}));
        }
    }
    EXPECT_EQ(bytes(), (std::vector<u32>{1, 0, 0}));
    // A stopped timer or a cleared bit clears all three.
    w.put_u16(x + actor::extra_flags, 0x0001);
    w.call(func_800FAF84, {2});
    EXPECT_EQ(bytes(), (std::vector<u32>{0, 0, 0}));
    // Every extra flag except bit 0 is set and the timer runs again, so only bit 0 stops it. It
    // starts from 1 because stopping cleared it.
    w.put_u16(x + actor::extra_flags, 0xFFFE);
    w.call(func_800FAF84, {2});
    EXPECT_EQ(bytes(), (std::vector<u32>{0, 0, 1}));
    w.put_u16(x + actor::state_flags, 0xFFDF);
    w.call(func_800FAF84, {2});
    EXPECT_EQ(bytes(), (std::vector<u32>{0, 0, 0}));
    // The step keeps it: thirty steps make a unit.
    w.put_u16(a + actor::state_flags, 0x0020);
    for (u32 n = 0; n < 30; n++) {
        step(0);
    }
    // This is the middle byte of actor 0's timer, which counts the units of thirty.
    EXPECT_EQ(w.u8_at(0x8016EA81), 1u);
}

TEST_F(ControlStep, TheHandlerHistoryKeepsTenNewestWithoutZeroOrRepeats) {
    // Ten halfwords per actor, newest first, so actor 1's history starts 20 bytes in.
    const u32 history = 0x8016ECD8 + 20 * 1;
    w.publish(1);
    const u32 c1 = ControlWorld::record(1);
    const auto entries = [&] {
        std::vector<u16> e;
        for (u32 n = 0; n < 10; n++) {
            e.push_back(w.u16_at(history + 2 * n));
        }
        return e;
    };
    // A handler is dropped only if it is 0 or equal to the newest entry. The second 5 is skipped,
    // but the last 5 follows a 7 and is stored, which gives 5, 7, 5.
    for (const u16 h : {u16{5}, u16{5}, u16{0}, u16{7}, u16{5}}) {
        w.put_u16(c1 + rec::handler, h);
        w.call(func_800FB08C, {1});
    }
    EXPECT_EQ(entries(), (std::vector<u16>{5, 7, 5, 0, 0, 0, 0, 0, 0, 0}));
    // This marker sits directly behind actor 1's tenth entry. It would be overwritten if shifting
    // the history moved one entry too many.
    w.put_u16(0x8016ECD8 + 20 * 2, 0x4444);
    for (u16 h = 10; h < 20; h++) {
        w.put_u16(c1 + rec::handler, h);
        w.call(func_800FB08C, {1});
    }
    EXPECT_EQ(entries(), (std::vector<u16>{19, 18, 17, 16, 15, 14, 13, 12, 11, 10}));
    EXPECT_EQ(w.u16_at(0x8016ECD8 + 20 * 2), 0x4444u) << "the next actor's history is left";
    // The search looks at no more than ten entries, newest first.
    const struct {
        u32 handler, n, found;
    } searches[] = {{10, 10, 1},   {10, 12, 1},     {10, 9, 0},      {19, 1, 1},    {19, 0, 0},
                    {19, 0xFF, 0}, {0x4444, 12, 0}, {0x10013, 1, 1}, {18, 0x102, 1}};
    for (const auto& s : searches) {
        EXPECT_EQ(w.call(func_800FB11C, {s.handler, s.n}), s.found) << s.handler << " " << s.n;
    }
    // The step records the handler before it runs it.
    w.put_u16(ControlWorld::record(1) + rec::handler, 33);
    step(1);
    EXPECT_EQ(w.u16_at(history), 33u);
}

TEST_F(ControlStep, RecentStatesAreCountedOverSixteenEntries) {
    for (u32 n = 0; n < 16; n++) {
        w.put_u16(0x8016ED30 + 32 * 3 + 2 * n, 27);
        // 0xFFE5 is -27 as a signed halfword. Alternating it with 27 shows that the comparison
        // respects the sign, since each value is found eight times in sixteen.
        w.put_u16(0x8016ED30 + 32 * 0 + 2 * n, n % 2 == 0 ? 0xFFE5 : 27); // actor 0: -27 and 27
    }
    // A depth of 20 is cut to 16 and 0xFF counts nothing. Extra high bits are dropped: 0x1001B is
    // 27, and index 0x103 with depth 0x110 is actor 3 with depth 16. The first three entries of
    // actor 0 are -27, 27, -27, so a depth of 3 finds 27 once.
    const struct {
        u32 index, value, n, mode, count;
    } cases[] = {
        {3, 27, 20, 0, 16},    {3, 27, 16, 0, 16},    {3, 27, 5, 0, 5},          {3, 27, 0, 0, 0},
        {3, 27, 0xFF, 0, 0},   {3, 27, 20, 1, 0},     {3, 28, 20, 0, 0},         {0, 27, 16, 0, 8},
        {0, 0xFFE5, 16, 0, 8}, {0, 0x1001B, 3, 0, 1}, {0x103, 27, 0x110, 0, 16},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(w.call(func_800FB1A0, {k.index, k.value, k.n, k.mode}), k.count)
            << k.index << " " << k.value << " " << k.n << " " << k.mode;
    }
}

TEST_F(ControlStep, TheMaskOfActorsInTheirLeavingState) {
    w.put_u16(OverlayBWorld::actor(0) + actor::state_id, 181);
    w.put_u16(OverlayBWorld::actor(2) + actor::state_id, 181);
    w.put_u16(OverlayBWorld::actor(3) + actor::state_id, 181);
    w.leave_out(3);
    // Bit i stands for actor i. Actors 0 and 2 give 0x5, and actor 3 is in the same state but left
    // out, so its bit stays clear.
    EXPECT_EQ(w.call(func_800F9CCC), 0x5u);
    // The states on either side of 181 are tried, so only the exact state counts.
    w.put_u16(OverlayBWorld::actor(1) + actor::state_id, 180);
    w.put_u16(OverlayBWorld::actor(2) + actor::state_id, 182);
    EXPECT_EQ(w.call(func_800F9CCC), 0x1u);
}

TEST_F(ControlStep, ABadHandlerEndsTheProgramNamingIt) {
    // The statement runs in a child process that is expected to end, so its writes never reach
    // this world and the last check below still finds the table intact.
    EXPECT_EXIT(
        {
            w.put_u16(c + rec::handler, 125);
            w.call(func_800FA644, {0});
        },
        ::testing::ExitedWithCode(1), "actor 0 has control handler 125, outside the control table");
    EXPECT_EXIT(
        {
            w.put_u16(c + rec::handler, 0xFFFF);
            w.call(func_800FA644, {0});
        },
        ::testing::ExitedWithCode(1), "actor 0 has control handler -1, outside the control table");
    EXPECT_EXIT(
        {
            w.put_u32(0x8014D960 + 4 * 9, 0x80470000);
            w.put_u16(c + rec::handler, 9);
            w.call(func_800FA644, {0});
        },
        ::testing::ExitedWithCode(1), "control handler 9 of actor 0 names 0x80470000, which is no function");
    // The last entry of the table runs.
    w.put_u16(c + rec::handler, 124);
    EXPECT_EQ(step(0), 124u);
}

TEST(ControlSetUp, LevelSkillRandomListsAndProfileValues) {
    struct Case {
        const char* name;
        u16 level_setting;
        u16 level; // the level kept, and stored back
        s16 base;  // 0: the world's base for the level
        // The scripted random draws, in order. The first moves the skill by its remainder modulo
        // 40 less 20, so 20 and 60 add nothing and 61 adds 1. The second gives setup_random by its
        // remainder modulo 8, so 13 gives 5 and 16 gives 0.
        s16 first, second;
        s16 skill, setup_random;
    };
    // Level settings other than 0, 1 and 2 become 1. The skill is kept between 10 and 990: base 5
    // with draw 0 gives -15 and is raised to 10, while base 1000 with draw 39 gives 1019 and is
    // lowered to 990. Bases 30 and 971 land exactly on the limits.
    const Case cases[] = {
        {"level 0", 0, 0, 0, 0, 13, 280, 5},
        {"level 1", 1, 1, 0, 39, 8, 519, 0},
        {"level 2", 2, 2, 0, 999, 7, 719, 7},
        {"level 3", 3, 1, 0, 20, 15, 500, 7},
        {"level 5", 5, 1, 0, 60, 16, 500, 0},
        {"level 0xFFFF", 0xFFFF, 1, 0, 61, 1, 501, 1},
        {"below the least skill", 0, 0, 5, 0, 0, 10, 0},
        {"at the least skill", 0, 0, 30, 0, 0, 10, 0},
        {"above the most skill", 2, 2, 1000, 39, 0, 990, 0},
        {"at the most skill", 2, 2, 971, 39, 0, 990, 0},
    };
    for (const Case& k : cases) {
        // A new world for each case, because the set-up writes its results over the inputs, the
        // level setting among them.
        ControlWorld w;
        const u32 i = 1;
        const u32 c = ControlWorld::record(i);
        w.put_u16(0x80090290 + 2 * i, k.level_setting);
        if (k.base != 0) {
            w.put_u16(0x8014D288 + 2 * k.level, static_cast<u16>(k.base));
        }
        // Junk in the fields that the set-up must reset, so a zero afterwards means it was really
        // written.
        w.put_u16(c + rec::control_flags, 0xFFFF);
        w.put_u16(c + rec::handler, 9);
        w.put_u16(c + rec::handler_parameter, 7);
        for (u32 b = 0; b < 12; b++) {
            w.put_u8(0x8016EA80 + b, 0x33);
        }
        // 40 entries are the histories of all four actors. The set-up of one actor clears them
        // all, while of the twelve timer bytes only that actor's three are cleared.
        for (u32 h = 0; h < 40; h++) {
            w.put_u16(0x8016ECD8 + 2 * h, static_cast<u16>(h + 1));
        }
        // This byte directly follows the histories (0x8016ECD8 + 80), so it shows that the
        // clearing stops after 40 entries.
        w.put_u8(0x8016ED28, 0x5A);
        w.put_u16(profile_at(i) + 0x1C, 102);
        w.put_u16(profile_at(i) + 0x20, 345);
        w.pool().script({k.first, k.second});
        w.call(func_800FA350, {0x201}); // the low byte is the actor
        // Exactly two draws are allowed. One more or one less would shift every later value taken
        // from the random pool.
        EXPECT_EQ(w.pool().draws(), 2u) << k.name;
        EXPECT_EQ(w.u16_at(0x80090290 + 2 * i), k.level) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::level), k.level) << k.name;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::skill)), k.skill) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::special_countdown), static_cast<u16>(k.setup_random)) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::control_flags), 0u) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::handler), 0u) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::handler_parameter), 0u) << k.name;
        for (u32 b = 0; b < 12; b++) {
            // b / 3 is the actor that owns the byte, so bytes 3 to 5 must be 0 and the other nine
            // keep their 0x33.
            EXPECT_EQ(w.u8_at(0x8016EA80 + b), b / 3 == i ? 0u : 0x33u) << k.name << " timer byte " << b;
        }
        for (u32 h = 0; h < 40; h++) {
            EXPECT_EQ(w.u16_at(0x8016ECD8 + 2 * h), 0u) << k.name << " history entry " << h;
        }
        EXPECT_EQ(w.u8_at(0x8016ED28), 0x5Au) << k.name;
        EXPECT_EQ(w.u16_at(0x8016ECCA + 2 * i), 102u) << k.name;
        EXPECT_EQ(w.u16_at(0x8016EA72 + 2 * i), 345u) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::class_value), class_value(8)) << k.name;
        EXPECT_EQ(w.u16_at(0x80166E70 + 14 * i), 1u) << k.name << ": the lists are built";
    }
}

TEST(ControlSetUp, TheSecondProfileValueIs236ForItsSpecialKind) {
    // 2507 is the one base that selects 236. Its two neighbours and 0 show that the comparison is
    // exact.
    for (const s16 base : {s16{2507}, s16{2506}, s16{2508}, s16{0}}) {
        ControlWorld w;
        const u32 i = 3;
        // A value with its top bit set shows that the ordinary path copies the whole halfword
        // unchanged.
        w.put_u16(profile_at(i) + 0x20, 0x8123);
        // The kind of action 236 in actor 3's own set, and that kind's base.
        w.put_u16(0x80086210 + 0x448 * i + 2 * 236, 6);
        w.put_u16(0x80168440 + 2 * 6, static_cast<u16>(base));
        // The next kind always has the special base, so a lookup that used the wrong kind would
        // give 236 in the cases that must not.
        w.put_u16(0x80168440 + 2 * 7, 2507);
        w.pool().script({0, 0});
        w.call(func_800FA350, {i});
        EXPECT_EQ(w.u16_at(0x8016EA72 + 2 * i), base == 2507 ? 236u : 0x8123u) << base;
    }
}

} // namespace
} // namespace control_step_cases
