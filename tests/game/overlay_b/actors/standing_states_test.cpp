// The match-start wait, the standing state, the start pose and the two short
// one-animation states, run through the state table frame by frame.
#include "../overlay_b_neighbours.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/moves/option_gates.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/moves/quarter_change.hpp"
#include "game/overlay_b/side_planes/side_plane.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace standing_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;
namespace match = game::match_state;
namespace setup = game::overlay_b_setup_words;

// Guest address of the frame context. The movement and several triggers must get it as their first
// argument, and the tests read the linked distance, the linked angle and the buttons that a
// trigger sees from it.
constexpr u32 ctx_at = 0x801588F0;
// Guest addresses of the handlers under test. Each fixture's constructor pairs them with state
// ids, and those ids are what put_state uses to choose the code that a frame runs.
constexpr u32 standing = 0x800EEB98;
constexpr u32 start_wait = 0x800EEA8C;
constexpr u32 start_pose = 0x800F4DF0;
constexpr u32 one_animation = 0x800EF228;
constexpr u32 animation_5742 = 0x800EF418;
// Start of a table of facing words, one per side. With {111, 222, 333, 444} stored here, an actor
// whose saved side is 2 must end up facing 333.
constexpr u32 side_facings = 0x8014E5F0;

// The states the entries of a run made, in order (the input transitions'
// entry form sees each new state id).
std::vector<u16>& entered() {
    // A function-local static, because the watcher below is a lambda without captures and has to
    // reach the list by name. It outlives a test, so its content is stale until watch_entries
    // clears it.
    static std::vector<u16> e;
    return e;
}
// Call this after neighbours() has been reset for a case: assigning a fresh Neighbours replaces
// the watchers map as well, and the list would then stay empty whatever the handler enters.
void watch_entries() {
    entered().clear();
    neighbours().watchers["func_8014904C"] = [](const u8* rdram, const guest_context* ctx) {
        // The entry's form, on a state whose frames are not counted yet (the
        // walking step's clearing call comes later in a frame).
        const u32 a = guest::reg_u32(ctx, guest::a0);
        // The fifth argument of a guest call lies on the stack at sp + 16. An entry passes 0
        // there, while the edge trigger passes 1, as in {a, 0, 0, 0x100, 1}, so a trigger's call
        // to the same routine is not recorded as a new state.
        if (guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 16) == 0 &&
            guest::read_u16(rdram, a + actor::state_frames) == 0) {
            // The id is read from the record while the call is being made, so an entry has to
            // store its new state before it calls the input transitions. This also catches entries
            // that a later one in the same frame overwrites.
            entered().push_back(guest::read_u16(rdram, guest::reg_u32(ctx, guest::a0) + actor::state_id));
        }
    };
}

// The result follows the order of the calls, not the order of the wanted list, so comparing it
// with a chain checks order as well as presence. The entry form of func_8014904C is skipped, or
// each state change would look like the first edge trigger.
std::vector<std::string> names_among(const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const Call& c : neighbours().calls) {
        for (const std::string& w : wanted) {
            if (c.name == w && !(c.name == "func_8014904C" && c.args[4] == 0)) {
                out.push_back(c.name);
            }
        }
    }
    return out;
}

// The triggers that need the low half of the wall mask, in the order in which they must run. They
// come before the upper-wall trigger and the action triggers.
const std::vector<std::string> edge_chain = {"func_8014904C", "func_801499F8", "func_80148E20", "func_801494FC",
                                             "func_800F8310"};
// The floor's action triggers in call order. They run whichever half of the wall mask is set, as
// long as nothing before them took over.
const std::vector<std::string> action_chain = {"func_80149844", "func_8014A194", "func_80149F5C", "func_80149CB0",
                                               "func_8014A364", "func_8014A65C", "func_8014A858", "func_8014A7B8"};
// The side plane's shorter chain. Its four names also occur in action_chain, but there
// func_8014A194 comes before func_80149F5C and func_80149CB0, so the two orders cannot share one
// list.
const std::vector<std::string> side_chain = {"func_80149F5C", "func_80149CB0", "func_8014A194", "func_8014A7B8"};
// Used to show that no trigger ran at all. The side plane's chain needs no entry of its own, since
// action_chain already holds its names.
std::vector<std::string> all_triggers() {
    std::vector<std::string> all = edge_chain;
    all.push_back("func_8014BF70");
    all.insert(all.end(), action_chain.begin(), action_chain.end());
    return all;
}

