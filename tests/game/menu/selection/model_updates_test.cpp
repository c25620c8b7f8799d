/*
 * Drives the whole per-frame update of a menu model and the start of extra slots, from the request
 * for an animation through loading, dispatch by mode and the final restart or turn-on. Tests write
 * the mode, character words, counters and flags, run the update, and check the slot along with the
 * recorded builder, loader and stream calls. The dispatch runs through a separate fragment whose
 * entry registers are captured, so tests can check which case was taken and what it was handed.
 * Because the counter and phase words last across updates, tests that call the update repeatedly
 * rely on what the frame before left there.
 */
#include "../model_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace model_test {
namespace {

namespace overlay = game::model_slots;

constexpr u32 state_hidden = 128;

class ModelUpdates : public testing::Test {
protected:
    ModelWorld w;

    void SetUp() override {
        // The number after each id becomes the slot's last frame once that animation is started,
        // as the load test sees with 30 for 5645.
        slot_test::put_animation(w, 5645, 30);
        slot_test::put_animation(w, 6222, 40);
        slot_test::put_animation(w, 5700, 12);
    }
    s32 counter(u32 n) const { return static_cast<s32>(w.word(game::attract_screens::model_phases, n)); }
};

// ---- Requests ----

TEST_F(ModelUpdates, OrbitModesRequestTheirCodeEveryFrame) {
    struct Case {
        s32 mode;
        s16 code;
    };
    // Mode -17 has a code of its own; the others tried share 5645, down to -30. The counter, the
    // phase word and the draw value are given other numbers first, so the zeros checked below show
    // real resets.
    const Case cases[] = {{-17, 6222}, {-12, 5645}, {-13, 5645}, {-16, 5645}, {-18, 5645}, {-30, 5645}};
    for (const Case& c : cases) {
        w.set_mode(c.mode);
        w.shown(0, 7);
        w.put_word(game::attract_screens::model_phases, 0, 5);
        w.put_u32(game::attract_screens::phase_word, 0x123);
        w.set_half(0, ms::draw_half, 2);
        w.update(0);
        EXPECT_EQ(w.half(0, ms::next_request), c.code) << c.mode;
        EXPECT_EQ(w.half(0, ms::draw_half), 0) << c.mode;
        EXPECT_EQ(counter(0), 0) << c.mode;
        EXPECT_EQ(w.u32_at(game::attract_screens::phase_word), 0u) << c.mode;
        // A request written in between is overwritten on the next frame.
        w.set_half(0, ms::next_request, 5700);
        w.update(0);
        EXPECT_EQ(w.half(0, ms::next_request), c.code) << c.mode;
        // These modes lie below -11, where the mode plus 11 would be negative and give no valid
        // case.
        EXPECT_EQ(fragment().entries, 0) << "orbit modes never reach the dispatch";
    }
}

TEST_F(ModelUpdates, ModeMinus2WithVariantBitsTakesTheCounterTable) {
    // Slot 1 is not the focused slot: case 9 would ask it to idle (-1).
    w.set_mode(-2);
    // Slot 3 is the focused one, so neither slot 1 nor slot 2 is. The different results below then
    // come from their variant bits alone.
    w.put_u32(game::menu_commands::effect_flag, 3);
    w.shown(1, 4, 0x0300);
    w.update(1);
    EXPECT_EQ(fragment().k, 8u);
    EXPECT_EQ(fragment().v0, 1u);
    EXPECT_EQ(fragment().t0, static_cast<u32>(-2));
    EXPECT_EQ(w.half(1, ms::next_request), models::code_stand) << "counter 0 of case 8";
    EXPECT_EQ(w.half(1, ms::draw_half), 2);
    // 0x0003 has nothing in bits 8 to 11, so the same mode takes its normal case, -2 + 11 = 9, and
    // the model is asked to idle.
    w.shown(2, 4, 0x0003);
    w.update(2);
    EXPECT_EQ(fragment().k, 9u);
    EXPECT_EQ(fragment().v0, 1u);
    EXPECT_EQ(fragment().t0, 0u);
    EXPECT_EQ(w.half(2, ms::next_request), models::code_idle);
}

TEST_F(ModelUpdates, TheFragmentsCaseByModeAndPartBits) {
    // The case is the mode + 11, valid for 0..9; only mode -2 with part bits
    // (variant bits 8-11) takes case 8. t0 says whether part bits are set.
    struct Case {
        s32 mode;
        u16 variant;
        u32 k;
        u32 valid;
        u32 t0;
    };
    // 0x1003 and 0xF0FF set bits on both sides of bits 8 to 11 and still count as having no part
    // bits. Mode -3 reaches case 8 by its own number. Modes -1 and 3 give cases 10 and 14, past
    // the end of the table, so the valid flag is 0 while t0 is still worked out.
    const Case cases[] = {
        {-2, 0x0800, 8, 1, static_cast<u32>(-2)},
        {-2, 0x1003, 9, 1, 0},
        {-3, 0x0100, 8, 1, static_cast<u32>(-2)},
        {-11, 0x0F00, 0, 1, static_cast<u32>(-2)},
        {-11, 0xF0FF, 0, 1, 0},
        {-1, 0x0400, 10, 0, static_cast<u32>(-2)},
        {-1, 0, 10, 0, 0},
        {3, 0, 14, 0, 0},
    };
    for (const Case& c : cases) {
        w.set_mode(c.mode);
        w.shown(3, 6, c.variant);
        fragment() = FragmentSeen{};
        // A marker goes into t0 first, so a path that leaves the register unset would hand over
        // 0x7777 and fail the check.
        w.set_reg(guest::t0, 0x7777u);
        w.update(3);
        ASSERT_EQ(fragment().entries, 1) << c.mode;
        EXPECT_EQ(fragment().k, c.k) << c.mode << " " << std::hex << c.variant;
        EXPECT_EQ(fragment().v0, c.valid) << c.mode << " " << std::hex << c.variant;
        EXPECT_EQ(fragment().t0, c.t0) << c.mode << " " << std::hex << c.variant;
        EXPECT_EQ(fragment().s0, c.variant) << "the variant word stays in s0";
    }
}

TEST_F(ModelUpdates, ANegativeCharacterWordStaysHiddenUnbuiltAndUnmoved) {
    w.set_mode(-11);
    w.put_u32(game::menu_commands::effect_flag, 0);
    // This byte is the stick's x, far over the dead zone of 5, and slot 0 is focused. The
    // unchanged heading below thus shows that an empty slot ignores the stick.
    w.put_u8(game::menu_setup::pad_pressed, 100);
    w.shown(0, 5);
    w.wants(0, -1);
    w.put_position(0, 1.0f, 2.0f, 3.0f);
    w.put_u32(w.slot(0) + ms::facing, 1000);
    for (int f = 0; f < 4; f++) {
        w.update(0);
        EXPECT_EQ(w.u32_at(w.slot(0) + ms::display_state), state_hidden) << f;
    }
    EXPECT_EQ(w.builder_names(), std::vector<std::string>{});
    EXPECT_EQ(w.f32(0, ms::position), 1.0f);
    EXPECT_EQ(w.f32(0, ms::position + 4), 2.0f);
    EXPECT_EQ(w.f32(0, ms::position + 8), 3.0f);
    EXPECT_EQ(w.u32_at(w.slot(0) + ms::facing), 1000u);
}

TEST_F(ModelUpdates, TheLoadNowFlagFinishesALoadInOneCall) {
    w.set_mode(-11);
    w.shown(2, 5, 0x0121);
    // Hidden from the start, so the turn-on at the end of the load is part of what the single
    // update has to do.
    w.put_u32(w.slot(2) + ms::display_state, state_hidden);
    // The loader has taken character 9: the rebuild is due.
    w.wants(2, 9, 0x0121);
    w.put_u16(w.slot(2) + ms::requested_id, 9);
    // With this flag the update runs the remaining load steps itself instead of leaving one to
    // each frame. That is why the countdown reads 0 after a single call.
    w.put_u32(overlay::load_at_once, 1);
    w.put_u32(overlay::load_lock, 1);
    w.update(2);
    EXPECT_EQ(w.half(2, ms::loaded_id), 9);
    EXPECT_EQ(w.half(2, ms::load_countdown), 0);
    EXPECT_EQ(slot_test::calls_named("load_step").size(), 4u) << "the start and three countdown steps";
    // Shown in the same call: the object record, the model parts by variant
    // bits 8-11 less 1 and 12-15, the first frame streamed, colour set 3.
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::display_state), 0u);
    const auto record = calls_named("object_record");
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].args, (std::vector<u32>{2, models::object_records + 120}));
    const auto parts = calls_named("held_item");
    ASSERT_FALSE(parts.empty());
    // The variant is 0x0121: bits 8 to 11 hold 1, less 1 gives part 0, and bits 12 to 15 hold 0.
    EXPECT_EQ(parts.back().args, (std::vector<u32>{2, 2, 0, 0}));
    const auto stream = calls_named("stream");
    ASSERT_EQ(stream.size(), 1u);
    EXPECT_EQ(stream[0].args, (std::vector<u32>{2, 5645, 0}));
    EXPECT_EQ(w.half(2, ms::last_frame), 30);
    EXPECT_EQ(w.half(2, ms::light_refresh), 1);
    // The colour set fits bits 3 to 7 of 0x0121, which hold 4, less 1.
    EXPECT_EQ(calls_named("prop").back().args, (std::vector<u32>{2, 2, 3, 0}));
}

