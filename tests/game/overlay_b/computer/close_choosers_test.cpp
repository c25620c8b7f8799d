// The close-range chains: the repeat limit, the pending special actions of
// the two profile ids, the busy test of the actors sharing the target, the
// waiting handlers, the list choices and the two distance choosers; each
// case with the handler, its parameter, the held half and the draws.
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace close_choosers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// Guest memory addresses that the cases write through w. The two option words pick whole branches:
// with mode 0x20000 the repeat limit answers with handler 116, while with play 0x0020 and no mode
// bit it answers with 105 and a parameter.
constexpr u32 mode_word = 0x8008DC00;
constexpr u32 play_word = 0x8009EE18;
// Scales the first chance of the repeat limit. Minute 2 gives 100 x 2 = 200, so a draw of 200
// passes and 201 fails; at minute 0 the expected outcome has no draw used at all.
constexpr u32 clock_minutes = 0x8016F0AC;
// One byte. Set to 1, it moves the limits on the chance path from 200 and 80 to 400 and 120.
constexpr u32 rule_value = 0x800961D2;
constexpr u32 gauge_marks = 0x8016F080; // s16 per actor
constexpr u32 list_6_count = 0x80166E7D;
constexpr u32 list_6_entries = 0x8016EDB0;
// Entry 0 is the own actor's, and it is the only one the helper below writes.
constexpr u32 full_time = 0x80158A50, strong_time = 0x80158A58; // s16 per actor

// Shared ground for the cases: a is the deciding actor, t its target and u a third actor, with
// indexes 0, 1 and 2, and c is the control record of the deciding actor. The setters only write
// guest memory, so when two of them touch the same field the later one counts.
class CloseScene : public DecisionScene {
public:
    CloseScene() {
        // Constants the guest code loads from its own data. The larger ones are distance limits
        // that count as near when met exactly: with 110.0 a chooser still gives handler 2, with
        // 110.5 it gives 40. The cases below cross a limit by half a unit, so changing a value
        // here means moving the distances there.
        put_doubles({{0x80150398, 0.5},
                     {0x801503A0, 2.0},
                     {0x80150418, 150.0},
                     {0x80150420, 160.0},
                     {0x80150428, 170.0},
                     {0x80150430, 180.0},
                     {0x80150438, 190.0},
                     {0x80150440, 60.0},
                     {0x80150448, 80.0},
                     {0x80150450, 90.0},
                     {0x80150458, 100.0},
                     {0x80150460, 110.0}});
        // A pair of special id and parameter: when list 6 holds id 230, handler 105 is expected
        // with parameter 11. Without it the list 6 case has nothing to match.
        w.put_u16(0x8014D8C4, 230);
        w.put_u16(0x8014D8C6, 11);
        // Another actor with the same target, idle.
        w.put_u8(u + actor::linked_index, 1);
    }
    // Writes a 16-bit field of the control record. Fields that hold bit sets go through it too,
    // cast to s16, which keeps the bits unchanged.
    void put(u32 field, s16 value) { w.put_u16(c + field, static_cast<u16>(value)); }
    // Replaces the whole meter byte, so bits meant to stand together must be passed in one call,
    // as in 0x04 | 0x08. The cases tell three states apart: 0x04 alone, 0x04 with 0x08, and 0x02.
    void meter(u8 bits) { w.put_u8(a + actor::meter_flags, bits); }
    // The two ids live in different profile fields and feed different functions: func_8010637C
    // works from the first, func_801046FC from the second. The second function still looks at the
    // first id when the meter is full.
    void first_id(s16 id) { w.put_u16(cc::profile_id(0), static_cast<u16>(id)); }
    void second_id(s16 id) { w.put_u16(cc::profile_value_20(0), static_cast<u16>(id)); }
    // A nonzero byte changes chances as well as branches: it halves the class 8 table chance, lets
    // entry bit 0x02 double the repeat limit's chance and, with control flag 0x0010, goes straight
    // to the pending special action.
    void driven(u8 byte) { w.put_u8(cc::move_choice_flag(0), byte); }
    // Writes both counters on each call, so leaving out the second argument sets the strong time
    // to 0 rather than keeping an earlier value.
    void time_left(s16 full, s16 strong = 0) {
        w.put_u16(full_time, static_cast<u16>(full));
        w.put_u16(strong_time, static_cast<u16>(strong));
    }
    // Slot 0 is the newest handler. Slots past the end of the list keep what the scene had, so a
    // case about the sixth newest must spell out the five before it.
    void history(std::vector<s16> newest_first) {
        for (u32 k = 0; k < newest_first.size(); k++) {
            w.put_u16(cc::handler_history(0) + 2 * k, static_cast<u16>(newest_first[k]));
        }
    }
    // The repeat limit's ground: both actors take part, the meters low.
    void repeat_ground(u32 mode, u32 play) {
        // Both option words are overwritten here, so a case that wants other options has to set
        // them after this call. The low meters come from the fresh scene, as nothing here writes
        // them.
        w.put_u32(mode_word, mode);
        w.put_u32(play_word, play);
        w.put_u8(a + actor::actor_flags, 0x08);
        w.put_u8(t + actor::actor_flags, 0x08);
    }
    // One entry is enough to make the picker's result certain: a draw of 0 then selects this id.
    // The count must be written too, as it is kept apart from the entries.
    void list_6(s16 id) {
        w.put_u8(list_6_count, 1);
        w.put_u16(list_6_entries, static_cast<u16>(id));
        w.put_u8(list_6_entries + 2, 0);
    }
    // Only the state changes. The constructor has already linked this actor to the target with
    // index 1, and without that link a busy state would not count.
    void busy_other(s16 state) { w.put_u16(u + actor::state_id, static_cast<u16>(state)); }
    // The forward hold shows up here and not in the returned choice, so tests of a run that
    // chooses nothing read this to see how far it got.
    u16 held() { return w.u16_at(c + rec::buttons_held); }
};