// Only state 1 is paired with a handler here. The tests read the other ids straight from the
// record after the step that entered them.
class Standing : public ::testing::Test {
protected:
    // Actor 1 stands at (40, 0, 0), on side 1, its partner actor 0 at the centre.
    Standing() : w({{1, standing}}) { w.put_state(1, 1); }
    u32 a() const { return OverlayBWorld::actor(1); }
    // The walls of region kind 4, where actor 1 stands on the floor, so that
    // its walking step's wall mask is: the x upper wall (mask 0x0100, kind
    // 4's own) in the low half, the z upper wall (0x0800) in the high half.
    void walls(bool x_upper, bool z_upper) {
        namespace wall = game::wall_constraint;
        // The mask and the rectangle have to come from the same region kind, so this index and the
        // one for wall_masks must change together.
        const u32 r = wall::wall_rectangles + wall::wall_rectangle_size * (wall::kind_floor + 1);
        w.put_u32(wall::wall_masks + 4 * (wall::kind_floor + 1), 0x0100);
        // Actor 1 stands at x = 40, so an upper bound of 30 makes the step meet the wall, while
        // 1000 puts the wall out of reach. The z bound works alike: the actor's z of 0 is above
        // -10 but far below 1000.
        w.put_f32(r + wall::rect_x_upper, x_upper ? 30.0f : 1000.0f);
        w.put_f32(r + wall::rect_z_upper, z_upper ? -10.0f : 1000.0f);
        // Back on its spot: the step pushes it inside again.
        w.put_point(a() + actor::position, 40.0f, 0.0f, 0.0f);
        // The base position is put back together with the position, so that no trace of an earlier
        // push is left in either when a case sets the walls again.
        w.put_point(a() + actor::base_position, 40.0f, 0.0f, 0.0f);
    }
    u16 state() { return w.u16_at(a() + actor::state_id); }
    StateHandlerWorld w;
};

TEST_F(Standing, TheModeBitChoosesAModeState) {
    // With extra bit 0x4 each layer bit enters a state of its own, in the order 0x08, 0x10, 0x20.
    // Layers 0x38 therefore enter 27, 122 and 137 in a single frame. Either option turns layer c's
    // 137 into 27. Without the extra bit the actor enters 173 when no layer is set, and otherwise
    // keeps its state and moves.
    const struct {
        const char* name;
        u16 extra, layers;
        u32 option_flags, option_word;
        std::vector<u16> entered;
        bool turns, moves;
    } cases[] = {
        {"branch, layer a", 0x4, 0x08, 0, 0, {27}, false, false},
        {"branch, layer b", 0x4, 0x10, 0, 0, {122}, false, false},
        {"branch, layers a and b", 0x4, 0x18, 0, 0, {27, 122}, false, false},
        {"branch, layer c", 0x4, 0x20, 0, 0, {137}, false, false},
        {"branch, layer c, option flag", 0x4, 0x20, 0x100, 0, {27}, false, false},
        {"branch, layer c, option word", 0x4, 0x20, 0, 0x20000, {27}, false, false},
        {"branch, all layers", 0x4, 0x38, 0, 0, {27, 122, 137}, false, false},
        {"branch, no layer", 0x4, 0x00, 0, 0, {}, false, false},
        {"no layer", 0x0, 0x00, 0, 0, {173}, false, false},
        {"layer a turns", 0x0, 0x08, 0, 0, {}, true, true},
        {"layer c turns", 0x0, 0x20, 0, 0, {}, true, true},
        {"layer b moves only", 0x0, 0x10, 0, 0, {}, false, true},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        // This has to follow the reset on the line above, which drops the watcher of the previous
        // case.
        watch_entries();
        w.put_state(1, 1);
        w.put_u8(match::match_status, match::mode_bit);
        w.put_u16(a() + actor::extra_flags, c.extra);
        w.put_u16(a() + actor::state_flags, c.layers);
        w.put_u32(setup::rule_flags, c.option_flags);
        w.put_u32(setup::match_option, c.option_word);
        // 9 and 1000 are markers that show whether the frame wrote these fields: the actor's own
        // side is 1, and a turn has to move the facing away from 1000.
        w.put_u16(a() + actor::target_quarter, 9);
        w.put_u32(a() + actor::facing, 1000);
        w.step(1);
        EXPECT_EQ(entered(), c.entered) << c.name;
        if (!c.entered.empty()) {
            EXPECT_EQ(state(), c.entered.back()) << c.name << ": the last entry wins";
        }
        // Only the branch with layer b writes the quarter, and it writes the actor's side, 1.
        // Layer b without the branch leaves the 9 in place, which is why both conditions are
        // needed.
        const bool side_kept = (c.layers & 0x10) != 0 && c.extra != 0;
        EXPECT_EQ(w.u16_at(a() + actor::target_quarter), side_kept ? 1u : 9u) << c.name;
        EXPECT_EQ(w.u32_at(a() + actor::facing) != 1000u, c.turns) << c.name;
        const std::vector<Call> moves = calls_of("func_8013DD54");
        ASSERT_EQ(moves.size(), c.moves ? 1u : 0u) << c.name;
        if (c.moves) {
            EXPECT_EQ(moves[0].args[1], 0u) << "no input in a mode state";
            EXPECT_EQ(moves[0].args[3], w.u32_at(ctx_at + context::linked_distance));
        }
        // In a mode state the frame ends after the turn and the movement, even in the cases that
        // keep state 1.
        EXPECT_TRUE(names_among(all_triggers()).empty()) << c.name;
    }
}

