// The start-up and the actor set-up: the seed first, the hand-over taken
// (with the two-actor option clearing what it removes before anything reads
// it), the mode's files through the asset loader, the profiles and role
// bits; the reset from the entry record or fresh, the first action's repeat,
// the option rules' placements and links, the facings, the controller
// numbers and the statistics.
#include "../hud_world.hpp"
#include "../overlay_b_neighbours.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace match_start_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

// A file of its id's pattern.
std::vector<u8> file_of(u32 id, u32 size) {
    std::vector<u8> bytes(size);
    for (u32 n = 0; n < size; n++) {
        // Neighbouring ids give different bytes at every place: file 944 starts at 208 and file
        // 945 at 215. A file loaded to the wrong destination therefore fails the comparison.
        bytes[n] = static_cast<u8>(id * 7 + n * 3);
    }
    return bytes;
}

class MatchStart : public ::testing::Test {
protected:
    // Neighbouring routines that these tests only need to see called are replaced by empty ones,
    // and the first action is answered as ready at once. All four slots are present, with
    // controllers stored as 1 to 4.
    MatchStart() {
        for (const char* quiet :
             {"func_80147E68", "func_80147EF0", "func_80015834", "func_800FA350", "func_8012A92C", "func_8012AA8C"}) {
            neighbours().effects[quiet] = [](u8*, guest_context*) {};
        }
        neighbours().answers["func_800F6A48"] = {1};
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(game::overlay_b_setup_words::slot_ids + 4 * i, i);
            w.put_u32(game::overlay_b_setup_words::slot_controllers + 4 * i, i + 1);
        }
    }
    void start_up() { w.call(func_80122180); }
    // The set-up as phase 0 runs it, with the controller map the start-up left.
    void set_up(std::array<s16, 4> controllers = {0, 1, 2, 3}) {
        // The set-up reads its controller map from the model id halfwords, where the start-up
        // leaves it. A -1 becomes 0xFFFF and stands for an actor without a controller.
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(game::match_state::model_ids + 2 * i, static_cast<u16>(controllers[i]));
        }
        w.call(func_80125D34);
    }
    // Stored numbers count from 1, and 0 means unassigned. The set-up overwrites them with numbers
    // counting from 0.
    void put_inputs(std::array<s16, 4> stored) {
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(rules::input_pad + 2 * i, static_cast<u16>(stored[i]));
        }
    }
    std::vector<s16> inputs() {
        std::vector<s16> v;
        for (u32 i = 0; i < 4; i++) {
            v.push_back(static_cast<s16>(w.u16_at(rules::input_pad + 2 * i)));
        }
        return v;
    }
    // A place row is eight bytes, x and then z. The height is not part of the row.
    void put_place(u32 table, u32 i, float x, float z) {
        w.put_f32(table + 8 * i, x);
        w.put_f32(table + 8 * i + 4, z);
    }
    u32 a(u32 i) { return OverlayBWorld::actor(i); }

    HudWorld w;
};

TEST_F(MatchStart, TheSeedComesFirstThenThePhaseAndFlagsAreCleared) {
    // The seed is this halfword plus one, so 9 gives 10. It must be read before the start-up
    // clears it, which is why the seeding has to be the first call.
    w.put_u16(rules::start_half, 9);
    w.put_u8(game::match_state::match_status_b, 1);
    w.put_u8(game::match_state::match_status, 0x80);
    w.put_u8(game::match_state::match_phase, 4);
    start_up();
    const std::vector<std::string> names = call_names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "func_8013B3C8");
    EXPECT_EQ(first_call("func_8013B3C8").args[0], 10u);
    EXPECT_EQ(w.u16_at(rules::start_half), 0u);
    EXPECT_EQ(w.u8_at(game::match_state::match_status_b), 0u);
    EXPECT_EQ(w.u8_at(game::match_state::match_status), 0u);
    EXPECT_EQ(w.u8_at(game::match_state::match_phase), 0u);
}