// One row of a table: given prepares a fresh scene and may be null, draws are the random numbers
// handed out in order, and outcome holds the result, the handler and the number of draws used. For
// example {0, 16, 3} is result 0, handler 16 and three draws. The draw count matters, since one
// draw too many or too few would shift every later chance.
struct Case {
    const char* name;
    std::function<void(CloseScene&)> given;
    std::vector<s16> draws;
    Choice outcome;
    // The default demands that the parameter stays as it was, so a row that leaves this out also
    // proves that the handler was chosen without writing one.
    s16 parameter = unchanged_parameter;
};
// Adds the parameter check to the shared runner. Tables that pass false for result_read write 0 as
// the result in the outcomes they spell out.
void run_cases(zarn::GuestFunction* f, const std::vector<Case>& cases, bool result_read = true) {
    run_each<CloseScene>(f, cases, result_read,
                         [](CloseScene& s, const Case& k) { EXPECT_EQ(s.parameter(), k.parameter) << k.name; });
}
// Runs the first setup and then the second, and the order matters: chance_path puts the own
// estimate at 71 and the "early" case then lowers it to 70. Swapped, the case would test the late
// path.
constexpr auto both = &joined<CloseScene>;

// Covers func_80104EF0, which the pending action and the class 8 chain are both expected to try
// early. There are two ways in: a repeated action answers at once without a draw, and otherwise
// two chances must pass. The option words then decide between handler 116 and the list behind 105.
TEST(CloseChoosers, TheRepeatLimit) {
    // The argument straddles the late limit: 71 is late and 70 is not. Handler 13 stands third
    // newest on purpose, which would stop the chance path but must not stop this one.
    const auto repeated_group = [](s16 late) {
        return [=](CloseScene& s) {
            s.repeat_ground(0x20000, 0);
            // Entry bit 0x04 marks the action as repeated. Another case shows that a start handler
            // of 123 does the same without the bit.
            s.w.put_u16(s.a + actor::action_entry_flags, 0x04);
            s.put(rec::own_meter_estimate, late);
            s.history({5, 6, 13});
        };
    };
    // The chance part: minute 2, +0x28 past 80: 100 x 2, then 20 H + 2 x 15 x 2.
    const auto chance_path = [](u32 mode, u32 play) {
        return [=](CloseScene& s) {
            s.repeat_ground(mode, play);
            s.w.put_u16(clock_minutes, 2);
            // 81 is the first value past 80. At 80 a run needs another reason to reach the second
            // chance: H of at least 25 or a falling target.
            s.put(rec::target_state_estimate, 81);
            // The first late value, as in the repeated case. At 70 both chances are still drawn
            // and pass, yet nothing is chosen, so this test comes after the draws.
            s.put(rec::own_meter_estimate, 71);
            s.w.put_u16(gauge_marks + 2, 1); // the target's H
        };
    };
    run_cases(
        func_80104EF0,
        {
            {"repeated in a group match, late: 116 at once, 13 recent or not", repeated_group(71), {}, chose(116)},
            {"repeated, handler 123 in place of the flag",
             [](CloseScene& s) {
                 // This scene never sets entry bit 0x04, so only the start handler can take it
                 // down the repeated path.
                 s.repeat_ground(0x20000, 0);
                 s.put(rec::own_meter_estimate, 71);
                 s.start_handler = 123;
             },
             {},
             {1, 116, 0}},
            {"repeated in a group match, early: minute 0 fails the chance part", repeated_group(70), {}, none()},
            {"the 0x1000 flag without play option 0x0100",
             [&](CloseScene& s) {
                 // Same ground as the first row, with only the control flag added. The flag blocks
                 // handler 116 unless play option 0x0100 is set as well, as the next row shows.
                 repeated_group(71)(s);
                 s.w.put_u16(s.c + rec::control_flags, 0x1000);
             },
             {},
             none()},
            {"the 0x1000 flag with play option 0x0100",
             [&](CloseScene& s) {
                 repeated_group(71)(s);
                 s.w.put_u16(s.c + rec::control_flags, 0x1000);
                 // Replaces the play word only. Mode 0x20000 from the shared setup remains, and
                 // that is why the answer is still 116 and not the list.
                 s.w.put_u32(play_word, 0x0100);
             },
             {},
             chose(116)},
            {"neither option",
             [&](CloseScene& s) {
                 repeated_group(71)(s);
                 // The play word is already 0 from the shared setup, so clearing the mode word
                 // leaves neither option and a repeated action has no effect.
                 s.w.put_u32(mode_word, 0);
             },
             {},
             none()},
            {"the target takes no part",
             [&](CloseScene& s) {
                 repeated_group(71)(s);
                 // Takes the 0x08 away from the target alone, which shows that one actor taking
                 // part is not enough.
                 s.w.put_u8(s.t + actor::actor_flags, 0);
             },
             {},
             none()},
            {"the target's meter past 80",
             [&](CloseScene& s) {
                 repeated_group(71)(s);
                 s.put(rec::target_meter_estimate, 81);
             },
             {},
             none()},
            {"chance path: 200, then 80", chance_path(0x20000, 0), {200, 80}, chose(116, 2)},
            {"chance path: the first chance fails", chance_path(0x20000, 0), {201}, none(1)},
            {"chance path: the second chance fails", chance_path(0x20000, 0), {200, 81}, none(2)},
            {"chance path: 13 recent",
             both(chance_path(0x20000, 0),
                  [](CloseScene& s) {
                      // 13 is the fifth newest here and still blocks the choice, after both draws
                      // were used. One place further back, in the next row, it no longer does, so
                      // the window is five handlers.
                      s.history({1, 2, 3, 4, 13});
                  }),
             {200, 80},
             none(2)},
            {"chance path: 13 sixth newest",
             both(chance_path(0x20000, 0),
                  [](CloseScene& s) {
                      s.history({1, 2, 3, 4, 5, 13});
                  }),
             {200, 80},
             chose(116, 2)},
            {"chance path: early",
             both(chance_path(0x20000, 0), [](CloseScene& s) { s.put(rec::own_meter_estimate, 70); }),
             {200, 80},
             none(2)},
            {"chance path: the target strong",
             both(chance_path(0x20000, 0), [](CloseScene& s) { s.put(rec::target_gauge_estimate, 40); }),
             {},
             none()},
            {"chance path: the rule value doubles: 400, then 20 + 100",
             both(chance_path(0x20000, 0), [](CloseScene& s) { s.w.put_u8(rule_value, 1); }),
             {400, 120},
             chose(116, 2)},
            {"chance path: short of the estimate, H at 24",
             both(chance_path(0x20000, 0),
                  [](CloseScene& s) {
                      // With the estimate at 80 the run depends on H. At 24 it stops after one
                      // draw; at 25 it goes on and the second limit becomes 20 x 25 + 60 = 560.
                      s.put(rec::target_state_estimate, 80);
                      s.w.put_u16(gauge_marks + 2, 24);
                  }),
             {0},
             none(1)},
            {"chance path: short of the estimate, H 25: 500 + 60",
             both(chance_path(0x20000, 0),
                  [](CloseScene& s) {
                      s.put(rec::target_state_estimate, 80);
                      s.w.put_u16(gauge_marks + 2, 25);
                  }),
             {0, 560},
             chose(116, 2)},
            {"chance path: the target falling",
             both(chance_path(0x20000, 0),
                  [](CloseScene& s) {
                      s.put(rec::target_state_estimate, 80);
                      // State 49 stands for the falling target and replaces the need for an
                      // estimate past 80. The second limit stays at 80, as H is still 1.
                      s.w.put_u16(s.t + actor::state_id, 49);
                  }),
             {0, 80},
             chose(116, 2)},
            {"chance path: entry bit 0x01 halves 80",
             both(chance_path(0x20000, 0), [](CloseScene& s) { s.w.put_u16(s.a + actor::action_entry_flags, 0x01); }),
             {0, 41},
             none(2)},
            {"chance path: entry bit 0x02 doubles only when driven",
             both(chance_path(0x20000, 0),
                  [](CloseScene& s) {
                      s.w.put_u16(s.a + actor::action_entry_flags, 0x02);
                      // The doubling needs both the entry bit and this byte: 80 becomes 160 here,
                      // while the next row, without the byte, already fails at 81.
                      s.driven(1);
                  }),
             {0, 160},
             chose(116, 2)},
            {"chance path: entry bit 0x02, not driven",
             both(chance_path(0x20000, 0), [](CloseScene& s) { s.w.put_u16(s.a + actor::action_entry_flags, 0x02); }),
             {0, 81},
             none(2)},
            {"without the group: a fixed special list gives 105 with 5",
             chance_path(0, 0x0020),
             {0, 80},
             chose(105, 2),
             5},
            {"without the group: list 6 through its picker",
             both(chance_path(0, 0x0020), [](CloseScene& s) { s.list_6(230); }),
             {0, 80, 0},
             chose(105, 3),
             11},
            {"repeated without the group: the list at once",
             [](CloseScene& s) {
                 // Neither an own estimate nor a history is put here, and no draw is used: without
                 // the group option a repeated action leads straight to the fixed special list and
                 // its parameter 5.
                 s.repeat_ground(0, 0x0020);
                 s.w.put_u16(s.a + actor::action_entry_flags, 0x04);
             },
             {},
             chose(105),
             5},
        });
}