TEST_F(Standing, AMovementThatChangesTheStateStoresNothingAndTriggersNothing) {
    // Hanging on the side plane with an empty meter and no direction held,
    // the movement lets the actor fall.
    w.put_u16(a() + actor::state_flags, 0x0080);
    w.put_u16(a() + actor::animation_id, static_cast<u16>(game::side_plane::hanging));
    w.put_u16(a() + actor::animation_frames_left, 5);
    // The empty flag goes together with a timer that still has frames left, so the fall comes from
    // the movement while the meter is still empty.
    w.put_u8(a() + actor::meter_flags, game::side_plane::meter_empty);
    w.put_u16(game::gauge_meter::of(game::gauge_meter::meter_empty_timer, 1), 300); // frames left of it
    // These walls would give a mask if the floor's walking step ran. The zero expected in
    // quarter_test_bits below therefore means that nothing was stored, not that there was no wall
    // to report.
    walls(true, true);
    w.put_u16(a() + actor::state_flags, 0x0080);
    w.step(1);
    EXPECT_EQ(state(), static_cast<u16>(game::side_plane::falling));
    EXPECT_EQ(w.u32_at(a() + actor::quarter_test_bits), 0u);
    EXPECT_TRUE(names_among(all_triggers()).empty());

    // On the side plane the plane's movement runs in place of the walking step.
    neighbours() = Neighbours{};
    // The fall changed the state, so the actor has to be put back into state 1 before the handler
    // under test runs again.
    w.put_state(1, 1);
    w.put_u16(a() + actor::state_flags, 0x0080);
    w.step(1);
    const std::vector<Call> plane = calls_of("func_800F8000");
    ASSERT_EQ(plane.size(), 1u);
    EXPECT_EQ(plane[0].args[0], ctx_at);
    EXPECT_TRUE(calls_of("func_8013DD54").empty());

    // The floor's walking step leaves its wall mask too.
    neighbours() = Neighbours{};
    w.put_u16(a() + actor::state_flags, 0);
    w.put_state(1, 1);
    walls(true, true);
    w.step(1);
    EXPECT_EQ(calls_of("func_8013DD54").size(), 1u);
    // Both halves in one word: the z upper wall's 0x0800 shifted up by 16, and the x upper wall's
    // 0x0100 in the low half.
    EXPECT_EQ(w.u32_at(a() + actor::quarter_test_bits), 0x08000100u);
}