TEST_F(MatchStart, TheModesFilesLoadThroughTheAssetLoaderToTheirPlaces) {
    struct Expected {
        u32 id, destination, size;
    };
    // Two single files come first and then six of 720 bytes laid end to end, so file 949 goes to
    // the base plus 3600.
    std::vector<Expected> files = {{940, 0x8009CE50, 96}, {942, 0x80168440, 64}};
    for (u32 n = 0; n < 6; n++) {
        files.push_back({944 + n, 0x80087330 + 720 * n, 720});
    }
    for (const Expected& f : files) {
        // The assets have to be in place before the start-up, because it loads them during that
        // one call.
        w.put_asset(f.id, file_of(f.id, f.size));
    }
    start_up();
    for (const Expected& f : files) {
        EXPECT_EQ(w.bytes_at(f.destination, f.size), file_of(f.id, f.size)) << f.id;
    }
    std::vector<std::vector<u32>> loads;
    for (const Call& c : calls_of("func_80003E98")) {
        loads.push_back({c.args[1], c.args[2]});
    }
    std::vector<std::vector<u32>> expected;
    for (const Expected& f : files) {
        expected.push_back({f.id, f.destination});
    }
    // The id and destination pairs are compared in order, so a repeated, extra or swapped load
    // fails as well.
    EXPECT_EQ(loads, expected);
}

TEST_F(MatchStart, TheTwoActorOptionRemovesActorsTwoAndThreeBeforeAnythingReadsThem) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x20000);
    w.put_u8(game::overlay_b_setup_words::match_style, 3);
    // With all bits set beforehand, the result shows exactly which ones the option removes:
    // 0xFFFFFFFF becomes 0xFFFFF8C4, so the bits of 0x73B are gone.
    w.put_u32(game::overlay_b_setup_words::rule_flags, 0xFFFFFFFF);
    start_up();
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_ids + 8), 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_ids + 12), 0xFFFFFFFFu);
    EXPECT_EQ(w.u16_at(game::match_state::model_ids + 4), 0xFFFFu);
    EXPECT_EQ(w.u16_at(game::match_state::model_ids + 6), 0xFFFFu);
    EXPECT_EQ(w.u8_at(game::overlay_b_setup_words::match_style), 0u);
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::rule_flags), 0xFFFFF8C4u);
    std::vector<u32> loaded;
    for (const Call& c : calls_of("func_80147E68")) {
        loaded.push_back(c.args[0]);
    }
    // Clearing the slots too late would show here, since the profile loads go by the slot ids.
    EXPECT_EQ(loaded, (std::vector<u32>{0, 1})) << "the profiles of actors 2 and 3 are not loaded";
}

TEST_F(MatchStart, TheHandOverFillsTheControllerMapAndTheInputNumbers) {
    // Slot 1 is made empty, yet its input number 2 is still handed over below, because the ids and
    // controllers are copied independently.
    w.put_u32(game::overlay_b_setup_words::slot_ids + 4, 0xFFFFFFFF);
    w.put_u32(game::overlay_b_setup_words::slot_ids + 8, 0x00070005);
    // The upper half is filled to show that only the low halfword is used: 0xFFFF0002 is read as
    // 2, not as a negative number.
    w.put_u32(game::overlay_b_setup_words::slot_controllers + 12, 0xFFFF0002);
    start_up();
    EXPECT_EQ(w.u16_at(game::match_state::model_ids + 0), 0u);
    EXPECT_EQ(w.u16_at(game::match_state::model_ids + 2), 0xFFFFu);
    EXPECT_EQ(w.u16_at(game::match_state::model_ids + 4), 5u) << "the low half";
    EXPECT_EQ(inputs(), (std::vector<s16>{1, 2, 3, 2}));
}

TEST_F(MatchStart, TheEntrantGroupOptionIsSetOnlyWithEntrantsAndAFirstGroup) {
    struct Case {
        u32 options;
        u8 first_group;
        u32 after;
    };
    for (const Case& c :
         {Case{0x40000, 1, 0}, Case{0x400, 1, 0x40400}, Case{0x40400, 0, 0x400}, Case{0x40401, 2, 0x40401}}) {
        w.put_u32(game::overlay_b_setup_words::match_option, c.options);
        w.put_u8(game::menu_selection::category_sizes, c.first_group);
        start_up();
        EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::match_option), c.after) << std::hex << c.options;
    }
}