TEST_F(ModelUpdates, WithoutTheFlagALoadTakesOneStepAFrame) {
    w.set_mode(-11);
    w.shown(2, 5);
    w.wants(2, 9);
    w.put_u16(w.slot(2) + ms::requested_id, 9);
    w.put_u32(overlay::load_at_once, 0);
    w.update(2);
    // The load has started but three steps are left, so the model stays hidden and no object
    // record has been made for it yet.
    EXPECT_EQ(w.half(2, ms::load_countdown), 3);
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::display_state), state_hidden);
    EXPECT_TRUE(calls_named("object_record").empty());
}

TEST_F(ModelUpdates, AllColourBitsTakeTheColourSetFromTheTable) {
    w.set_mode(-11);
    // 0xF8 sets bits 3 to 7 completely. That value stands for no fixed set, and the slot's own
    // choice then picks an entry from the table.
    w.shown(1, 5, 0x00F8);
    w.put_u8(w.slot(1) + ms::colour_set_choice, 3);
    w.put_u8(game::s6_cast::look_animations + 3, 17);
    // The neighbouring entry holds a different value, so an index that is one too low would give 9
    // instead of 17.
    w.put_u8(game::s6_cast::look_animations + 2, 9);
    w.update(1);
    EXPECT_EQ(calls_named("prop").back().args, (std::vector<u32>{1, 1, 17, 0}));
}