// Builds the expected call order for each chain, then lets one trigger after the other take over
// and checks that exactly the calls up to and including it were made.
TEST_F(Standing, TheFirstTriggerThatTakesOverEndsTheChain) {
    struct Chain {
        const char* name;
        u16 layers;
    };
    // On the floor the walls give both halves of the mask, so every trigger
    // runs; on the side plane the plane's movement gives none here, so only
    // the plane's own action triggers run.
    const Chain chains[] = {
        {"edge and action triggers", 0x0000},
        {"on the side plane", 0x0080},
    };
    const std::string plane_move = "func_800F8310";
    for (const Chain& ch : chains) {
        const bool side = ch.layers != 0;
        std::vector<std::string> order;
        if (!side) {
            // func_8014904C comes first here, so taker 0 is the quarter change on the floor and
            // func_80149F5C on the side plane. That is why the loop starts at 1 for the floor and
            // at 0 for the side plane.
            order = edge_chain;
            order.push_back("func_8014BF70");
        }
        const std::vector<std::string>& actions = side ? side_chain : action_chain;
        order.insert(order.end(), actions.begin(), actions.end());
        // The quarter change (the floor chain's first) is a written routine
        // that takes over only with a step toward the next quarter: here it
        // takes nothing.
        for (std::size_t taker = side ? 0 : 1; taker <= order.size(); taker++) {
            neighbours() = Neighbours{};
            // A taker may have changed the state in the pass before, and the walls and layer bits
            // are also set afresh, so each pass starts from the same frame.
            w.put_state(1, 1);
            w.put_u32(setup::match_option, 0);
            w.put_u16(a() + actor::state_flags, ch.layers);
            if (!side) {
                walls(true, true);
            }
            // A result whose low byte is 0 does not take over.
            for (const std::string& t : order) {
                // These three run as the written routines, so they get no canned answer. The
                // others return 0x100, a word that is not zero but has a zero low byte: a test of
                // the whole word would end the chain at the first of them.
                if (t != "func_8014904C" && t != plane_move && t != "func_80148E20") {
                    neighbours().answers[t] = {0x100};
                }
            }
            if (taker < order.size() && (order[taker] == plane_move || order[taker] == "func_80148E20")) {
                // The move onto a plane and the standing entry are written
                // routines: here they take nothing (their take-overs are
                // their own tests' cases).
                continue;
            }
            if (taker < order.size()) {
                neighbours().answers[order[taker]] = {1};
            }
            w.input(1, 0, 0);
            w.step(1);
            // Every trigger up to the one that took over; the chain's last
            // one only when all before it took nothing.
            const std::size_t n = std::min(taker + 1, order.size());
            // The floor's order has 14 names. Taker 5 is func_8014BF70 and expects the first 6.
            // Taker 14 names no trigger, stands for a frame in which nothing takes over, and
            // expects all 14.
            const std::vector<std::string> expected(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_EQ(names_among(order), expected) << ch.name << ", taker " << taker;
            if (side) {
                // The comparison above looks only for names in the side plane's own order, so an
                // edge trigger called by mistake would go unnoticed without this check.
                EXPECT_TRUE(names_among(edge_chain).empty()) << ch.name << ", taker " << taker;
            }
        }
    }
    w.put_u32(setup::match_option, 0);
}

TEST_F(Standing, AZeroLowHalfSkipsTheEdgeTriggersOnly) {
    // The mask is 0x08000000 here: the low half is zero, though the word as a whole is not.
    // Testing the whole word would let the edge triggers run.
    walls(false, true);
    w.step(1);
    EXPECT_TRUE(names_among(edge_chain).empty());
    const std::vector<Call> upper = calls_of("func_8014BF70");
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0].args[0], ctx_at);
    // The upper trigger gets its half shifted down, 0x0800 and not 0x08000000.
    EXPECT_EQ(upper[0].args[1], 0x0800u);
    EXPECT_EQ(names_among(action_chain), action_chain);

    neighbours() = Neighbours{};
    w.put_state(1, 1);
    // The opposite case: the mask is 0x00000100, so the edge triggers run with 0x0100 and the
    // upper trigger is left out.
    walls(true, false);
    w.step(1);
    EXPECT_TRUE(calls_of("func_8014BF70").empty()) << "no upper half, no upper trigger";
    const std::vector<Call> edge = calls_of("func_801499F8");
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0].args[1], 0x0100u);
    EXPECT_EQ(names_among(action_chain), action_chain);
}

TEST_F(Standing, IgnoredInputHidesButtonsAndDeflectionFromTheTriggers) {
    struct Seen {
        u16 held, pressed, active;
        s16 x, y;
    };
    // Static for the same reason as the entry list: the effect below is a lambda without captures.
    // It keeps its content between the two passes, so it is cleared before each step.
    static std::vector<Seen> seen;
    for (const bool by_option : {false, true}) {
        neighbours() = Neighbours{};
        walls(true, false);
        seen.clear();
        // The effect is hung on the first action trigger and reads the context at the moment of
        // the call, so it shows what the triggers are given and not what the frame leaves behind.
        neighbours().effects["func_80149844"] = [](u8* rdram, guest_context*) {
            seen.push_back({guest::read_u16(rdram, ctx_at + context::buttons_a),
                            guest::read_u16(rdram, ctx_at + context::buttons_b),
                            guest::read_u16(rdram, ctx_at + context::stick_active),
                            guest::read_s16(rdram, ctx_at + context::stick_x),
                            guest::read_s16(rdram, ctx_at + context::stick_y)});
        };
        w.put_state(1, 1);
        w.input(1, 0x8030, 0x8000, 50, -60);
        // Two separate ways to have the input ignored: rule flag 0x400 with layer c, or bit 0 of
        // the actor's aux_flags. Each pass clears the other one's condition, so neither can stand
        // in for it.
        if (by_option) {
            w.put_u32(setup::rule_flags, 0x400);
            w.put_u16(a() + actor::state_flags, 0x0020);
            w.put_u8(a() + actor::aux_flags, 0);
        } else {
            w.put_u32(setup::rule_flags, 0);
            w.put_u16(a() + actor::state_flags, 0);
            w.put_u8(a() + actor::aux_flags, 0x01);
        }
        w.step(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].held, 0u);
        EXPECT_EQ(seen[0].pressed, 0u);
        // The active word is cleared, but the raw stick values stay at 50 and -60. Code that goes
        // by stick_x and stick_y alone would still see a deflection.
        EXPECT_EQ(seen[0].active, 0u);
        EXPECT_EQ(seen[0].x, 50);
        EXPECT_EQ(seen[0].y, -60);
        const std::vector<Call> moves = calls_of("func_8013DD54");
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].args[1], 0u) << "the movement sees no buttons either";
        const std::vector<Call> edge = calls_of("func_8014904C");
        // The last recorded call is the trigger's form: the low half of the wall mask, 0x100, is
        // the fourth argument and 1 the fifth. The buttons in between are zero because the input
        // is ignored.
        ASSERT_EQ(first_args(edge.back(), 5), (std::vector<u32>{a(), 0, 0, 0x100, 1}));
        if (by_option) {
            // Only the option's way leaves marks in the record: bit 0 of state_flags and bit 0x10
            // of extra_flags.
            EXPECT_EQ(w.u16_at(a() + actor::state_flags) & 1u, 1u);
            EXPECT_EQ(w.u16_at(a() + actor::extra_flags) & 0x10u, 0x10u);
        }
    }
}