TEST_F(MatchStart, ProfilesLoadFromTheActorsRecordOrItsEntrantsUnderTheEntrantRules) {
    w.put_u32(game::overlay_b_setup_words::slot_ids + 4, 0xFFFFFFFF);
    start_up();
    std::vector<std::vector<u32>> first;
    std::vector<std::vector<u32>> second;
    for (const Call& c : calls_of("func_80147E68")) {
        first.push_back(first_args(c, 2));
    }
    for (const Call& c : calls_of("func_80147EF0")) {
        second.push_back(first_args(c, 3));
    }
    // Records are 244 bytes apart, so actor 2 reads at 488 and actor 3 at 732. The empty slot 1 is
    // skipped without moving the later actors up. The profiles written are 60 bytes apart.
    EXPECT_EQ(first, (std::vector<std::vector<u32>>{{0, 0x8008DCFC}, {2, 0x8008DCFC + 488}, {3, 0x8008DCFC + 732}}));
    EXPECT_EQ(second,
              (std::vector<std::vector<u32>>{
                  {0, 0x8008DC34, 0x80096280}, {2, 0x8008DC34 + 488, 0x800962F8}, {3, 0x8008DC34 + 732, 0x80096334}}));

    // Entrant groups of 2, 1, 3 and 0 entrants: each actor starts at the sum before it.
    neighbours().calls.clear();
    w.put_u32(game::overlay_b_setup_words::slot_ids + 4, 1);
    w.put_u32(game::overlay_b_setup_words::match_option, 0x40400);
    // Summing the sizes gives the first entrants 0, 2, 3 and 6, and the source record follows that
    // entrant and not the actor. Actor 1, for example, reads record 2.
    w.put_bytes(game::menu_selection::category_sizes, {2, 1, 3, 0});
    start_up();
    std::vector<u32> sources;
    for (const Call& c : calls_of("func_80147EF0")) {
        sources.push_back(c.args[1]);
        EXPECT_EQ(c.args[2], 0x80096280 + 60 * c.args[0]) << "the profile stays the actor's";
    }
    EXPECT_EQ(sources,
              (std::vector<u32>{0x8008DC34, 0x8008DC34 + 244 * 2, 0x8008DC34 + 244 * 3, 0x8008DC34 + 244 * 6}));
    std::vector<u8> index;
    std::vector<u8> last;
    for (u32 i = 0; i < 4; i++) {
        index.push_back(w.u8_at(a(i) + actor::setup_block_index));
        last.push_back(w.u8_at(a(i) + actor::entrant_last));
    }
    EXPECT_EQ(index, (std::vector<u8>{0, 2, 3, 6}));
    // The last value is an exclusive end. Actor 3 has an empty group, so its index and its end are
    // both 6.
    EXPECT_EQ(last, (std::vector<u8>{2, 3, 6, 6}));
}

TEST_F(MatchStart, UnderTheTwoActorRulesActorsTwoAndThreeCompareTheirControllerWithTheirSidesProfile) {
    // Actors 2 and 3 are checked against the profile of actor i & 1. Actor 2 has 5 like profile 0
    // and gets bit 1; actor 3 has 7 against 6 and gets bit 2 in both flag bytes.
    w.put_u16(rules::profiles + rules::profile_controller, 5);
    w.put_u16(rules::profiles + 60 + rules::profile_controller, 6);
    w.put_u32(game::overlay_b_setup_words::slot_ids + 8, 5);
    w.put_u32(game::overlay_b_setup_words::slot_ids + 12, 7);
    for (u32 i = 0; i < 4; i++) {
        // All bits are set first, so that the zeros for actors 0 and 1 show a real clearing.
        w.put_u8(a(i) + actor::actor_flags, 0xFF);
        w.put_u8(a(i) + actor::aux_flags, 0xFF);
    }
    w.put_u32(game::overlay_b_setup_words::match_option, 0x100);
    start_up();
    EXPECT_EQ(w.u8_at(a(0) + actor::actor_flags), 0u);
    EXPECT_EQ(w.u8_at(a(1) + actor::aux_flags), 0u);
    EXPECT_EQ(w.u8_at(a(2) + actor::actor_flags), 1u) << "same controller as profile 0";
    EXPECT_EQ(w.u8_at(a(2) + actor::aux_flags), 0u);
    EXPECT_EQ(w.u8_at(a(3) + actor::actor_flags), 2u) << "not the controller of profile 1";
    EXPECT_EQ(w.u8_at(a(3) + actor::aux_flags), 2u);
    // Option 0x20000 removes actors 2 and 3 before the comparison, so neither gets a role bit even
    // though the other option is still set.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x20100);
    start_up();
    EXPECT_EQ(w.u8_at(a(2) + actor::actor_flags), 0u);
    EXPECT_EQ(w.u8_at(a(3) + actor::actor_flags), 0u);
}

// One row serves both runs: the value expected when the entry record is used and the one for a
// fresh start. The width selects a byte or a halfword read.
struct ResetField {
    u32 offset;
    u32 width; // 1 or 2 bytes
    u32 from_entry;
    u32 fresh;
};