TEST_F(ModelUpdates, ExtraSlotsFromTheFirstGivenToTheLast) {
    struct Case {
        u32 first;
        std::vector<u32> slots;
    };
    // The slots run from the first one given up to slot 3, in order. A first slot of 4 or 7 lies
    // past the last one, so nothing is loaded.
    const Case cases[] = {{2, {2, 3}}, {1, {1, 2, 3}}, {4, {}}, {7, {}}};
    for (const Case& c : cases) {
        // A new world for each case keeps slots loaded by one case from affecting the next.
        ModelWorld x;
        for (u32 n = 0; n < 4; n++) {
            x.put_word(game::attract_screens::chosen_words, n, 3 + n);
        }
        x.call(func_8012E0E4, {c.first});
        std::vector<u32> stepped;
        for (const Call& call : calls_named("load_step")) {
            stepped.push_back(call.args[0]);
        }
        EXPECT_EQ(stepped, c.slots) << c.first;
    }
}

TEST_F(ModelUpdates, AnExtraSlotStandsAtItsTableSpot) {
    struct Case {
        s16 x;
        s16 z;
        float y;
    };
    // The platform reaches less than 300 units from the centre on both axes. 299 and -299 stand at
    // height 90, while 300 or -300 on a single axis is enough to put the model at 0.
    const Case cases[] = {{299, -299, 90.0f}, {300, 0, 0.0f}, {0, -300, 0.0f}, {-120, 40, 90.0f}};
    for (const Case& c : cases) {
        ModelWorld x;
        x.put_word(game::attract_screens::chosen_words, 3, 6);
        // The variant is the low half of this word, so 0xABCD has to be gone from the slot
        // afterwards.
        x.put_word(game::attract_screens::chosen_seconds, 3, 0xABCD0102u);
        x.put_word(game::attract_screens::chosen_styles, 3, 5);
        // Style 5 selects offset 40, so entries here are 8 bytes each: x, z and then the heading.
        x.put_u16(models::extra_spots + 40, static_cast<u16>(c.x));
        x.put_u16(models::extra_spots + 42, static_cast<u16>(c.z));
        x.put_u16(models::extra_spots + 44, 0xF123);
        x.call(func_8012E0E4, {3});
        EXPECT_EQ(x.f32(3, ms::position), static_cast<float>(c.x));
        EXPECT_EQ(x.f32(3, ms::position + 4), c.y) << c.x << " " << c.z;
        EXPECT_EQ(x.f32(3, ms::position + 8), static_cast<float>(c.z));
        // The heading is read as unsigned here, unlike the mode -7 spots, where 0xF800 becomes
        // -2048.
        EXPECT_EQ(x.u32_at(x.slot(3) + ms::facing), 0xF123u) << "zero-extended";
        EXPECT_EQ(x.half(3, ms::pending_id), 6);
        EXPECT_EQ(x.u16_at(x.slot(3) + ms::pending_variant), 0x0102);
        EXPECT_EQ(x.half(3, ms::animation_request), models::code_stand);
    }
}