// Walks func_801046FC through the second id. Some ids have a handler of their own, the even table
// ids share handler 105 and differ only in the parameter, and id 0 means no special is pending.
// The meter and the repeat limit are shown to come before the id.
TEST(CloseChoosers, ThePendingSecondSpecialAction) {
    // Half a unit separates the two answers: at exactly the measure the target counts as within
    // it, past it an approach with handler 40 is expected.
    const auto beyond = [](bool far) {
        return [=](CloseScene& s) {
            s.w.put_f32(s.c + rec::target_floor_distance, far ? 80.5f : 80.0f);
            s.w.put_f32(s.c + rec::shape_measure, 80.0f);
        };
    };
    // The table parameters do not follow from the id by a fixed step: 236 gives 74 and 238 gives
    // 75, but 250 gives 93, where counting on by one for each even id would give 81. Each pair has
    // to be looked up.
    const auto id = [](s16 g) { return [=](CloseScene& s) { s.second_id(g); }; };
    run_cases(
        func_801046FC,
        {
            {"an unknown id beyond the measure: 40", both(id(300), beyond(true)), {}, chose(40)},
            {"an unknown id within the measure: 0", both(id(300), beyond(false)), {}, none()},
            {"252", both(id(252), beyond(true)), {}, none()},
            {"209: 65", id(209), {}, chose(65)},
            {"211: 70", id(211), {}, chose(70)},
            {"216: 73", id(216), {}, chose(73)},
            {"the table ids beyond the measure: 40", both(id(213), beyond(true)), {}, chose(40)},
            {"238: 105 with 75", id(238), {}, chose(105), 75},
            {"250: 105 with 93", id(250), {}, chose(105), 93},
            {"237 is odd", id(237), {}, none()},
            {"251 is past the table", id(251), {}, none()},
            {"236: 105 with 74", id(236), {}, chose(105), 74},
            {"236 of base 2507, early",
             both(id(236),
                  [](CloseScene& s) {
                      // Kind 3 selects the fourth 16-bit base, at offset 2 x 3 = 6, so this line
                      // and the next must change together. Base 2507 adds a condition to id 236:
                      // the own estimate must have reached 70.
                      s.w.put_u16(cc::action_kind(0, 236), 3);
                      s.w.put_u16(cc::animation_bases + 6, 2507);
                      s.put(rec::own_meter_estimate, 69);
                  }),
             {},
             none()},
            {"236 of base 2507, at 70",
             both(id(236),
                  [](CloseScene& s) {
                      s.w.put_u16(cc::action_kind(0, 236), 3);
                      s.w.put_u16(cc::animation_bases + 6, 2507);
                      s.put(rec::own_meter_estimate, 70);
                  }),
             {},
             chose(105),
             74},
            {"238 while another actor is busy with the target",
             both(id(238), [](CloseScene& s) { s.busy_other(10); }),
             {},
             none()},
            {"211 while another actor is busy", both(id(211), [](CloseScene& s) { s.busy_other(10); }), {}, chose(70)},
            {"0 without the wait bit: 13", id(0), {}, chose(13)},
            {"0 with the profile's 0x2000: 6",
             both(id(0), [](CloseScene& s) { s.put_profile_word(0x30, 0x2000); }),
             {},
             chose(6)},
            {"0 with the wait bit", both(id(0), [](CloseScene& s) { s.put(rec::class_value, 0x0008); }), {}, none()},
            {"0 with the wait bit and the full meter",
             both(id(0),
                  [](CloseScene& s) {
                      // Bit 0x0008 makes the function wait when no special is pending. The full
                      // meter overrides it, and handler 13 comes back.
                      s.put(rec::class_value, 0x0008);
                      s.meter(0x04 | 0x08);
                  }),
             {},
             chose(13)},
            {"0, another busy, beyond the measure",
             both(both(id(0), beyond(true)), [](CloseScene& s) { s.busy_other(124); }),
             {},
             chose(40)},
            {"261: handler 57",
             both(id(261), [](CloseScene& s) { s.put(rec::target_state_estimate, 31); }),
             {},
             chose(57)},
            {"262 without the full meter",
             both(id(262), [](CloseScene& s) { s.put(rec::target_state_estimate, 31); }),
             {},
             none()},
            {"262 with it",
             both(id(262),
                  [](CloseScene& s) {
                      // The estimate is the same 31 as for id 261, so the meter is the only
                      // difference between the two ids here.
                      s.put(rec::target_state_estimate, 31);
                      s.meter(0x04 | 0x08);
                  }),
             {},
             chose(57)},
            {"274: handler 59",
             both(id(274),
                  [](CloseScene& s) {
                      // Handler 59 is expected with all four settings in place: the control flag,
                      // class 8, the estimate and the profile bit. Its counterpart for the first
                      // id, 273, uses class 9, an estimate of 11 and bit 0x20000.
                      s.w.put_u16(s.c + rec::control_flags, 0x0010);
                      s.put_class(8);
                      s.put(rec::target_state_estimate, 16);
                      s.put_profile_word(0x34, 0x40000);
                  }),
             {},
             chose(59)},
            {"the full meter with first id 82: 85",
             both(id(238),
                  [](CloseScene& s) {
                      s.meter(0x04);
                      // The second id is 238, which alone would give 105 with 75. The full meter
                      // together with this first id comes before it and gives 85.
                      s.first_id(82);
                  }),
             {},
             chose(85)},
            {"the full meter, first id 71, contact option 0x04",
             both(id(211),
                  [](CloseScene& s) {
                      s.meter(0x04 | 0x08);
                      // On its own, first id 71 with a full meter gives 85 in the first chain.
                      // Here, with meter bit 0x08 and the contact option also set, the second id
                      // 211 keeps its own handler 70.
                      s.first_id(71);
                      s.w.put_u8(s.a + actor::contact_options, 0x04);
                  }),
             {},
             chose(70)},
            {"the meter's 0x02: 42", both(id(238), [](CloseScene& s) { s.meter(0x02); }), {}, chose(42)},
            {"the repeat limit first",
             both(id(238),
                  [](CloseScene& s) {
                      // Handler 105 is the answer either way, so the parameter is what proves the
                      // order: 5 comes from the repeat limit, 75 would come from id 238.
                      s.repeat_ground(0, 0x0020);
                      s.w.put_u16(s.a + actor::action_entry_flags, 0x04);
                  }),
             {},
             chose(105),
             5},
            {"a full state of 149 left: the repeat limit",
             both(id(238),
                  [](CloseScene& s) {
                      s.repeat_ground(0, 0x0020);
                      s.w.put_u16(s.a + actor::action_entry_flags, 0x04);
                      s.meter(0x04);
                      // Together with the next row this fixes the limit: below 150 the repeat
                      // limit still applies to a full meter, and from 150 on it is skipped and id
                      // 238 decides with 75.
                      s.time_left(149);
                  }),
             {},
             chose(105),
             5},
            {"a full state of 150 left: no repeat limit",
             both(id(238),
                  [](CloseScene& s) {
                      s.repeat_ground(0, 0x0020);
                      s.w.put_u16(s.a + actor::action_entry_flags, 0x04);
                      s.meter(0x04);
                      s.time_left(150);
                  }),
             {},
             chose(105),
             75},
        });
}