// Each case sets up one condition on an otherwise cleared actor. A check that enters another state
// must also keep the movement from running in that frame, so a case with a new state expects no
// call to func_8013DD54.
TEST_F(Standing, TheChecksBeforeTheMovementLeaveTheStandingState) {
    struct Case {
        const char* name;
        std::function<void(StateHandlerWorld&, u32)> set;
        u16 state; // 1: stays
        bool moved;
        u16 side; // target_quarter afterwards
    };
    // A target_quarter of 9 means that the field was not written. The two cases that reach state
    // 121 through layer b expect the actor's side, 1, instead.
    const Case cases[] = {
        {"side request, layer a",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u16(a + actor::extra_flags, 0x1);
             m.put_u16(a + actor::state_flags, 0x08);
         },
         154, false, 9},
        {"side request, layer b",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u16(a + actor::extra_flags, 0x1);
             m.put_u16(a + actor::state_flags, 0x10);
         },
         121, false, 1},
        {"side request alone mirrors it", [](StateHandlerWorld& m, u32 a) { m.put_u16(a + actor::extra_flags, 0x1); },
         1, true, 9},
        // The option mode's gates are shut for an actor that is not raised:
        // held long enough, it leaves for state 150.
        {"option check, long held",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u32(setup::match_option, game::option_gates::option_mode);
             m.put_u8(a + actor::mark_bits, game::option_gates::mark_held | game::option_gates::mark_long);
         },
         150, false, 9},
        {"option check, newly held",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u32(setup::match_option, game::option_gates::option_mode);
             m.put_u8(a + actor::mark_bits, 0);
         },
         1, true, 9},
        {"layer c with the option flag and the mode word",
         [](StateHandlerWorld& m, u32 a) {
             // Layer c leaves for state 137 under rule flag 0x4 if match option 0x200 is set, or
             // if option 0x100 is set together with actor flag 0x08. The case without that actor
             // flag stays in state 1.
             m.put_u32(setup::rule_flags, 0x4);
             m.put_u32(setup::match_option, 0x100);
             m.put_u8(a + actor::actor_flags, 0x08);
             m.put_u16(a + actor::state_flags, 0x20);
         },
         137, false, 9},
        {"layer c with option 0x200",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u32(setup::rule_flags, 0x4);
             m.put_u32(setup::match_option, 0x200);
             m.put_u16(a + actor::state_flags, 0x20);
         },
         137, false, 9},
        {"layer c, mode word without the mode byte",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u32(setup::rule_flags, 0x4);
             m.put_u32(setup::match_option, 0x100);
             m.put_u16(a + actor::state_flags, 0x20);
         },
         1, true, 9},
        {"control check fails, layer a",
         [](StateHandlerWorld& m, u32 a) {
             // Actor flag 0x01 or 0x02 brings in the control check, func_8012D5B0. With no answer
             // set for it the actor leaves, to 170 on layer a or 121 on layer b; with the answer 1
             // it stays and moves.
             m.put_u8(a + actor::actor_flags, 0x01);
             m.put_u16(a + actor::state_flags, 0x08);
         },
         170, false, 9},
        {"control check fails, layer b",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u8(a + actor::actor_flags, 0x02);
             m.put_u16(a + actor::state_flags, 0x10);
         },
         121, false, 1},
        {"control check holds",
         [](StateHandlerWorld& m, u32 a) {
             m.put_u8(a + actor::actor_flags, 0x01);
             m.put_u16(a + actor::state_flags, 0x08);
             // The answer goes into the shared neighbours, so set has to be called after the reset
             // at the top of the loop, which would otherwise drop it.
             neighbours().answers["func_8012D5B0"] = {1};
         },
         1, true, 9},
    };
    for (const Case& c : cases) {
        neighbours() = Neighbours{};
        w.put_state(1, 1);
        // The world is shared by all cases, so the flags that an earlier case set, or that a frame
        // mirrored, are cleared before the next one.
        for (const u32 field : {actor::extra_flags, actor::state_flags}) {
            w.put_u16(a() + field, 0);
        }
        w.put_u8(a() + actor::actor_flags, 0);
        w.put_u32(setup::rule_flags, 0);
        w.put_u32(setup::match_option, 0);
        w.put_u16(a() + actor::target_quarter, 9);
        c.set(w, a());
        w.step(1);
        EXPECT_EQ(state(), c.state) << c.name;
        EXPECT_EQ(calls_of("func_8013DD54").size(), c.moved ? 1u : 0u) << c.name;
        EXPECT_EQ(w.u16_at(a() + actor::target_quarter), c.side) << c.name;
    }
    // The side request is mirrored before the checks.
    EXPECT_EQ(w.u16_at(a() + actor::extra_flags) & 0x2u, 0u);
    w.put_state(1, 1);
    w.put_u16(a() + actor::extra_flags, 0x1);
    w.step(1);
    EXPECT_EQ(w.u16_at(a() + actor::extra_flags), 0x0003u);
}