TEST_F(ModelUpdates, AnExtraSlotTurnsOnWithoutParts) {
    // The character is already loaded, so the call can go straight to turning the model on, with
    // no load steps in between.
    slot_test::put_loaded(w, 2, 6);
    w.put_u32(w.slot(2) + ms::display_state, state_hidden);
    w.put_word(game::attract_screens::chosen_words, 2, 6);
    w.set_half(2, ms::frame_counter, 9);
    w.call(func_8012E0E4, {2});
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::display_state), 4u);
    EXPECT_EQ(w.half(2, ms::frame_counter), 0);
    EXPECT_EQ(w.builder_names(), (std::vector<std::string>{"prop", "held_item"}));
    // The third argument is -1, so the builder is called with no part selected, whatever the
    // slot's variant says.
    EXPECT_EQ(calls_named("held_item")[0].args, (std::vector<u32>{2, 2, 0xFFFFFFFFu, 0}));
    // -2 is used rather than -1 to show that any negative word hides the slot, not one special
    // value.
    w.put_word(game::attract_screens::chosen_words, 2, 0xFFFFFFFEu);
    w.call(func_8012E0E4, {2});
    EXPECT_EQ(w.u32_at(w.slot(2) + ms::display_state), state_hidden);
}

// ---- Animation restart and turn-on ----