// Id 252 chooses nothing, so the held half is the only trace of the run. It shows that forward is
// held without any handler being chosen, and only with stance bit 0x01.
TEST(CloseChoosers, TheSecondSpecialActionHoldsForwardFirst) {
    for (const u8 stance : {0x01, 0x00}) {
        CloseScene s;
        s.second_id(252);
        s.w.put_u8(s.a + actor::stance_flags, stance);
        EXPECT_EQ(s.run(func_801046FC), none());
        EXPECT_EQ(s.held(), stance != 0 ? 0x0010u : 0u);
    }
}

TEST(CloseChoosers, AnotherActorBusyWithTheTarget) {
    // The states that count as busy. The idle list takes the values next to each stretch,
    // including the gap at 131, so a range test written too wide would fail there.
    const s16 busy[] = {10, 108, 109, 124, 125, 126, 127, 128, 129, 130, 132, 133, 134};
    const s16 idle[] = {1, 9, 11, 107, 110, 123, 131, 135};
    for (const s16 state : busy) {
        CloseScene s;
        s.busy_other(state);
        // The same scene serves three functions: the busy test itself and two handlers that rely
        // on it. Both must choose nothing, whatever the distance.
        EXPECT_EQ(s.run(func_801059F0).result, 1u) << state;
        EXPECT_EQ(s.run(func_8010599C), none()) << state;
        EXPECT_EQ(s.run(func_801056E0, {}, {2}), none()) << state;
    }
    for (const s16 state : idle) {
        CloseScene s;
        s.busy_other(state);
        EXPECT_EQ(s.run(func_801059F0).result, 0u) << state;
    }
    // The checks below share one scene and build on each other, so their order matters. The third
    // actor stays busy throughout, and each step takes away one other reason for it to count.
    CloseScene s;
    s.busy_other(10);
    s.w.put_u8(s.u + actor::linked_index, 3);
    EXPECT_EQ(s.run(func_801059F0).result, 0u) << "another target";
    // The link is restored first. Otherwise the actor would still be ignored for its other target,
    // and leaving it out of play would prove nothing.
    s.w.put_u8(s.u + actor::linked_index, 1);
    s.w.leave_out(2);
    EXPECT_EQ(s.run(func_801059F0).result, 0u) << "out of play";
    // The third actor is still out of play here, so a result of 1 could only come from the actor
    // itself or its target, both now in a busy state.
    s.w.put_u16(s.t + actor::state_id, 10);
    s.w.put_u16(s.a + actor::state_id, 10);
    EXPECT_EQ(s.run(func_801059F0).result, 0u) << "the actor and its target never count";
}