TEST_F(MatchStart, TheResetTakesEachEntryByteIntoItsFieldOrStartsFresh) {
    const u32 x = a(2);
    // All nonzero bytes differ because they are not stored in order: byte 1 goes to attribute 0,
    // byte 4 to attribute 1, and bytes 2 and 3 to attributes 2 and 3. The first byte, 200, fills
    // the gauge, its maximum and its snapshot.
    w.put_bytes(rules::entry_of(2), {200, 11, 22, 33, 44, 55, 0, 66});
    // Fields the reset leaves alone or clears, seeded so a missing write shows.
    w.put_u16(x + actor::state_id, 40);
    w.put_u16(x + actor::sub_step, 3);
    w.put_u8(x + actor::actor_flags, 0xFF);
    const ResetField fields[] = {
        {actor::gauge, 2, 200, 255},        {actor::gauge_max, 2, 200, 255},    {actor::attributes + 0, 1, 11, 50},
        {actor::attributes + 1, 1, 44, 50}, {actor::attributes + 2, 1, 22, 50}, {actor::attributes + 3, 1, 33, 50},
        {actor::attributes + 4, 1, 55, 50}, {actor::attribute_slot, 1, 66, 0},  {actor::gauge_snapshot, 2, 200, 255},
    };
    // The arguments are the actor, its controller and the choice of source, where 0 reads the
    // entry record and 1 starts fresh.
    w.call(func_80125B14, {2, 0xFFFF0003, 0});
    for (const ResetField& f : fields) {
        EXPECT_EQ(f.width == 2 ? w.u16_at(x + f.offset) : w.u8_at(x + f.offset), f.from_entry) << std::hex << f.offset;
    }
    EXPECT_EQ(w.u16_at(x + actor::state_id), 0u);
    EXPECT_EQ(w.u16_at(x + actor::sub_step), 0u);
    // From the entry record the flags stay as they are, which the set-up relies on: the role bits
    // of the start-up must still be there when the actors are placed.
    EXPECT_EQ(w.u8_at(x + actor::actor_flags), 0xFFu);
    w.put_u16(x + actor::state_id, 40);
    w.call(func_80125B14, {2, 3, 1});
    for (const ResetField& f : fields) {
        EXPECT_EQ(f.width == 2 ? w.u16_at(x + f.offset) : w.u8_at(x + f.offset), f.fresh) << std::hex << f.offset;
    }
    EXPECT_EQ(w.u16_at(x + actor::state_id), 40u) << "a fresh actor keeps its state";
    // A fresh actor has its flags replaced and not extended: 0xFF becomes 0x1C, which is 0x10 |
    // 0x08 | 0x04.
    EXPECT_EQ(w.u8_at(x + actor::actor_flags), 0x1Cu);
}

TEST_F(MatchStart, TheResetClearsItsPlainFieldsAndPreparesTheRestOfTheActor) {
    const u32 x = a(1);
    // Filling the whole record with 0x5A makes each field that the reset fails to write show up in
    // the checks below.
    w.fill(x, 0x5A, actor::size);
    w.put_u16(game::gauge_meter::gauge_drop_frames + 2, 9);
    w.call(func_80125B14, {1, 0xFFFF0002, 0});
    EXPECT_EQ(w.u16_at(x + actor::meter), 50u);
    EXPECT_EQ(w.u16_at(x + actor::rest_mark), 0xFFFFu);
    EXPECT_EQ(w.u8_at(x + actor::index), 1u);
    // The controller is taken from the low half of 0xFFFF0002, so the field reads 2.
    EXPECT_EQ(w.u16_at(x + actor::pad_index), 2u);
    for (const u32 f : {0x5Eu, 0x5Fu, 0x60u, 0x419u, 0x41Au, 0x53u, 0x55u, 0x56u, 0x57u, 0x58u, 0x5Au, 0x5Bu}) {
        EXPECT_EQ(w.u8_at(x + f), 0u) << std::hex << f;
    }
    // These three bytes are reset to 0xFF, that is -1, and not to 0 like the fields above.
    for (const u32 f : {0x422u, 0x423u, 0x41Cu}) {
        EXPECT_EQ(w.u8_at(x + f), 0xFFu) << std::hex << f;
    }
    for (const u32 f : {0x66u, 0x18u, 0x1Au, 0x7Au, 0x1Eu, 0x20u, 0x24u, 0x4Eu, 0x40u, 0x42u, 0x44u, 0x46u, 0x4Cu}) {
        EXPECT_EQ(w.u16_at(x + f), 0u) << std::hex << f;
    }
    EXPECT_EQ(w.f32_at(x + actor::position_y), 90.0f);
    // The actor keeps a pointer to its own 60-byte profile, here the second.
    EXPECT_EQ(w.u32_at(x + actor::profile_record), 0x80096280u + 60);
    EXPECT_EQ(w.u8_at(x + actor::stat_index), 0u) << "the statistics rotation cleared";
    EXPECT_EQ(w.bytes_at(x + actor::stat_pairs, 60), std::vector<u8>(60, 0));
    EXPECT_EQ(w.u16_at(game::gauge_meter::gauge_drop_frames + 2), 0u);
    EXPECT_EQ(first_args(first_call("func_800F676C"), 1), (std::vector<u32>{1}));
    EXPECT_EQ(first_args(first_call("func_800FA350"), 1), (std::vector<u32>{1}));
    EXPECT_EQ(first_args(first_call("func_8012A92C"), 2), (std::vector<u32>{x, 0}));
    EXPECT_EQ(first_args(first_call("func_8012AA8C"), 3), (std::vector<u32>{x, 0, 0}));
}