TEST_F(ModelUpdates, ANewRequestRestartsKeepingThePreviousAnimation) {
    w.set_mode(-11);
    w.shown(0, 5);
    // The running animation is 5700 while mode -11 asks for 5645, so the tail sees a change. It
    // saves the old id as the previous animation and restarts at frame 0.
    w.set_half(0, ms::animation_request, 5700);
    w.set_half(0, ms::animation_id, 5700);
    w.set_half(0, ms::frame_counter, 7);
    w.update(0);
    EXPECT_EQ(w.half(0, ms::animation_request), 5645);
    EXPECT_EQ(w.half(0, ms::previous_animation), 5700);
    EXPECT_EQ(w.half(0, ms::frame_counter), 0);
    // Request and running animation now agree, so a second update must leave the frame alone.
    // Restarting here would hold the model on its first frame.
    w.set_half(0, ms::frame_counter, 7);
    w.update(0);
    EXPECT_EQ(w.half(0, ms::frame_counter), 7) << "the same request goes on playing";
}

TEST_F(ModelUpdates, InTheCyclingModeAModelStartsAtSlot0sFrame) {
    w.set_mode(-10);
    w.shown(0, 5);
    // A model turned on in this mode joins the scene in step with slot 0: its counter, the drawn
    // frame and the streamed frame all have to be 11 and not 0.
    w.set_half(0, ms::frame_counter, 11);
    w.shown(1, 5);
    w.put_u32(w.slot(1) + ms::display_state, state_hidden);
    w.update(1);
    EXPECT_EQ(w.half(1, ms::frame_counter), 11);
    EXPECT_EQ(w.half(1, ms::drawn_frame), 11);
    EXPECT_EQ(calls_named("stream").back().args[2], 11u);
}

TEST_F(ModelUpdates, RaisedModesShowState4) {
    struct Case {
        s32 mode;
        u32 state;
    };
    // Of the modes tried, -9 to -7 show the model with state 4, and the ones on either side use 0.
    const Case cases[] = {{-9, 4}, {-8, 4}, {-7, 4}, {-6, 0}, {-5, 0}, {-11, 0}, {-2, 0}};
    for (const Case& c : cases) {
        w.set_mode(c.mode);
        w.shown(3, 5);
        w.update(3);
        EXPECT_EQ(w.u32_at(w.slot(3) + ms::display_state), c.state) << c.mode;
    }
}

// ---- Dispatch cases ----

TEST_F(ModelUpdates, SimpleCasesOfTheDispatch) {
    struct Case {
        s32 mode;
        s16 request;
        s32 counter;
        u32 state_word;
    };
    // The counter starts at 5 and the state word at 0x37, so those values mean untouched. Mode -11
    // clears both, -9 changes only the request, and -5 leaves all three as they were.
    const Case cases[] = {{-11, 5645, 0, 0}, {-9, -1, 5, 0x37}, {-5, 5700, 5, 0x37}};
    for (const Case& c : cases) {
        w.set_mode(c.mode);
        w.shown(2, 5);
        w.set_half(2, ms::next_request, 5700);
        w.set_half(2, ms::draw_half, 1);
        w.put_word(game::attract_screens::model_phases, 2, 5);
        w.put_u32(game::attract_screens::phase_word, 0x37);
        w.update(2);
        EXPECT_EQ(fragment().k, static_cast<u32>(c.mode + 11));
        EXPECT_EQ(w.half(2, ms::next_request), c.request) << c.mode;
        EXPECT_EQ(counter(2), c.counter) << c.mode;
        EXPECT_EQ(w.u32_at(game::attract_screens::phase_word), c.state_word) << c.mode;
    }
}