// The index is passed as the argument but must not be used as one: even 0xFFFFFFFF has to give the
// same answer. Only the distance against the measure decides, 40 beyond it and 16 at or within it.
TEST(CloseChoosers, TheWaitingHandlersIgnoreTheirArgument) {
    for (const u32 index : {0u, 3u, 0xFFFFFFFFu}) {
        CloseScene s;
        s.w.put_f32(s.c + rec::target_floor_distance, 50.5f);
        s.w.put_f32(s.c + rec::shape_measure, 50.0f);
        EXPECT_EQ(s.run(func_801056E0, {}, {index}), chose(40)) << index;
        s.w.put_f32(s.c + rec::target_floor_distance, 50.0f);
        EXPECT_EQ(s.run(func_801056E0, {}, {index}), chose(16)) << index;
    }
}

// Follows the draws of func_80104ADC. A first draw of 501 ends it; after a pass, a second draw up
// to 400 takes the index from a stored byte, while 401 makes the next draw the index. That index
// then leads to a picker or to one of the waiting handlers.
TEST(CloseChoosers, TheClass8ListChoice) {
    // Stores 2 as the index byte. Index 2 goes to picker 1, whose list is empty in a fresh scene,
    // so the row using this alone leaves the handler as it was after two draws.
    const auto weak = [](CloseScene& s) { s.w.put_u8(0x80168434, 2); };
    run_cases(func_80104ADC,
              {
                  {"no skill", nullptr, {501}, left(1)},
                  {"the byte by chance 400: 2, picker 1 empty", weak, {0, 400}, left(2)},
                  {"a random index of 3 reaches the waiting handler", weak, {0, 401, 3}, {0, 13, 3}},
                  {"index 1: handler 16 within the measure", nullptr, {0, 401, 1}, {0, 16, 3}},
                  {"index 0: picker 5",
                   [](CloseScene& s) {
                       s.w.put_u8(0x80166E73, 1);
                       // Id 211 gives handler 69 when it comes through this picker, not the 70 it
                       // gives as the pending second id. The two routes translate ids separately.
                       s.w.put_u16(0x8016F0B8, 211);
                   },
                   {0, 401, 0, 0},
                   {0, 69, 4}},
                  {"the 0x1000 flag turns 2 into 3",
                   [&](CloseScene& s) {
                       weak(s);
                       // The stored 2 is not kept while this flag is set: one more draw replaces
                       // it, ending at index 3 and handler 13 here, and at index 1 and handler 16
                       // in the next row.
                       s.w.put_u16(s.c + rec::control_flags, 0x1000);
                   },
                   {0, 400, 2},
                   {0, 13, 3}},
                  {"the 0x1000 flag turns 2 into 1",
                   [&](CloseScene& s) {
                       weak(s);
                       s.w.put_u16(s.c + rec::control_flags, 0x1000);
                   },
                   {0, 400, 1},
                   {0, 16, 3}},
                  {"full meter, index 1, weak meter, little time: 16 by chance 100",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       // An estimate of 9 opens an extra chance of 100 for handler 16, which the
                       // fourth draw meets exactly.
                       s.put(rec::target_meter_estimate, 9);
                       s.time_left(89);
                   },
                   {0, 401, 1, 100},
                   {0, 16, 4}},
                  {"full meter, index 1: then 300 and the waiting handler",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       s.time_left(89);
                       // The distance is set beyond the measure so that the waiting handler
                       // answers with 40. That tells it apart from handler 16, which index 1 would
                       // give when near.
                       s.w.put_f32(s.c + rec::target_floor_distance, 1.0f);
                       s.w.put_f32(s.c + rec::shape_measure, 0.0f);
                   },
                   {0, 401, 1, 101, 300},
                   {0, 40, 5}},
                  {"full meter, long time, index 2 and the move: 57 by 300",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       // 301 is the first value that counts as long. With 300 left, two rows
                       // further on, no draw is made for handler 57 and the waiting handler takes
                       // over.
                       s.time_left(301);
                       s.w.put_u8(0x80168434, 2);
                       s.put_profile_word(0x38, 0x4000);
                   },
                   {0, 400, 300},
                   {0, 57, 3}},
                  {"the same with action 262's bit: 600",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       s.time_left(301);
                       s.w.put_u8(0x80168434, 2);
                       s.put_profile_word(0x38, 0x4000);
                       // This bit raises the chance of handler 57 from 300 to 600, and the third
                       // draw sits exactly on the new limit.
                       s.w.put_u32(0x800A1E9C, 0x8000);
                   },
                   {0, 400, 600},
                   {0, 57, 3}},
                  {"full meter, 300 left: the waiting handler",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       s.time_left(300);
                       s.w.put_u8(0x80168434, 2);
                       s.put_profile_word(0x38, 0x4000);
                   },
                   {0, 400},
                   {0, 13, 2}},
                  {"strong: the strong time and byte +0x1E",
                   [](CloseScene& s) {
                       s.meter(0x04 | 0x08);
                       // Index 3 would lead to a waiting handler and change the handler. The busy
                       // actor stops that, so the handler is left as it was after the two draws
                       // that fetched the index.
                       s.busy_other(10);
                       s.put(rec::target_gauge_estimate, 100);
                       s.w.put_u8(0x8016EA70, 3);
                   },
                   {0, 400},
                   left(2)},
              },
              false);
}