TEST_F(MatchStart, TheSetUpResetsEveryActorFromItsEntryAndCrossesTheFlagBits) {
    // Byte 6 of the entry holds two flag bits which change places on the way in: 1 becomes 2 and 2
    // becomes 1, while 0 and 3 look the same either way.
    const u8 carried[4] = {0, 1, 2, 3};
    for (u32 i = 0; i < 4; i++) {
        w.put_bytes(rules::entry_of(i), {static_cast<u8>(10 + i), 1, 2, 3, 4, 5, carried[i], 7});
    }
    // Actor 1 has no controller but is still reset from its entry, so its gauge below is 11.
    set_up({0, -1, 2, 3});
    std::vector<u8> flags;
    std::vector<u16> values;
    for (u32 i = 0; i < 4; i++) {
        flags.push_back(w.u8_at(a(i) + actor::contact_options));
        values.push_back(w.u16_at(a(i) + actor::gauge));
    }
    EXPECT_EQ(flags, (std::vector<u8>{0, 2, 1, 3}));
    EXPECT_EQ(values, (std::vector<u16>{10, 11, 12, 13}));
    EXPECT_EQ(w.u16_at(a(1) + actor::pad_index), 0xFFFFu);
    // No actor holds at the start. This is written as 0xFF because 0 would name actor 0.
    EXPECT_EQ(w.u8_at(rules::hold_actor), 0xFFu);
    EXPECT_EQ(w.u8_at(rules::hold_seconds_shown), 0u);
}

TEST_F(MatchStart, AFirstActionThatIsNotReadyIsAskedAgainAtOnce) {
    // Three answers are queued. Only the low byte counts, so 0 and 0x100 both mean not ready, and
    // actor 0 is asked three times before actor 1 gets its turn.
    neighbours().answers["func_800F6A48"] = {0, 0x100, 1};
    set_up();
    std::vector<u32> asked;
    for (const Call& c : calls_of("func_800F6A48")) {
        asked.push_back(c.args[0]);
    }
    EXPECT_EQ(asked, (std::vector<u32>{0, 0, 0, 1, 2, 3})) << "0x100 has a low byte of 0";
}

TEST_F(MatchStart, TheOptionMasksMakeActorsComputerControlledAndMarkTheirSide) {
    // The masks are words, one per actor, and an actor is affected when its mask shares a bit with
    // the match option. 0x10 shares one with the masks 0x10 and 0x30 but not with 0x20, so actor 2
    // stays unmarked.
    w.put_u32(rules::computer_masks + 4, 0x10);
    w.put_u32(rules::computer_masks + 8, 0x20);
    w.put_u32(rules::side_masks + 12, 0x30);
    w.put_u32(game::overlay_b_setup_words::match_option, 0x10);
    set_up();
    EXPECT_EQ(w.u8_at(a(1) + actor::actor_flags), 0x04u);
    EXPECT_EQ(w.u8_at(a(2) + actor::actor_flags), 0u);
    EXPECT_EQ(w.u8_at(a(3) + actor::actor_flags), 0x10u);
}