TEST_F(Standing, AScanOfTheOthersEndsTheFrameWhenAllAreReady) {
    for (const bool one_not_ready : {false, true}) {
        neighbours() = Neighbours{};
        w.put_state(1, 1);
        w.put_u16(a() + actor::extra_flags, 0);
        // Bit 0x10 asks for the scan. The frame clears it whether or not the others turn out to be
        // ready, so the scan is not repeated by itself.
        w.put_u8(a() + actor::aux_flags, 0x10);
        for (const u32 j : {0u, 2u, 3u}) {
            const u32 y = OverlayBWorld::actor(j);
            w.put_u16(y + actor::state_flags, 0x20);
            w.put_u16(y + actor::extra_flags, 0x1);
            w.put_u8(y + actor::aux_flags, 0);
            // State 169 makes actor 3 count as not ready, although its flags are those of the
            // other two. One such actor is enough: bit 0x200 stays clear and the frame goes on to
            // the movement.
            w.put_u16(y + actor::state_id, j == 3 && one_not_ready ? 169 : 5);
        }
        w.step(1);
        EXPECT_EQ(w.u8_at(a() + actor::aux_flags) & 0x10u, 0u) << "the request is taken";
        EXPECT_EQ(w.u16_at(a() + actor::extra_flags) & 0x200u, one_not_ready ? 0u : 0x200u);
        EXPECT_EQ(calls_of("func_8013DD54").size(), one_not_ready ? 1u : 0u);
    }
}

TEST_F(Standing, TheFrameBeforeTheMovementClearsMarksAndTurnsOnLayersAOrC) {
    // These four values only have to differ from what the frame leaves: 0xFF, 0xFFFF, 0 and 0, in
    // the order of these writes.
    w.put_u8(a() + actor::target_index, 2);
    w.put_u16(a() + actor::rest_mark, 5);
    w.put_u16(a() + actor::landing_count, 6);
    w.put_u16(a() + actor::state_counter_b, 7);
    w.put_u16(a() + actor::state_flags, 0x0008);
    w.input(1, 0x0020);
    // L would start the throw check's state: here the checks take nothing over.
    neighbours().answers["func_8014A364"] = {0};
    w.step(1);
    EXPECT_EQ(w.u8_at(a() + actor::target_index), 0xFFu);
    EXPECT_EQ(w.u16_at(a() + actor::rest_mark), 0xFFFFu);
    EXPECT_EQ(w.u16_at(a() + actor::landing_count), 0u);
    EXPECT_EQ(w.u16_at(a() + actor::state_counter_b), 0u);
    EXPECT_EQ(w.u16_at(a() + actor::motion_flags) & 0x100u, 0x100u);
    const std::vector<std::string> order = {"func_8012A92C", "func_8012AA8C", "func_80143488", "func_8013DD54"};
    std::vector<std::string> seen;
    for (const Call& c : neighbours().calls) {
        // func_8012AA8C can also be called with 2 as its third argument. That form is left out, so
        // that the order below concerns the call that must come after func_8012A92C and before the
        // movement.
        if (std::find(order.begin(), order.end(), c.name) != order.end() &&
            !(c.name == "func_8012AA8C" && c.args[2] == 2)) {
            seen.push_back(c.name);
        }
    }
    EXPECT_EQ(seen, order);
    EXPECT_EQ(calls_of("func_8012A92C").at(0).args[1], 1u);
    EXPECT_EQ(first_args(calls_of("func_8012AA8C").back(), 3), (std::vector<u32>{a(), OverlayBWorld::actor(0), 1}));
    const Call move = calls_of("func_8013DD54").at(0);
    EXPECT_EQ(move.args[0], ctx_at);
    // The held buttons reach the movement as they are, 0x20, in contrast to the mode state and the
    // ignored input, where the second argument is 0.
    EXPECT_EQ(move.args[1], 0x20u);
    EXPECT_EQ(move.args[2], 0u);
    EXPECT_EQ(move.args[3], w.u32_at(ctx_at + context::linked_distance));
    // Layer a turned the actor toward its partner (at most 341 units).
    const s32 facing = static_cast<s32>(w.u32_at(a() + actor::facing));
    // Either the turn is cut off at its limit, which gives -341, or the linked angle is near
    // enough to be reached in this frame.
    EXPECT_TRUE(facing == -341 || facing == static_cast<s32>(w.u32_at(ctx_at + context::linked_angle))) << facing;
}