// The whole class 8 chain, func_8010440C, in the order it tries things: repeat limit, full meter,
// the late chances, then the pending action or the list choice. Rows often leave a later step
// ready to succeed, so that a wrong order changes the outcome.
TEST(CloseChoosers, TheClass8Chain) {
    // Puts the chain on its late path: 71 is late and 70 is not. The two index bytes of 1 select
    // the second 16-bit entry of each chance table, hence the + 2, giving 300 for handler 41 and
    // 200 for handler 47.
    const auto ready = [](CloseScene& s) {
        s.w.put_u16(0x8014D8BC + 2, 300); // g = 1
        s.w.put_u16(0x8014D8B0 + 2, 200); // b = 1
        s.w.put_u8(0x8016F14A, 1);
        s.w.put_u8(0x8016F0B2, 1);
        s.put(rec::target_state_estimate, 71);
    };
    run_cases(func_8010440C,
              {
                  {"the repeat limit first",
                   both(ready,
                        [](CloseScene& s) {
                            s.repeat_ground(0, 0x0020);
                            s.w.put_u16(s.a + actor::action_entry_flags, 0x04);
                        }),
                   {},
                   {0, 105, 0},
                   5},
                  {"late: 41 by the table's 300", ready, {300}, {0, 41, 1}},
                  {"late, driven: halved to 150", both(ready, [](CloseScene& s) { s.driven(1); }), {151, 501}, left(2)},
                  {"late, the rule and the flag: 108 by 150",
                   both(ready,
                        [](CloseScene& s) {
                            // With mode 0x0100 or 0x20000 and control flag 0x0010, passing the
                            // table chance is followed by a second one. A draw of 150 turns the
                            // choice into 108, and 151 leaves it at 41.
                            s.w.put_u32(mode_word, 0x0100);
                            s.w.put_u16(s.c + rec::control_flags, 0x0010);
                        }),
                   {300, 150},
                   {0, 108, 2}},
                  {"late, the rule and the flag: 41",
                   both(ready,
                        [](CloseScene& s) {
                            s.w.put_u32(mode_word, 0x20000);
                            s.w.put_u16(s.c + rec::control_flags, 0x0010);
                        }),
                   {300, 151},
                   {0, 41, 2}},
                  {"the target falling: 47 by 200 after the first chance",
                   both(ready,
                        [](CloseScene& s) {
                            // An estimate of 10 is far from late, so it is the falling state that
                            // leads to the chances. The first fails at 301 against 300, and only
                            // then is the 200 tried.
                            s.put(rec::target_state_estimate, 10);
                            s.w.put_u16(s.t + actor::state_id, 49);
                        }),
                   {301, 200},
                   {0, 47, 2}},
                  {"early: the meter's 0x02 gives 42",
                   both(ready,
                        [](CloseScene& s) {
                            s.put(rec::target_state_estimate, 70);
                            s.meter(0x02);
                        }),
                   {},
                   {0, 42, 0}},
                  {"the full meter: 85 by 25",
                   both(ready,
                        [](CloseScene& s) {
                            // The estimate is still late, and a draw of 25 would also pass the
                            // table's 300. Getting 85 instead of 41 proves that the full meter is
                            // asked first.
                            s.meter(0x04);
                            s.w.put_u16(s.c + rec::control_flags, 0x1000);
                            s.put_profile_word(0x38, 0x08);
                        }),
                   {25},
                   {0, 85, 1}},
                  {"driven with the flag: the pending action",
                   both(ready,
                        [](CloseScene& s) {
                            s.put(rec::target_state_estimate, 70);
                            // The flag and the driven byte together hand over to func_801046FC,
                            // where id 211 gives 70 without a draw.
                            s.w.put_u16(s.c + rec::control_flags, 0x0010);
                            s.driven(1);
                            s.second_id(211);
                        }),
                   {},
                   {0, 70, 0}},
                  {"early, no special: the list choice",
                   both(ready, [](CloseScene& s) { s.put(rec::target_state_estimate, 70); }),
                   {0, 401, 3},
                   {0, 13, 3}},
              },
              false);
}

// Walks func_8010637C through the first id. Ids with a handler of their own are settled first; for
// an unknown id the bits of class_value and the way the target faces choose between handlers 1, 2,
// 7 and 94.
TEST(CloseChoosers, TheFirstSpecialAction) {
    const auto id = [](s16 s_id) { return [=](CloseScene& s) { s.first_id(s_id); }; };
    // The target stands 50 units ahead of the actor along the third axis. With these positions a
    // facing of 2048 is turned towards the actor and 0 is turned away.
    const auto facing = [](bool faces) {
        return [=](CloseScene& s) {
            s.w.put_point(s.a + actor::base_position, 0.0f, 0.0f, 0.0f);
            s.w.put_point(s.t + actor::base_position, 0.0f, 0.0f, 50.0f);
            s.w.put_u32(s.t + actor::facing, faces ? 2048u : 0u);
        };
    };
    // Despite its name the field is read as a set of bits. Bit 0x2000 turns the facing answer from
    // 1 to 2 beside 0x0800 but not beside 0x1000, and when turned away it gives 2 beside 0x0110,
    // where 0x0100 alone gives 94.
    const auto w_bits = [](u16 w) { return [=](CloseScene& s) { s.put(rec::class_value, static_cast<s16>(w)); }; };
    run_cases(
        func_8010637C,
        {
            {"no first id", id(0), {}, none()},
            {"the group option with 0x0800 and 0x2000",
             both(id(300),
                  [](CloseScene& s) {
                      s.w.put_u32(mode_word, 0x20000);
                      s.put(rec::class_value, 0x2800);
                  }),
             {},
             none()},
            {"class 13 near: 47", both(id(300), [](CloseScene& s) { s.put_class(13); }), {}, chose(47)},
            {"class 13 beyond: 40",
             both(id(300),
                  [](CloseScene& s) {
                      s.put_class(13);
                      // Class 13 has a limit of 180 here, while in the second chain the same class
                      // is sent to approach past 150.
                      s.w.put_f32(s.c + rec::target_floor_distance, 180.5f);
                  }),
             {},
             chose(40)},
            {"the full meter with 71: 85", both(id(71), [](CloseScene& s) { s.meter(0x04); }), {}, chose(85)},
            {"the meter's 0x02: 42", both(id(300), [](CloseScene& s) { s.meter(0x02); }), {}, chose(42)},
            {"the wait bit without the full meter", both(id(300), w_bits(0x0008)), {}, none()},
            {"257 without the full meter never chooses",
             both(id(257),
                  [](CloseScene& s) {
                      s.put(rec::target_state_estimate, 31);
                      // A distance of 500 is far past the limit of 190, where an unknown id would
                      // approach with 40. Id 257 without the full meter must not even do that.
                      s.w.put_f32(s.c + rec::target_floor_distance, 500.0f);
                  }),
             {},
             none()},
            {"257 with it: 57",
             both(id(257),
                  [](CloseScene& s) {
                      s.put(rec::target_state_estimate, 31);
                      s.meter(0x04);
                  }),
             {},
             chose(57)},
            {"256: 57", both(id(256), [](CloseScene& s) { s.put(rec::target_state_estimate, 31); }), {}, chose(57)},
            {"275 without the full meter never chooses",
             both(id(275),
                  [](CloseScene& s) {
                      // As with 257, the great distance proves that the missing meter ends the run
                      // before the approach is considered. The remaining settings are those that
                      // make id 273 choose 59.
                      s.w.put_f32(s.c + rec::target_floor_distance, 500.0f);
                      s.w.put_u16(s.c + rec::control_flags, 0x0010);
                      s.put_class(9);
                      s.put(rec::target_state_estimate, 11);
                      s.put_profile_word(0x34, 0x20000);
                  }),
             {},
             none()},
            {"273: 59",
             both(id(273),
                  [](CloseScene& s) {
                      s.w.put_u16(s.c + rec::control_flags, 0x0010);
                      s.put_class(9);
                      s.put(rec::target_state_estimate, 11);
                      s.put_profile_word(0x34, 0x20000);
                  }),
             {},
             chose(59)},
            {"an unknown id with w = 0", id(300), {}, none()},
            {"an unknown id with w = 0 beyond the band: 40",
             both(id(300), [](CloseScene& s) { s.w.put_f32(s.c + rec::target_floor_distance, 190.5f); }),
             {},
             chose(40)},
            {"0x0800 facing: 1", both(both(id(300), w_bits(0x0800)), facing(true)), {}, chose(1)},
            {"0x2800 facing: 2", both(both(id(300), w_bits(0x2800)), facing(true)), {}, chose(2)},
            {"0x0800 turned away: 94", both(both(id(300), w_bits(0x0800)), facing(false)), {}, chose(94)},
            {"0x3000 facing: 1", both(both(id(300), w_bits(0x3000)), facing(true)), {}, chose(1)},
            {"0x1000 turned away: 94", both(both(id(300), w_bits(0x1000)), facing(false)), {}, chose(94)},
            {"0x2110 turned away: 2", both(both(id(300), w_bits(0x2110)), facing(false)), {}, chose(2)},
            {"0x0100 turned away: 94", both(both(id(300), w_bits(0x0100)), facing(false)), {}, chose(94)},
            {"0x0200: 7", both(id(300), w_bits(0x0200)), {}, chose(7)},
        });
}