TEST_F(MatchStart, InputNumbersAreOneBasedAndTheCountRulesGiveUnassignedActorsTheNextFree) {
    struct Case {
        u32 options;
        std::array<s16, 4> stored;
        std::vector<s16> read;
    };
    // Under 0x10000 and 0x400 unassigned actors count up from the highest assigned number. Stored
    // {0, 0, 2, 0} gives actor 2 number 1, and the others get 2, 3 and 4; the free number 0 is
    // passed over. Without these rules an unassigned actor reads 0, the same as a stored 1. Under
    // 0x100 actors 2 and 3 read 2 and 3 despite their stored 1.
    const Case cases[] = {
        {0x10000, {0, 1, 2, 3}, {3, 0, 1, 2}}, {0x400, {0, 0, 2, 0}, {2, 3, 1, 4}},
        {0x10000, {0, 0, 0, 0}, {0, 1, 2, 3}}, {0x0, {0, 1, 2, 3}, {0, 0, 1, 2}},
        {0x0, {4, 0, 3, 1}, {3, 0, 2, 0}},     {0x100, {1, 2, 1, 1}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        w.put_u32(game::overlay_b_setup_words::match_option, c.options);
        // The numbers are converted in place, so they must be stored again before each set-up.
        put_inputs(c.stored);
        set_up();
        EXPECT_EQ(inputs(), c.read) << std::hex << c.options;
    }
}

TEST_F(MatchStart, UnderTheRandomOptionEveryActorInTheRulesMakesOneDraw) {
    ScriptedPool pool(w);
    // 0x18000 joins the random option 0x8000 with the count rule 0x10000, which makes all four
    // actors take part.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x18000);
    pool.script({10, 20, 300, 999});
    set_up();
    EXPECT_EQ(pool.draws(), 4u);
    std::vector<u16> values;
    for (u32 i = 0; i < 4; i++) {
        values.push_back(w.u16_at(a(i) + actor::gauge));
        EXPECT_EQ(w.u16_at(a(i) + actor::gauge_max), values.back());
    }
    // Only the low byte of a draw is kept, so 300 becomes 44 and 999 becomes 231. The gauge and
    // its maximum share one draw, which keeps the later draws in step.
    EXPECT_EQ(values, (std::vector<u16>{10, 20, 300 & 0xFF, 999 & 0xFF}));
    // Without the count rules nobody takes part (the start-up cleared the role bits): no draw.
    for (u32 i = 0; i < 4; i++) {
        // The flags left by the run before have to be cleared by hand, because the reset from the
        // entry record keeps them and the actors would still count as taking part.
        w.put_u8(a(i) + actor::actor_flags, 0);
    }
    w.put_u32(game::overlay_b_setup_words::match_option, 0x8000);
    pool.script({1});
    set_up();
    EXPECT_EQ(pool.draws(), 0u);
}

TEST_F(MatchStart, TheCountRulesPlaceEveryActorFromItsRowAndLinkIt) {
    for (u32 i = 0; i < 4; i++) {
        // The x and z values change with the row in opposite directions, so a wrong row or swapped
        // coordinates cannot pass.
        put_place(rules::many_places, i, 10.0f + static_cast<float>(i), -20.0f - static_cast<float>(i));
    }
    w.put_bytes(rules::many_links, {2, 3, 0, 1});
    w.put_u32(game::overlay_b_setup_words::match_option, 0x10000);
    set_up();
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.f32_at(a(i) + actor::position_x), 10.0f + static_cast<float>(i));
        EXPECT_EQ(w.f32_at(a(i) + actor::position_z), -20.0f - static_cast<float>(i));
        EXPECT_EQ(w.u8_at(a(i) + actor::linked_index), (std::vector<u8>{2, 3, 0, 1})[i]);
        // The second link points to the actor itself, since there are no partners under these
        // rules.
        EXPECT_EQ(w.u8_at(a(i) + actor::second_link_index), i);
        EXPECT_EQ(w.u8_at(a(i) + actor::actor_flags) & 0x08, 0x08);
        EXPECT_EQ(w.u16_at(a(i) + actor::state_flags) & 0x08, 0x08);
    }
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    set_up();
    for (u32 i = 0; i < 4; i++) {
        // Under 0x400 the links table is not used: i ^ 3 pairs 0 with 3 and 1 with 2.
        EXPECT_EQ(w.u8_at(a(i) + actor::linked_index), i ^ 3);
    }
    // Four entrants are already in play, so the next one to come in is number 4.
    EXPECT_EQ(w.u16_at(rules::next_entrant), 4u);
}