TEST_F(ModelUpdates, StanceAndSpotModesTakeTheirCodes) {
    w.set_mode(-7);
    w.shown(1, 5);
    // The request is the low halfword of this word, so the 0x1234 above it must not reach the
    // slot.
    w.put_word(game::attract_screens::chosen_seconds, 1, 0x12341650u);
    w.update(1);
    EXPECT_EQ(w.u16_at(w.slot(1) + ms::next_request), 0x1650);
    EXPECT_EQ(w.half(1, ms::draw_half), 2);

    w.set_mode(-6);
    w.put_u32(game::attract_screens::config_word, 2);
    // The code table is indexed like the mode -6 spots, by the configuration word plus the slot: 2
    // + 1 = 3, in halfwords.
    w.put_u16(models::mode6_codes + 2 * 3, 5700);
    w.put_word(game::attract_screens::screen_words, 1, 0x4);
    // The running animation already equals the request, so the tail has no reason to restart it. A
    // frame of 0 further down can then come only from the path word.
    w.set_half(1, ms::animation_request, 5700);
    w.set_half(1, ms::frame_counter, 6);
    w.update(1);
    EXPECT_EQ(w.half(1, ms::next_request), 5700);
    EXPECT_EQ(w.half(1, ms::frame_counter), 6) << "path word without bit 1 keeps the frame";
    // An empty path word and one with bit 1 set both send the frame back to 0 on each update,
    // which holds the model at its first frame.
    for (u32 p : {0u, 2u}) {
        w.put_word(game::attract_screens::screen_words, 1, p);
        w.set_half(1, ms::frame_counter, 6);
        w.update(1);
        EXPECT_EQ(w.half(1, ms::frame_counter), 0) << p;
    }
}

TEST_F(ModelUpdates, CounterTableOfTheLiftModes) {
    struct Case {
        s32 counter;
        s32 state;
        u32 flags;
        s16 expected;
    };
    // 5700 is also the request set beforehand, so it marks rows where nothing was asked for.
    // Counter 3 walks once the scene state has reached 3, while counter 4 at state 3 leaves the
    // request alone. Counter 5 stands only with flag 0x1000, and counter 6 stands at state 5 but
    // gets 224 at state 6.
    const Case cases[] = {{0, 0, 0, -5},   {2, 0, 0, -5},  {7, 0, 0, -5},      {3, 3, 0, 225},
                          {4, 3, 0, 5700}, {8, 8, 0, 225}, {5, 0, 0x1000, -5}, {5, 0, 0, 5700},
                          {9, 9, 0, 5700}, {6, 5, 0, -5},  {6, 6, 0, 224}};
    for (const Case& c : cases) {
        w.set_mode(-4);
        w.shown(0, 5);
        w.set_half(0, ms::next_request, 5700);
        w.put_word(game::attract_screens::model_phases, 0, static_cast<u32>(c.counter));
        w.put_u32(game::attract_screens::phase_word, static_cast<u32>(c.state));
        w.put_u32(game::attract_screens::second_config, c.flags);
        w.update(0);
        EXPECT_EQ(w.half(0, ms::next_request), c.expected) << c.counter << " " << c.state;
    }
}

TEST_F(ModelUpdates, Counter6TakesOverThePositionWhenTheEntryEnds) {
    w.set_mode(-3);
    w.shown(1, 5);
    slot_test::put_animation(w, 5800, 20);
    w.put_word(game::attract_screens::model_phases, 1, 6);
    w.put_u32(game::attract_screens::phase_word, 6);
    w.set_half(1, ms::next_request, 224);
    w.set_half(1, ms::animation_request, 224);
    w.set_half(1, ms::last_frame, 20);
    // One frame before the end nothing may change yet; the position is taken over at frame 20
    // itself.
    w.set_half(1, ms::frame_counter, 19);
    w.update(1);
    EXPECT_EQ(w.half(1, ms::next_request), 224);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 1), 6u);
    const u32 body = overlay::body_records + overlay::body_record_size + overlay::body_root;
    // The root of the animated body has moved away from the slot's own position during the entry.
    // Copying its x and z into the slot lets the next animation go on from that place. The height
    // stays the slot's own, here 7.
    w.put_f32(body, 12.5f);
    w.put_f32(body + 8, -40.25f);
    w.put_position(1, 0.0f, 7.0f, 0.0f);
    w.set_half(1, ms::frame_counter, 20);
    w.update(1);
    EXPECT_EQ(w.half(1, ms::next_request), models::code_by_class);
    EXPECT_EQ(w.half(1, ms::draw_half), 0);
    EXPECT_EQ(w.f32(1, ms::position), 12.5f);
    EXPECT_EQ(w.f32(1, ms::position + 4), 7.0f) << "height kept";
    EXPECT_EQ(w.f32(1, ms::position + 8), -40.25f);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 1), 7u);
}