// Each of the three runs chooses nothing, but for a different reason, and the held half tells them
// apart. A missing id and the group option return before forward is held; the wait bit returns
// after it.
TEST(CloseChoosers, TheFirstSpecialActionHoldsForwardOnlyPastItsFirstTests) {
    struct K {
        s16 id;
        u32 mode;
        u16 held;
    };
    for (const K& k : {K{0, 0, 0}, K{300, 0x20000, 0}, K{300, 0, 0x0010}}) {
        CloseScene s;
        s.first_id(k.id);
        s.w.put_u32(mode_word, k.mode);
        // 0x2808 serves two runs: 0x2000 and 0x0800 together trigger the group test when the mode
        // is 0x20000, and 0x0008 is the wait bit that stops the last run.
        s.put(rec::class_value, 0x2808); // the wait bit ends the run early
        s.w.put_u8(s.a + actor::stance_flags, 0x01);
        EXPECT_EQ(s.run(func_8010637C), none()) << k.id << " " << k.mode;
        EXPECT_EQ(s.held(), k.held) << k.id << " " << k.mode;
    }
}

// Like the class 8 list choice, func_80105FC4 draws 500 first and then 400 for the stored byte,
// but the index leads elsewhere: 0 to the first distance chooser, 1 to the second, 2 to picker 2.
// The full and strong meters go their own way after the index is settled.
TEST(CloseChoosers, TheFinalChoiceOfTheSecondChain) {
    run_cases(func_80105FC4,
              {
                  {"no skill", nullptr, {501}, left(1)},
                  {"index 1: the second distance chooser", nullptr, {0, 401, 1, 700}, {0, 2, 4}},
                  {"index 0: the first distance chooser", nullptr, {0, 401, 0, 701}, {0, 3, 4}},
                  {"index 2: picker 2",
                   [](CloseScene& s) {
                       s.w.put_u8(0x80166E77, 1);
                       s.w.put_u16(0x8016EE30, 256);
                       s.put(rec::target_state_estimate, 31);
                   },
                   {0, 401, 2, 0},
                   {0, 57, 4}},
                  {"the 0x1000 flag never keeps a 2",
                   [](CloseScene& s) {
                       s.w.put_u16(s.c + rec::control_flags, 0x1000);
                       // Reading the stored 2 needs the passed draw of 400. The flag then costs
                       // one more draw for a new index, here 1, and the last draw of 701 fails in
                       // the second distance chooser, giving handler 1.
                       s.w.put_u8(0x80166EA8, 2);
                   },
                   {0, 400, 1, 701},
                   {0, 1, 4}},
                  {"the strong meter: draws first, then the floor distance",
                   [](CloseScene& s) {
                       s.meter(0x04 | 0x08);
                       // Three draws are used although the distance alone decides. The index is
                       // drawn before the strong meter looks at its limit of 160, and swapping the
                       // two would change the draw count.
                       s.w.put_f32(s.c + rec::target_floor_distance, 160.5f);
                   },
                   {0, 401, 2},
                   {0, 40, 3}},
                  {"the strong meter, near, class 9: 2",
                   [](CloseScene& s) {
                       s.meter(0x04 | 0x08);
                       s.put_class(9);
                   },
                   {0, 400},
                   {0, 2, 2}},
                  {"the strong meter, near, class 13: 47",
                   [](CloseScene& s) {
                       s.meter(0x04 | 0x08);
                       s.put_class(13);
                   },
                   {0, 400},
                   {0, 47, 2}},
                  {"the full meter, long time, index 2, the move: 57 by 300",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       s.time_left(301);
                       s.w.put_u8(0x80166EA8, 2);
                       s.put_profile_word(0x38, 0x2000);
                   },
                   {0, 400, 300},
                   {0, 57, 3}},
                  {"the same, 300 fails",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       // Same ground as the row before, but a draw of 301 misses the chance of
                       // 300, so handler 2 follows without a further draw.
                       s.time_left(301);
                       s.w.put_u8(0x80166EA8, 2);
                       s.put_profile_word(0x38, 0x2000);
                   },
                   {0, 400, 301},
                   {0, 2, 3}},
                  {"the full meter beyond its band: 40",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       // The limit is 170 for the full meter, 10 more than for the strong one.
                       s.w.put_f32(s.c + rec::target_floor_distance, 170.5f);
                   },
                   {0, 400},
                   {0, 40, 2}},
                  {"the many rules: the first chooser's handler 3 gives way",
                   [](CloseScene& s) {
                       // Index 1 would go directly to the second chooser. With this flag and both
                       // options the first one is asked before it: a draw of 701 gives its handler
                       // 3, which is dropped, and the second chooser then draws again.
                       s.w.put_u16(s.c + rec::control_flags, 0x0020);
                       s.w.put_u32(mode_word, 0x0400);
                       s.w.put_u32(play_word, 0x0400);
                   },
                   {0, 401, 1, 701, 700},
                   {0, 2, 5}},
                  {"the many rules: the first chooser decides",
                   [](CloseScene& s) {
                       s.w.put_u16(s.c + rec::control_flags, 0x0020);
                       s.w.put_u32(mode_word, 0x0400);
                       s.w.put_u32(play_word, 0x0400);
                   },
                   {0, 401, 1, 700},
                   {0, 7, 4}},
              },
              false);
}