TEST_F(Standing, APartnerSwitchEndsTheFrame) {
    // Actor 2 is nearer than actor 3; C-right switches actor 1's partner to it.
    w.put_u8(a() + actor::linked_index, 0);
    w.put_u8(a() + actor::second_link_index, 0xFF);
    // The switch goes by the newly pressed buttons, the third argument, while no button is given
    // as held.
    w.input(1, 0, 0x0001);
    w.step(1);
    EXPECT_EQ(w.u8_at(a() + actor::linked_index), 2u);
    EXPECT_TRUE(calls_of("func_8013DD54").empty());
}

// The standing handler is paired with state 1 here too, because both the wait and the pose end by
// entering that state.
class StartStates : public ::testing::Test {
protected:
    StartStates() : w({{1, standing}, {30, start_wait}, {31, start_pose}}) {}
    u32 a() const { return OverlayBWorld::actor(2); }
    StateHandlerWorld w;
};

TEST_F(StartStates, TheStartPoseGoesByTheHeldDPad) {
    // The bits are tested in the order 0x0200, 0x0400, 0x0100, 0x0800, and the first one held
    // decides. 0x0F00 thus gives 6075, 0x0500 gives 6592 and 0x0900 gives 5748. 0xF0FF holds none
    // of the four and gives 8019.
    const struct {
        u16 held;
        u32 animation;
    } cases[] = {{0x0F00, 6075}, {0x0200, 6075}, {0x0600, 6075}, {0x0400, 6592}, {0x0500, 6592}, {0x0C00, 6592},
                 {0x0100, 5748}, {0x0900, 5748}, {0x0800, 5747}, {0x0000, 8019}, {0xF0FF, 8019}};
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        w.put_state(2, 31);
        // The position and the facing start away from their expected values, so the checks below
        // show that the pose itself puts the actor at (0, 90, 0) with facing 0.
        w.put_point(a() + actor::position, 5.0f, 6.0f, 7.0f);
        w.put_u32(a() + actor::facing, 99);
        w.input(2, c.held);
        w.frame(2);
        const std::vector<Call> played = calls_of("func_8013B744");
        ASSERT_EQ(played.size(), 1u) << std::hex << c.held;
        EXPECT_EQ(played[0].args[1], c.animation) << std::hex << c.held;
        EXPECT_EQ(played[0].args[2], 0u);
        EXPECT_EQ(w.f32_at(a() + actor::position_x), 0.0f);
        EXPECT_EQ(w.f32_at(a() + actor::position_y), 90.0f);
        EXPECT_EQ(w.f32_at(a() + actor::position_z), 0.0f);
        EXPECT_EQ(w.u32_at(a() + actor::facing), 0u);
        EXPECT_EQ(w.u16_at(a() + actor::sub_step), 1u);
    }
    // The pose holds until its animation has run out, then the actor stands.
    w.animations.add(8019, 3);
    w.put_u16(a() + actor::animation_id, 0);
    w.put_state(2, 31);
    w.input(2, 0);
    w.frame(2);
    w.frame(2);
    w.frame(2);
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 31u);
    w.frame(2);
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 1u);
}