TEST_F(MatchStart, TheTwoActorRulesPlaceByTheRoleBitsOfTheStartUp) {
    for (u32 i = 0; i < 4; i++) {
        put_place(rules::rules_places, i, 1.0f + static_cast<float>(i), 2.0f + static_cast<float>(i));
        put_place(rules::partner_places, i, 30.0f + static_cast<float>(i), 40.0f + static_cast<float>(i));
    }
    w.put_u32(game::overlay_b_setup_words::match_option, 0x100);
    // The reset keeps the role bits; the start-up set them: actor 2 on side A, actor 3 aside.
    w.put_u8(a(2) + actor::actor_flags, 0x01);
    w.put_u8(a(3) + actor::actor_flags, 0x02);
    set_up();
    EXPECT_EQ(w.f32_at(a(0) + actor::position_x), 1.0f);
    EXPECT_EQ(w.f32_at(a(1) + actor::position_z), 3.0f);
    EXPECT_EQ(w.u8_at(a(0) + actor::linked_index), 1u);
    EXPECT_EQ(w.u8_at(a(1) + actor::actor_flags), 0x08u);
    EXPECT_EQ(w.f32_at(a(2) + actor::position_x), 32.0f);
    // A partner stands at height 0, while the reset had put every actor at 90. The placement must
    // therefore come after the reset.
    EXPECT_EQ(w.f32_at(a(2) + actor::position_y), 0.0f);
    EXPECT_EQ(w.f32_at(a(2) + actor::position_z), 42.0f);
    EXPECT_EQ(w.u8_at(a(2) + actor::linked_index), 0u);
    EXPECT_EQ(w.u16_at(a(2) + actor::state_flags) & 0x20, 0x20);
    // The actor aside gets z 1500 instead of its row's 43, so the place table is not used for it.
    EXPECT_EQ(w.f32_at(a(3) + actor::position_z), 1500.0f);
    EXPECT_EQ(w.u8_at(a(3) + actor::linked_index), 0u) << "(3 & 1) ^ 1";
    // The actor aside leaves play and its side's first actor links to itself.
    EXPECT_EQ(w.u16_at(a(3) + actor::pad_index), 0xFFFFu);
    // Actor 2 keeps its controller, in contrast to actor 3, which has lost its own.
    EXPECT_EQ(w.u16_at(a(2) + actor::pad_index), 2u);
    EXPECT_EQ(w.u8_at(a(1) + actor::second_link_index), 1u);
    EXPECT_EQ(first_args(first_call("func_80015834"), 2), (std::vector<u32>{3, 0}));
    EXPECT_EQ(w.u8_at(a(0) + actor::second_link_index), 2u) << "0 | 2 without option 0x20000";
    EXPECT_EQ(inputs()[2], 2);
    EXPECT_EQ(inputs()[3], 3);
}

TEST_F(MatchStart, ThePairRulesPlaceEvenAndOddActorsAndFaceTheOddOnesByQuarter) {
    for (u32 i = 0; i < 4; i++) {
        // Both tables are read by the actor's own number and not by its place within the side, so
        // actor 2 uses row 2 of the even table and has x = 102.
        put_place(rules::even_places, i, 100.0f + static_cast<float>(i), 5.0f);
        put_place(rules::odd_places, i, -100.0f - static_cast<float>(i), 300.0f);
        w.put_u32(game::direction_codes::quarter_angles_b + 4 * i, 1000 + i);
    }
    // Actors 0 and 1 store the same number while 2 and 3 differ. That is what gives actor 1 the
    // 0x04 bit and leaves actor 3 without it.
    put_inputs({1, 1, 2, 3});
    w.put_u32(game::overlay_b_setup_words::match_option, 0x200);
    set_up();
    EXPECT_EQ(w.f32_at(a(0) + actor::position_x), 100.0f);
    EXPECT_EQ(w.f32_at(a(1) + actor::position_x), -101.0f);
    EXPECT_EQ(w.f32_at(a(2) + actor::position_x), 102.0f);
    for (u32 i = 0; i < 4; i++) {
        // i ^ 1 names the partner, 0 with 1 and 2 with 3. ~i & 2 names the even actor of the other
        // pair, so 0 and 1 link to 2, and 2 and 3 link to 0.
        EXPECT_EQ(w.u8_at(a(i) + actor::second_link_index), i ^ 1);
        EXPECT_EQ(w.u8_at(a(i) + actor::linked_index), ~i & 2);
        EXPECT_EQ((w.u8_at(a(i) + actor::actor_flags) & 0x08) != 0, i % 2 == 0) << i;
    }
    EXPECT_EQ(w.u8_at(a(1) + actor::actor_flags) & 0x04, 0x04) << "shares its partner's controller";
    EXPECT_EQ(w.u8_at(a(3) + actor::actor_flags) & 0x04, 0);
    // The expected quarter comes from the game's own routine at the actor's final place. The table
    // words 1000 to 1003 are plain markers, compared as words and not as angles.
    const u32 q = w.call(func_800F60EC, {a(1) + actor::position});
    EXPECT_EQ(w.u32_at(a(1) + actor::facing), 1000 + q);
    // An even actor faces the actor its link names.
    const u32 record = scratch_at;
    // The direction routine writes its angle 12 bytes into the record. Working it out again from
    // the final positions also shows that the facing was set after both actors were placed.
    w.call(func_8013A1A8, {a(0) + actor::position, a(2) + actor::position, record});
    EXPECT_EQ(w.u32_at(a(0) + actor::facing), w.u32_at(record + 12));
}