// Calls the two distance choosers directly and checks that the class, the gauge, the distance and
// the draws fully settle the answer.
TEST(CloseChoosers, TheDistanceChoosersReadNeitherArgumentNorFlags) {
    struct K {
        const char* name;
        zarn::GuestFunction* chooser;
        // seen is the class number put into the scene. A gauge of 100 makes the target strong and
        // lowers the pass limit from 700 to 300.
        s16 seen, gauge;
        float d;
        std::vector<s16> draws;
        Choice outcome;
    };
    // Class 13 is answered without a draw. The near row of the first chooser, with 3 and result 0,
    // is the only one that sets a handler but returns 0. In the second chooser a passed chance
    // allows a distance of 110 and a failed one only 100; beyond that both approach with 40.
    const K cases[] = {
        {"class 13", func_801066C0, 13, 0, 500.0f, {}, chose(47)},
        {"far: 600 and 10 x 12.5", func_801066C0, 9, 0, 60.5f, {600, 125}, chose(8, 2)},
        {"far: the reach chance fails, 700 passes", func_801066C0, 9, 0, 60.5f, {600, 126, 700}, chose(7, 3)},
        {"far: 600 fails, 700 passes, beyond 90", func_801066C0, 9, 0, 90.5f, {601, 700}, chose(40, 2)},
        {"strong: 300 fails, beyond 80", func_801066C0, 9, 100, 80.5f, {601, 301}, chose(40, 2)},
        {"strong: 300 fails, near: 3 and 0", func_801066C0, 9, 100, 60.0f, {301}, {0, 3, 1}},
        {"second: class 13", func_8010686C, 13, 0, 0.0f, {}, chose(47)},
        {"second: passed, near", func_8010686C, 26, 0, 110.0f, {700}, chose(2, 1)},
        {"second: passed, far", func_8010686C, 26, 0, 110.5f, {700}, chose(40, 1)},
        {"second: failed, near", func_8010686C, 27, 0, 100.0f, {701}, chose(1, 1)},
        {"second: failed, far", func_8010686C, 27, 100, 100.5f, {301}, chose(40, 1)},
    };
    for (const K& k : cases) {
        // Two runs for each case, the second with another index and with flags, class value bits
        // and meter filled. A new scene for each keeps the first choice from showing up in the
        // second.
        for (const auto& [index, flags] : {std::pair<u32, u16>{0, 0}, {3, 0xFFFF}}) {
            CloseScene s;
            s.put_class(k.seen);
            s.put(rec::target_gauge_estimate, k.gauge);
            s.put_distance(k.d);
            // The second float of a table, selected by the index byte of 1 on the next line. It
            // gives the reach chance 10 x 12.5 = 125, so a draw of 125 passes and 126 fails.
            s.w.put_f32(0x8014D8EC + 4, 12.5f);
            s.w.put_u8(0x8016F0B2, 1);
            s.w.put_u16(s.c + rec::control_flags, flags);
            s.put(rec::class_value, static_cast<s16>(flags));
            s.meter(flags != 0 ? 0xFF : 0);
            EXPECT_EQ(s.run(k.chooser, k.draws, {index}), k.outcome) << k.name << " " << index;
        }
    }
}

// The second chain, func_80105D78, runs parallel to the class 8 chain but with its own numbers:
// late begins at an estimate of 101, the table is another one, and the driven branch uses the
// first id instead of the second.
TEST(CloseChoosers, TheSecondChain) {
    run_cases(func_80105D78,
              {
                  {"driven with the flag: the first special",
                   [](CloseScene& s) {
                       s.driven(1);
                       s.w.put_u16(s.c + rec::control_flags, 0x0010);
                       s.first_id(300);
                       s.put(rec::class_value, 0x0200);
                   },
                   {},
                   {0, 7, 0}},
                  {"the full meter: 85 by 25",
                   [](CloseScene& s) {
                       s.meter(0x04);
                       s.w.put_u16(s.c + rec::control_flags, 0x0010);
                       // Handler 85 hangs on profile bit 0x04 and control flag 0x0010 here, where
                       // the class 8 chain uses 0x08 and 0x1000. The chance of 25 is the same.
                       s.put_profile_word(0x38, 0x04);
                   },
                   {25},
                   {0, 85, 1}},
                  {"the meter's 0x02: 42", [](CloseScene& s) { s.meter(0x02); }, {}, {0, 42, 0}},
                  {"late: 41 by the table",
                   [](CloseScene& s) {
                       s.put(rec::target_state_estimate, 101);
                       // Second entry of this chain's own table, selected by the index byte on the
                       // next line. A draw of 250 just meets it.
                       s.w.put_u16(0x8014D8E4 + 2, 250);
                       s.w.put_u8(0x8016F14A, 1);
                   },
                   {250},
                   {0, 41, 1}},
                  {"late with the rule and the flag: 108 by 150",
                   [](CloseScene& s) {
                       s.put(rec::target_state_estimate, 101);
                       s.w.put_u16(0x8014D8E4 + 2, 250);
                       s.w.put_u8(0x8016F14A, 1);
                       // The same extra chance of 150 for handler 108 as in the class 8 chain,
                       // drawn only after the table chance has passed.
                       s.w.put_u32(mode_word, 0x0100);
                       s.w.put_u16(s.c + rec::control_flags, 0x0010);
                   },
                   {250, 150},
                   {0, 108, 2}},
                  {"class 13 beyond its band: 40",
                   [](CloseScene& s) {
                       s.put_class(13);
                       // Just past the limit of 150, and no draw is used. Near, in the next row,
                       // the same class goes through the final choice and gets 47 from a distance
                       // chooser after three draws.
                       s.w.put_f32(s.c + rec::target_floor_distance, 150.5f);
                   },
                   {},
                   {0, 40, 0}},
                  {"otherwise the final choice", [](CloseScene& s) { s.put_class(13); }, {0, 401, 1}, {0, 47, 3}},
              },
              false);
}

} // namespace
} // namespace close_choosers_cases