TEST_F(ModelUpdates, TheFocusedSingleModelTurnsAtCounters2And8) {
    w.set_mode(-2);
    w.put_u32(game::menu_commands::effect_flag, 1);
    w.shown(1, 5);
    std::vector<s16> requests;
    for (int turn = 0; turn < 10; turn++) {
        // Counter and last frame are made equal on each turn, so each update sees a finished
        // animation and moves the counter on by one.
        w.set_half(1, ms::frame_counter, 30);
        w.set_half(1, ms::last_frame, 30);
        w.update(1);
        requests.push_back(w.half(1, ms::next_request));
    }
    // The counter starts at 0, so the second and eighth updates bring it to 2 and 8. Those two ask
    // for the turns 227 and 230, and the other updates ask to idle.
    const std::vector<s16> expected = {-1, 227, -1, -1, -1, -1, -1, 230, -1, -1};
    EXPECT_EQ(requests, expected);
    // Still playing: the request stays.
    w.set_half(1, ms::next_request, 227);
    w.set_half(1, ms::frame_counter, 3);
    w.set_half(1, ms::last_frame, 30);
    w.update(1);
    EXPECT_EQ(w.half(1, ms::next_request), 227);
    // A load under way resets the counter.
    w.put_word(game::attract_screens::model_phases, 1, 5);
    w.set_half(1, ms::load_countdown, 2);
    w.update(1);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 1), 0u);
    EXPECT_EQ(w.half(1, ms::next_request), -1);
}

// ---- Hand-off and frame ----

TEST_F(ModelUpdates, OverlayAsDriverTakesEveryModelOfACharacterScreenThroughTheFragment) {
    // The slot screens' mode -2: overlay A's per-frame driver runs the update
    // of the four slots, and each goes on through the section-2 fragment.
    w.set_mode(-2);
    w.put_u32(game::menu_commands::effect_flag, 1);
    w.put_u32(overlay::driver_kind, 0);
    w.shown(0, 5, 0x0300); // part bits: the lift modes' counter case
    w.shown(1, 6, 0x0001);
    w.shown(2, 7, 0x0002);
    // Slot 3 is empty. It still passes through the dispatch, hence the fourth entry in the list of
    // cases below, but it has to end up hidden.
    w.wants(3, -1);
    for (u32 n = 0; n < 3; n++) {
        w.set_half(n, ms::next_request, 5700);
        w.set_half(n, ms::draw_half, 0);
    }
    w.call(func_800F5BB4);
    EXPECT_EQ(fragment().cases, (std::vector<u32>{8, 9, 9, 9}));
    EXPECT_EQ(w.half(0, ms::next_request), models::code_stand) << "counter 0 of case 8";
    EXPECT_EQ(w.half(2, ms::next_request), models::code_idle) << "not the focused model";
    for (u32 n = 0; n < 3; n++) {
        EXPECT_EQ(w.half(n, ms::draw_half), 2) << n;
        EXPECT_EQ(w.u32_at(w.slot(n) + ms::display_state), 0u) << n;
    }
    EXPECT_EQ(w.u32_at(w.slot(3) + ms::display_state), state_hidden);
    // The driver has to have stored the mode in its own copy by the end of the call.
    EXPECT_EQ(static_cast<s32>(w.u32_at(overlay::mode_copy)), -2);
}