TEST_F(MatchStart, ThePairRulesRingVariantAndAMissingFourth) {
    for (u32 i = 0; i < 4; i++) {
        put_place(rules::ring_places, i, 7.0f * static_cast<float>(i), 1.0f);
    }
    w.put_f32(rules::lone_place, -3.0f);
    w.put_f32(rules::lone_place + 4, -4.0f);
    // Rule flag 0x40 switches to the ring table, where actor 1 finds x = 7 in row 1.
    w.put_u32(game::overlay_b_setup_words::rule_flags, 0x40);
    w.put_u32(game::overlay_b_setup_words::match_option, 0x200);
    put_inputs({1, 1, 2, 0});
    // Actor 3 is missing, so actor 2 has no partner. It stands at the lone place instead of its
    // ring row, where x would be 14, and its second link names itself.
    set_up({0, 1, 2, -1});
    EXPECT_EQ(w.f32_at(a(1) + actor::position_x), 7.0f);
    EXPECT_EQ(w.f32_at(a(2) + actor::position_x), -3.0f);
    EXPECT_EQ(w.f32_at(a(2) + actor::position_z), -4.0f);
    EXPECT_EQ(w.u8_at(a(2) + actor::second_link_index), 2u);
    EXPECT_EQ(w.u8_at(a(0) + actor::linked_index), 2u);
    EXPECT_EQ(w.u8_at(a(1) + actor::linked_index), 2u) << "no fourth: actor 1 faces actor 2";
    EXPECT_EQ(w.u8_at(a(1) + actor::actor_flags), 0x0Cu) << "takes part, and shares actor 0's controller";
    EXPECT_EQ(w.u8_at(a(2) + actor::actor_flags), 0x08u);
}

TEST_F(MatchStart, TheEntrantRulesCountEntrantsAndPrepareTheStatistics) {
    // The entrant count is the low half of the argument, 9; the 3 in the upper half is not part of
    // it.
    w.put_u32(game::overlay_b_setup_words::argument, 0x00030009);
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    // Actor 2's mask shares 0x400 with the match option, so it is computer-controlled and has its
    // statistics started in byte 1, where the others use byte 0.
    w.put_u32(rules::computer_masks + 8, 0x400);
    // With 0x77 everywhere, the zeros in the other bytes show that each record is cleared before
    // its first count.
    w.fill(game::elimination_record::table, 0x77, 4 * 28);
    set_up();
    EXPECT_EQ(w.u16_at(rules::entrant_count), 9u);
    EXPECT_EQ(w.u16_at(rules::next_entrant), 4u);
    for (u32 i = 0; i < 4; i++) {
        const bool computer = i == 2;
        std::vector<u8> expected(24, 0);
        expected[0] = computer ? 0 : 1;
        expected[1] = computer ? 1 : 0;
        EXPECT_EQ(w.bytes_at(rules::stats_of(i), 24), expected) << i;
        EXPECT_EQ(w.u32_at(rules::stats_of(i) + 0x18), w.u8_at(a(i) + actor::setup_block_index));
    }
    // With entrant groups the one-entrant groups mark their actor's last entrant.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x40400);
    // Actors 0 and 2 have groups of one, so their first entrant is also their last and gets the
    // 0x04 bit at once, the same bit the replacement sets later on.
    w.put_bytes(game::menu_selection::category_sizes, {1, 2, 1, 3});
    w.put_u16(rules::entrant_count, 0);
    set_up();
    std::vector<u8> last;
    for (u32 i = 0; i < 4; i++) {
        last.push_back(w.u8_at(a(i) + actor::aux_flags) & 0x04);
    }
    EXPECT_EQ(last, (std::vector<u8>{4, 0, 4, 0}));
    // With groups the count stays at the 0 stored above, although the argument still holds 9,
    // because each actor's own range takes the place of the shared queue.
    EXPECT_EQ(w.u16_at(rules::entrant_count), 0u);
}

} // namespace
} // namespace match_start_cases