TEST_F(StartStates, TheWaitLeavesForStandingFromTheNextFrameOnceTheStartIsReleased) {
    w.put_state(2, 30);
    w.put_u16(a() + actor::animation_id, 5648);
    w.put_u16(a() + actor::state_flags, 0x0010);
    w.frame(2);
    const std::vector<Call> cleared = calls_of("func_8013B738");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(first_args(calls_of("func_8013B744").at(0), 3), (std::vector<u32>{a(), 5649, 0}));
    EXPECT_EQ(w.u16_at(a() + actor::animation_id), 5649u);
    // Three more frames without the release bit must neither leave the wait nor call
    // func_8012D780, which belongs to the leaving alone.
    for (int f = 0; f < 3; f++) {
        w.frame(2);
    }
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 30u);
    EXPECT_TRUE(calls_of("func_8012D780").empty());
    w.put_u8(match::match_status_b, 0x01);
    EXPECT_EQ(w.step(2), 1) << "the standing state starts in the next frame";
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 1u);
    // Bit 0 asks for another run in the same frame and has to be clear; 0x10 is the mark that the
    // entry sets. Together they are the form of an entry that waits for the next frame.
    EXPECT_EQ(w.u16_at(a() + actor::frame_flags) & 0x11u, 0x10u);
    EXPECT_EQ(calls_of("func_8012D780").size(), 1u);
    EXPECT_EQ(calls_of("func_8012D780")[0].args[0], a());
}

class ShortStates : public ::testing::Test {
protected:
    ShortStates() : w({{40, one_animation}, {41, animation_5742}}) {}
    u32 a() const { return OverlayBWorld::actor(3); }
    StateHandlerWorld w;
};

TEST_F(ShortStates, TheOneAnimationStateChoosesByLayerAndSideBit) {
    // Layer bit 0x10 chooses the pair 5685 and 5686 with mode 0; without it the pair is 6490 and
    // 6491 with mode 14. Motion bit 0x4 picks the lower number of the pair. Layer 0x80 alone acts
    // like no layer here.
    const struct {
        u16 layers, motion;
        u32 animation, mode;
        bool lowered;
    } cases[] = {
        {0x10, 0x4, 5685, 0, false}, {0x10, 0x0, 5686, 0, false}, {0x00, 0x4, 6490, 14, true},
        {0x00, 0x0, 6491, 14, true}, {0x80, 0x0, 6491, 14, true},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        w.put_state(3, 40);
        w.put_u16(a() + actor::state_flags, c.layers);
        w.put_u16(a() + actor::motion_flags, c.motion);
        w.put_u16(a() + actor::animation_id, 0);
        w.step(3);
        const std::vector<Call> played = calls_of("func_8013B744");
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played[0].args[1], c.animation);
        EXPECT_EQ(played[0].args[2], c.mode);
        EXPECT_EQ(calls_of("func_8012A9F4").size(), c.lowered ? 1u : 0u);
        if (c.lowered) {
            // The second argument is -3 as a signed word.
            EXPECT_EQ(calls_of("func_8012A9F4")[0].args[1], 0xFFFFFFFDu);
        }
        const std::vector<Call> released = calls_of("func_8013B5B0");
        ASSERT_EQ(released.size(), 1u) << "sub-step 1 in the same call";
        EXPECT_EQ(released[0].args[1], 0u);
    }
}

TEST_F(ShortStates, OnTheSidePlaneTheReleasedActorFacesAlongItsSide) {
    w.rom().overlay().put_words(side_facings, {111, 222, 333, 444});
    w.reload();
    w.animations.add(6491, 3);
    w.put_state(3, 40);
    w.put_u16(a() + actor::state_flags, 0x80);
    // The side is copied to direction_quarter when the state starts, and the facing is looked up
    // from it once the animation has run out: side 2 is the third word, 333.
    w.put_u16(a() + actor::target_quarter, 2);
    w.put_u32(a() + actor::facing, 7);
    w.frame(3);
    EXPECT_EQ(w.u16_at(a() + actor::direction_quarter), 2u) << "the saved side";
    EXPECT_EQ(w.u32_at(a() + actor::facing), 7u) << "not while the animation runs";
    w.frame(3);
    w.frame(3);
    EXPECT_EQ(w.u32_at(a() + actor::facing), 333u);
}

TEST_F(ShortStates, Animation5742KeepsTheActorInsideAndThenStands) {
    w.animations.add(5742, 2);
    w.put_state(3, 41);
    w.frame(3);
    const std::vector<Call> kept = calls_of("func_80139250");
    ASSERT_EQ(kept.size(), 1u);
    // Arguments are recorded as plain words, so the float 2.0 has to be compared by its bits.
    EXPECT_EQ(first_args(kept[0], 4), (std::vector<u32>{a(), std::bit_cast<u32>(2.0f), 0, 0xFFFFE}));
    EXPECT_EQ(calls_of("func_80143488").size(), 1u);
    EXPECT_EQ(calls_of("func_8013B744").at(0).args[2], 2u);
    // With an animation of 2 frames the second call still finds state 41, and the third one enters
    // state 1.
    w.frame(3);
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 41u);
    w.frame(3);
    EXPECT_EQ(w.u16_at(a() + actor::state_id), 1u);
}

} // namespace
} // namespace standing_states_cases