TEST_F(ModelUpdates, OutOfRangeCasesPassStraightToTheTail) {
    for (s32 mode : {-1, 0, 5}) {
        w.set_mode(mode);
        w.shown(0, 5);
        w.set_half(0, ms::next_request, 5700);
        w.update(0);
        EXPECT_EQ(fragment().v0, 0u) << mode;
        EXPECT_EQ(fragment().k, static_cast<u32>(mode + 11)) << mode;
        // With no valid case the earlier request survives, and the tail still runs: it starts that
        // request and shows the model.
        EXPECT_EQ(w.half(0, ms::next_request), 5700) << mode;
        EXPECT_EQ(w.half(0, ms::animation_request), 5700) << mode;
        EXPECT_EQ(w.u32_at(w.slot(0) + ms::display_state), 0u) << mode;
    }
}

TEST_F(ModelUpdates, TheUpdateFrameComesBackExact) {
    const u32 sp = w.reg(guest::sp);
    // Each saved register gets a different value, so two registers restored in the wrong order
    // would be noticed, not just a lost one.
    const u32 regs[] = {0x11110000u, 0x22220000u, 0x33330000u, 0x44440000u};
    const unsigned names[] = {guest::s0, guest::s1, guest::s2, guest::s3};
    // With part bits in the variant mode -2 takes case 8, the others their own.
    struct Case {
        s32 mode;
        u32 k;
    };
    // The modes cover case 8 by way of the part bits, three ordinary cases, and -14, which returns
    // without entering the fragment. The case number in that last row is not used.
    for (const auto [mode, k] : {Case{-2, 8}, Case{-4, 7}, Case{-6, 5}, Case{-10, 1}, Case{-14, 0}}) {
        w.set_mode(mode);
        w.shown(1, 5, 0x0200);
        fragment() = FragmentSeen{};
        for (u32 i = 0; i < 4; i++) {
            w.set_reg(names[i], regs[i]);
        }
        w.set_reg(guest::ra, 0x80123456u);
        w.update(1);
        EXPECT_EQ(w.reg(guest::sp), sp) << mode;
        EXPECT_EQ(w.reg(guest::ra), 0x80123456u) << mode;
        for (u32 i = 0; i < 4; i++) {
            EXPECT_EQ(w.reg(names[i]), regs[i]) << mode << " s" << i;
        }
        if (mode >= -11) {
            ASSERT_EQ(fragment().entries, 1) << mode;
            // The fragment runs inside the caller's 48-byte frame and finds the caller's s0 to s3
            // and return address there. Changing the frame size or the save order would break the
            // restore at the end.
            EXPECT_EQ(fragment().sp, sp - 48);
            EXPECT_EQ(fragment().saved, (std::array<u32, 5>{regs[0], regs[1], regs[2], regs[3], 0x80123456u}));
            EXPECT_EQ(fragment().k, k) << mode;
            EXPECT_EQ(fragment().v0, 1u) << mode;
            EXPECT_EQ(fragment().t0, static_cast<u32>(-2)) << mode;
            // By this point s0 no longer holds the caller's value but the variant word, which the
            // cases read. The caller's own value is in the saved set checked above.
            EXPECT_EQ(fragment().s0, 0x0200u);
        }
    }
}

// The trap comes before any guest memory is touched: no machine is needed,
// and none is left running when the process ends.
TEST(ModelUpdatesDeathTest, AnInvalidCaseWithItsFlagSetEndsTheProcess) {
    // The threadsafe style runs the test again in a fresh process instead of carrying on from a
    // fork, so threads of the parent do not matter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            guest_context ctx{};
            guest::set_reg(&ctx, guest::v0, 1);
            guest::set_reg(&ctx, guest::v1, 10);
            func_8012DC3C_s7(nullptr, &ctx);
        },
        ::testing::ExitedWithCode(1),
        "Switch-case out of bounds in func_8012DC3C at 0x8012DC50 for jump table at 0x8016DFB0");
}

} // namespace
} // namespace model_test
