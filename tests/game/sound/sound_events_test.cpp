// Sound numbers and events to effects, the kept handles, the ambient sound and
// the figure events, over the real driver.
#include "events_world.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/scene/scene.hpp"
#include "game/sound/driver.hpp"
#include "game/sound/events.hpp"
#include "game/sound/sound_channel.hpp"

#include <algorithm>

namespace events_test {
namespace {

namespace ev = game::sound_events;
namespace ch = game::sound_channel;
namespace fs = game::figure_slots;
namespace vn = game::venue;

// Our event table: event n plays effect 70 + n, except the events below.
s32 effect_of_event(s32 n) {
    // Effects 33 and 35 can each be reached under two event numbers, 20 or 33 and 21 or 35, which
    // lets the tests tell a rule tied to the effect from one tied to the event. Events 5 and 51
    // have negative entries, so they start nothing.
    switch (n) {
    case 5: return -1;
    case 20: return 33; // the landing effect under another event number
    case 21: return 35;
    case 22: return 40;
    case 23: return 41;
    case 33: return 33;
    case 34: return 34;
    case 35: return 35;
    case 51: return -2; // a tracked event without an effect
    default: return 70 + n;
    }
}
// The rule 70 + n would give 147, the effect that effect 35 brings along. With 148 a result read
// from this word cannot be mistaken for either.
constexpr s32 effect_of_event_77 = 148;
// Sound codes 0x401.. remap to 100.., but for the two below.
u32 remapped(u32 code) {
    // Effect 149 is the last that can start. Code 0x42A maps one past it and 0x42B exactly onto
    // it, where the plain rule would give 141 and 142, so the two codes test both sides of the
    // limit.
    if (code == 0x42A)
        return 150;
    if (code == 0x42B)
        return 149;
    return 100 + (code - 0x401);
}

constexpr u32 slot = 1;
constexpr double shake_height = 100.0;
// All three differ, so the value found in the shake target tells which index was used.
const float amplitudes[] = {1.5f, 2.5f, 3.5f};

// Runs the sound event code over the real driver while its calls are logged. The defaults keep
// extras away: height 0 is below the threshold, and character 5 at level 50 adds no effect 149 to
// effect 33. A test changes just the value it is about.
class Events : public SoundWorld {
protected:
    Events() {
        for (s32 n = 0; n < 77; n++) {
            // Only entries 0 to 76 lie in this table; event 77 is read from a word of its own,
            // written below.
            put_s16(ev::sound_event_table + 2 * static_cast<u32>(n), effect_of_event(n));
        }
        put_s16(ev::sound_event_77, effect_of_event_77);
        for (u32 code = 0x401; code <= 0x42B; code++) {
            // The table is indexed by the whole code, without taking 0x401 off first: the entry of
            // 0x401 lies 0x802 bytes in.
            m.put_u16(ev::sound_code_remap + 2 * code, static_cast<u16>(remapped(code)));
        }
        guest::write_f64(m.rdram(), ev::shake_height_threshold, shake_height);
        for (u32 i = 0; i < 3; i++) {
            m.put_f32(vn::shake_amplitudes + 4 * i, amplitudes[i]);
        }
        set_height(0.0f);
        put_s16(game::figures::slot_character_ids + 2 * slot, 5);
        m.put_u8(fs::slot_levels + slot, 50);
    }

    void set_height(float y) { m.put_f32(game::joint_record::first + fs::pose_records_stride * slot + 0x10, y); }
    void figure_event(u32 code) { m.call(func_80015E3C, {slot, code}); }
    // Handles are kept by effect number, not by event number: event 10 plays effect 80, so its
    // handle is kept(80).
    u32 kept(u32 e) const { return m.u32_at(ev::effect_handles + 4 * e); }
    // Frees every channel, as if each sound had played to its end.
    void let_everything_end() {
        for (int i = 0; i < 200; i++) {
            run_driver();
        }
        ASSERT_TRUE(playing_effects().empty());
    }
    // Lists only starts made through play_with. The ambient sound and the default starts go
    // through play and never show up here. The log grows until forget_calls, so the list covers
    // everything since then.
    std::vector<u32> plays() const {
        std::vector<u32> effects;
        for (const Args& a : calls("play_with")) {
            EXPECT_EQ(a, (Args{a[0], 128, 128, 0, 0xFFFFFFFF})) << "plain volume, pan and priority";
            effects.push_back(a[0]);
        }
        return effects;
    }
};

TEST_F(Events, MenuSoundsRemapOnlyTheirCodeRange) {
    struct Case {
        u32 number;
        s32 effect; // -1: nothing starts
    };
    const Case cases[] = {
        {5, 5},       {0, 0},       {149, 149},
        {150, -1},    {0x400, -1},                // below the range: taken as it is, past the effects
        {0x401, 100}, {0x402, 101}, {0x42B, 149}, // the last remapped code
        {0x42A, -1},                              // remapped past the effects
        {0x42C, -1},                              // above the range
        {0x10005, 5},                             // only the low 16 bits count
        {0xFFFF, -1},
    };
    for (const Case& c : cases) {
        forget_calls();
        // The result is the driver's handle, with 0 for a number that starts nothing.
        const u32 h = m.call(func_80015C24, {c.number});
        if (c.effect < 0) {
            EXPECT_EQ(h, 0u) << std::hex << c.number;
            EXPECT_TRUE(calls("play_with").empty()) << std::hex << c.number;
            continue;
        }
        ASSERT_NE(h, 0u) << std::hex << c.number;
        EXPECT_EQ(plays(), (std::vector<u32>{static_cast<u32>(c.effect)})) << std::hex << c.number;
        EXPECT_EQ(table_of(h), effect_bank());
        // The effect-mix base of the new sound is 0, sent again.
        const u32 array = m.u32_at(game::sound::sound_channel_array);
        // Effects sound on channels 4 to 27; the four below are the songs' masters. The handle
        // finds the one that took this sound.
        for (s32 k = 4; k < 28; k++) {
            const u32 channel = array + ch::size * static_cast<u32>(k);
            if (m.u32_at(channel + ch::handle) == h) {
                EXPECT_EQ(m.u8_at(channel + ch::mix_base), 0u);
                EXPECT_EQ(m.u8_at(channel + ch::mix_sent), 0xFFu);
            }
        }
        ASSERT_TRUE(run_until_silent(h));
    }
}

TEST_F(Events, DefaultStartsByEventNumber) {
    struct Case {
        u32 number;
        s32 effect; // -1: nothing, v0 0
    };
    // Event 0 has an entry, 70, but starts nothing through this function: the numbers it takes are
    // 1 to 77. As with menu sounds, 0x10001 counts as 1.
    const Case cases[] = {
        {0, -1},       {1, 71},      {76, 146}, {77, effect_of_event_77}, // its own word
        {78, -1},      {0xFFFF, -1}, {5, -1},                             // a negative entry
        {0x10001, 71},
    };
    for (const Case& c : cases) {
        forget_calls();
        const u32 started = m.call(func_80015BAC, {c.number});
        // Unlike the menu sound call, this one returns a plain 1 for a start, not a handle, so the
        // caller cannot stop the sound later.
        EXPECT_EQ(started, c.effect < 0 ? 0u : 1u) << c.number;
        const auto expected = c.effect < 0 ? std::vector<Args>{} : std::vector<Args>{{static_cast<u32>(c.effect)}};
        EXPECT_EQ(calls("play"), expected) << c.number;
    }
}

TEST_F(Events, ATrackedEventStartsAgainOnlyOnceItsEffectHasStopped) {
    m.call(func_80015D10, {10});
    const u32 first = kept(80);
    ASSERT_NE(first, 0u);
    m.call(func_80015D10, {10});
    // The kept handle still sounds, so the second and third calls start nothing and leave the
    // handle as it was.
    m.call(func_80015D10, {10});
    EXPECT_EQ(plays(), (std::vector<u32>{80}));
    EXPECT_EQ(kept(80), first);

    ASSERT_TRUE(run_until_silent(first));
    m.call(func_80015D10, {10});
    EXPECT_EQ(plays(), (std::vector<u32>{80, 80}));
    EXPECT_NE(kept(80), first);
    EXPECT_EQ(playing_effects(), (std::vector<u32>{80}));

    forget_calls();
    // The entries are -1 and -2. A negative effect has no kept handle to look up, so it has to be
    // turned away first.
    m.call(func_80015D10, {5}); // no effect
    m.call(func_80015D10, {51});
    EXPECT_TRUE(calls("play_with").empty());
}

TEST_F(Events, EventsBelowOneStartTheAmbientSoundOnceAndForgetTheKeptHandles) {
    // Marks all 150 handles and the word after them, so that clearing one too many shows as well
    // as clearing one too few.
    for (u32 e = 0; e < 151; e++) {
        m.put_u32(ev::effect_handles + 4 * e, 0x1000 + e);
    }
    m.call(func_80015D10, {0});
    const u32 ambient = m.u32_at(ev::ambient_handle);
    ASSERT_NE(ambient, 0u);
    EXPECT_EQ(calls("play"), (std::vector<Args>{{51}}));
    EXPECT_EQ(table_of(ambient), effect_bank());
    for (u32 e = 0; e < 150; e++) {
        ASSERT_EQ(kept(e), 0u) << e;
    }
    EXPECT_EQ(kept(150), 0x1000u + 150) << "the word past the handles";

    // The low 16 bits are read as a signed number, so 0xFFFD is below 1 too. The running ambient
    // sound keeps its handle and is not started again.
    m.call(func_80015D10, {0xFFFD}); // -3, while it runs
    EXPECT_EQ(calls("play").size(), 1u);
    EXPECT_EQ(m.u32_at(ev::ambient_handle), ambient);

    // Volume scale, then the fade that ends it.
    m.call(func_80015E0C, {0xFFFF0060});
    EXPECT_EQ(calls("volume"), (std::vector<Args>{{ambient, 0x60}}));
    m.call(func_80015E0C, {0xFFF0});
    EXPECT_EQ(calls("volume").back(), (Args{ambient, 0xFFFFFFF0})) << "a signed scale";
    m.call(func_80015DDC);
    EXPECT_EQ(calls("fade"), (std::vector<Args>{{ambient, 30}}));
    // The handle is cleared as soon as the fade is asked for, not when it ends. This is what makes
    // the later calls do nothing.
    EXPECT_EQ(m.u32_at(ev::ambient_handle), 0u);

    forget_calls();
    m.call(func_80015DDC);
    m.call(func_80015E0C, {100});
    EXPECT_TRUE(neighbours().driver.empty()) << "no ambient sound, nothing to do";
}

TEST_F(Events, StopFadesOnlyASoundThatStillSounds) {
    const u32 h = m.call(func_80015C24, {7});
    forget_calls();
    m.call(func_80015CB8, {h});
    EXPECT_EQ(calls("fade"), (std::vector<Args>{{h, 2}}));
    ASSERT_TRUE(run_until_silent(h));
    forget_calls();
    // The handle of a sound that has ended and the handle 0 are treated alike: no fade reaches the
    // driver.
    m.call(func_80015CB8, {h});
    m.call(func_80015CB8, {0});
    EXPECT_TRUE(calls("fade").empty());
}

TEST_F(Events, FadeAllTouchesEffectsOnly) {
    m.call(func_80015C24, {7});
    m.call(func_80015C24, {8});
    constexpr u32 buffer = 0x80480000;
    m.call(func_80003E98, {0x80470000, song_a, buffer});
    m.call(func_80003A14, {buffer});
    m.call(func_80015CF0);
    const u32 array = m.u32_at(game::sound::sound_channel_array);
    int faded = 0;
    int songs = 0;
    for (s32 k = 0; k < 28; k++) {
        const u32 c = array + ch::size * static_cast<u32>(k);
        // A channel without a stream is free, so its other fields are left over and say nothing.
        if (m.u32_at(c + ch::stream) == 0) {
            continue;
        }
        if (m.u32_at(c + ch::song) != 0) {
            // A countdown of -1 means no stop is due, so the song plays on.
            EXPECT_EQ(m.u32_at(c + ch::stop_countdown), 0xFFFFFFFFu) << "a song channel";
            songs++;
            continue;
        }
        EXPECT_EQ(m.u32_at(c + ch::fade_length), 4u);
        EXPECT_EQ(m.u32_at(c + ch::stop_countdown), 4u);
        faded++;
    }
    EXPECT_EQ(faded, 2);
    EXPECT_EQ(songs, 2) << "its master and its channel";
}

// The height is set before the event and chooses between its low and high forms. The effects are
// compared in order, since an added effect has to follow the one that brings it.
struct FigureCase {
    const char* name;
    u32 code;
    float height;
    std::vector<u32> effects; // started, in order
    s32 shake;                // amplitude index the scene shakes with, -1 = none
};

// GoogleTest finds this function through the type's namespace and uses it for the parameter in its
// messages; without it a failing case would appear as raw bytes.
void PrintTo(const FigureCase& c, std::ostream* out) {
    *out << c.name;
}

class FigureEvents : public Events, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FigureEvents, PlayTheEffectOfTheEventAfterItsChange) {
    const FigureCase& c = GetParam();
    set_height(c.height);
    // No amplitude equals -9, so finding it afterwards proves that the event did not touch the
    // shake target.
    m.put_f32(vn::venue_shake_target, -9.0f);
    figure_event(c.code);
    EXPECT_EQ(plays(), c.effects);
    EXPECT_EQ(m.f32_at(vn::venue_shake_target), c.shake < 0 ? -9.0f : amplitudes[c.shake]);
    for (u32 e : c.effects) {
        // The handle of each started effect is kept, also for events that never wait for it.
        EXPECT_NE(kept(e), 0u) << e;
    }
}

constexpr float low = 99.0f;
// The comparison that makes an event low is a strict less-than, so 100.0 exactly takes the high
// form.
constexpr float high = 100.0f; // the threshold itself counts as high

// A code below 256 names an effect, and 256 + n names event n. Below the threshold events 6 and 13
// turn into event 0, events 24, 25 and 27 into 8, and event 28 into 9. Events 45 to 63 start their
// own effect and then that of event 0: 256 + 50 gives 70 + 50 = 120, then 70. Here event 0 does
// play, unlike in the default starts. Events 25, 26 and 29 shake with amplitudes 0, 1 and 2 when
// high.
INSTANTIATE_TEST_SUITE_P(Codes, FigureEvents,
                         ::testing::Values(FigureCase{"CodesBelow256AreEffects", 12, low, {12}, -1},
                                           FigureCase{"ANegativeCodeStartsNothing", 0xFFFF, low, {}, -1},
                                           FigureCase{"AnEvent", 256 + 10, low, {80}, -1},
                                           FigureCase{"EventWithoutEffect", 256 + 5, low, {}, -1},
                                           FigureCase{"Event6LowBecomesEvent0", 256 + 6, low, {70}, -1},
                                           FigureCase{"Event6High", 256 + 6, high, {76}, -1},
                                           FigureCase{"Event13LowBecomesEvent0", 256 + 13, low, {70}, -1},
                                           FigureCase{"Event25LowPlaysEvent8", 256 + 25, low, {78}, -1},
                                           FigureCase{"Event25HighShakes", 256 + 25, high, {95}, 0},
                                           FigureCase{"Event24LowPlaysEvent8", 256 + 24, low, {78}, -1},
                                           FigureCase{"Event27LowPlaysEvent8", 256 + 27, low, {78}, -1},
                                           FigureCase{"Event28LowPlaysEvent9", 256 + 28, low, {79}, -1},
                                           FigureCase{"Event29HighShakesHardest", 256 + 29, high, {99}, 2},
                                           FigureCase{"Event26HighShakes", 256 + 26, high, {96}, 1},
                                           FigureCase{"Event30HighDoesNotShake", 256 + 30, high, {100}, -1},
                                           FigureCase{"TrackedEventThenEvent0", 256 + 50, low, {120, 70}, -1},
                                           FigureCase{"TrackedRangeStartsAt45", 256 + 45, low, {115, 70}, -1},
                                           FigureCase{"TrackedRangeEndsAt63", 256 + 63, low, {133, 70}, -1},
                                           FigureCase{"Event64IsPlain", 256 + 64, low, {134}, -1},
                                           FigureCase{"TrackedEventWithoutEffect", 256 + 51, low, {70}, -1},
                                           FigureCase{"Event35AddsEffect147", 256 + 35, low, {35, 147}, -1},
                                           FigureCase{"Effect35UnderEvent21", 256 + 21, low, {35, 147}, -1},
                                           FigureCase{"Code35DirectAddsEffect147", 35, low, {35, 147}, -1},
                                           FigureCase{"Effect33AtLevel50", 256 + 33, low, {33}, -1}));

TEST_F(Events, Effect33AddsEffect149BelowLevel20) {
    struct Case {
        u32 code;
        s32 character;
        s32 level;
        std::vector<u32> effects;
    };
    // Level 19 adds effect 149 and level 20 does not. Id 266 is left out while its neighbour 265
    // is not, and so are ids from 2560 on, with 2559 still taking part. The same ids keep effect
    // 147 away from effect 35, for which the level does not matter: it is added at level 50
    // elsewhere.
    const Case cases[] = {
        {256 + 33, 5, 19, {33, 149}},    {256 + 33, 5, 20, {33}},
        {256 + 20, 5, 19, {33, 149}}, // the effect counts, not the event
        {33, 5, 19, {33, 149}},          {256 + 33, 5, -5, {33, 149}},
        {256 + 33, 266, 19, {33}},       {256 + 33, 265, 19, {33, 149}},
        {256 + 33, 2559, 19, {33, 149}}, {256 + 33, 2560, 19, {33}},
        {256 + 33, -1, 19, {33, 149}}, // an empty slot is below 2560
        {256 + 35, 2560, 19, {35}},      {256 + 35, 266, 19, {35}},
    };
    for (const Case& c : cases) {
        // Event 33 waits for its own effect, so without this a case following another with effect
        // 33 would start nothing.
        let_everything_end();
        forget_calls();
        put_s16(game::figures::slot_character_ids + 2 * slot, c.character);
        // A level of -5 is stored as 251 and must still count as below 20, so the byte has to be
        // read as signed.
        m.put_u8(fs::slot_levels + slot, static_cast<u8>(c.level));
        figure_event(c.code);
        EXPECT_EQ(plays(), c.effects) << c.code << " id " << c.character << " level " << c.level;
        EXPECT_EQ(playing_effects(), c.effects);
    }
}

TEST_F(Events, Events33And34WaitForTheirEffect) {
    m.put_u8(fs::slot_levels + slot, 19);
    figure_event(256 + 33);
    // The repeat starts neither effect 33 nor the added 149: waiting covers the whole event.
    figure_event(256 + 33);
    figure_event(256 + 34);
    figure_event(256 + 34);
    EXPECT_EQ(plays(), (std::vector<u32>{33, 149, 34}));
    // Effect 33 under another event number does not wait.
    figure_event(256 + 20);
    EXPECT_EQ(plays(), (std::vector<u32>{33, 149, 34, 33, 149}));
    // Event 35 does not wait either.
    figure_event(256 + 35);
    figure_event(256 + 35);
    EXPECT_EQ(plays(), (std::vector<u32>{33, 149, 34, 33, 149, 35, 147, 35, 147}));

    let_everything_end();
    forget_calls();
    figure_event(256 + 33);
    EXPECT_EQ(plays(), (std::vector<u32>{33, 149}));
}

TEST_F(Events, TrackedEventsInsideFigureEventsWait) {
    figure_event(256 + 50);
    figure_event(256 + 50);
    // Only the tracked part waits. Effect 120 starts once, while event 0 plays its effect 70 on
    // both calls.
    EXPECT_EQ(plays(), (std::vector<u32>{120, 70, 70}));
}

TEST_F(Events, Effects40And41SwingTheLightRig) {
    // Events 22 and 23 stand for effects 40 and 41, and the plain codes name them directly. Event
    // 40 plays effect 110 and leaves the timer alone, so it is the effect number that counts.
    for (u32 code : {256u + 22, 256u + 23, 40u, 41u}) {
        m.put_u16(vn::venue_light_timer, 0);
        figure_event(code);
        EXPECT_EQ(m.u16_at(vn::venue_light_timer), 20u) << code;
    }
    for (u32 code : {256u + 40, 39u, 42u}) {
        m.put_u16(vn::venue_light_timer, 0);
        figure_event(code);
        EXPECT_EQ(m.u16_at(vn::venue_light_timer), 0u) << code;
    }
}

TEST_F(Events, FigureEventsPostTheirRumbleOnTheSlotsPad) {
    constexpr u32 event = 12;
    constexpr u32 code = 3;
    // The event gives a code, and the code picks one entry from each of the three tables. The
    // request then holds pulses, frames on, frames off and a last byte of 0.
    m.put_u8(ev::event_rumble_codes + event, code);
    m.put_u8(ev::rumble_pulse_counts + code, 2);
    m.put_u8(ev::rumble_on_frames + code, 6);
    m.put_u8(ev::rumble_off_frames + code, 9);
    m.put_u8(ev::slot_rumble_enabled + slot, 1);
    // Controller numbers count from 1, with 0 for none, so number 3 uses request 2.
    m.put_u32(game::overlay_b_setup_words::slot_controllers + 4 * slot, 3);
    const auto request = [&](u32 pad) { return m.bytes_at(ev::rumble_requests + 4 * pad, 4); };

    figure_event(256 + event);
    EXPECT_EQ(request(2), (std::vector<u8>{2, 6, 9, 0}));
    EXPECT_EQ(plays(), (std::vector<u32>{82})) << "and the sound";

    // A code below 256 has no rumble; neither has an event without a code.
    m.put_u32(ev::rumble_requests + 8, 0);
    figure_event(event);
    figure_event(256 + 11);
    EXPECT_EQ(request(2), (std::vector<u8>{0, 0, 0, 0}));

    // Nor a slot whose pad takes none.
    m.put_u8(ev::slot_rumble_enabled + slot, 0);
    figure_event(256 + event);
    EXPECT_EQ(request(2), (std::vector<u8>{0, 0, 0, 0}));

    // A slot without a pad (number 0) or past the four asks nothing, and
    // nothing beside the requests changes.
    m.put_u8(ev::slot_rumble_enabled + slot, 1);
    for (u32 number : {0u, 5u, 0x81u}) {
        m.put_u32(game::overlay_b_setup_words::slot_controllers + 4 * slot, number);
        // The four requests take 16 bytes, and the copy adds 16 on either side. Taking 1 off
        // without a range check would turn number 0 into the request before the first and number 5
        // into the one after the last, both inside this window.
        const auto before = m.bytes_at(ev::rumble_requests - 16, 48);
        const auto boost = m.bytes_at(ev::rumble_boost_flags - 4, 12);
        figure_event(256 + event);
        EXPECT_EQ(m.bytes_at(ev::rumble_requests - 16, 48), before) << number;
        EXPECT_EQ(m.bytes_at(ev::rumble_boost_flags - 4, 12), boost) << number;
    }
}

TEST_F(Events, CharacterSoundLookup) {
    constexpr u32 flags = 0x80460000;
    m.put_u32(ev::character_sound_tables + 4 * 2, flags);
    put_s16(game::figures::slot_character_ids + 2 * slot, 0x0203);
    // The id 0x0203 splits into group 2, which picks the table, and 3. For k = 1 the entry is 5,
    // and being set it gives -1. For k = 0 and k = 2 entries 4 and 6 are 0, and the answer is the
    // word of event 77.
    put_s16(flags + 2 * 5, 7); // k = 1: 1 + 2 * 3 - 2
    struct Case {
        u32 k;
        u32 result;
    };
    for (const Case c : {Case{1, 0xFFFFFFFF}, Case{0, static_cast<u32>(effect_of_event_77)},
                         Case{2, static_cast<u32>(effect_of_event_77)}, Case{0x10001, 0xFFFFFFFF}}) {
        EXPECT_EQ(m.call(func_800161E4, {slot, c.k}), c.result) << c.k;
    }
    put_s16(ev::sound_event_77, -7);
    EXPECT_EQ(m.call(func_800161E4, {slot, 0}), 0xFFFFFFF9u) << "sign-extended";
    // Group bits above five are not part of the group.
    put_s16(game::figures::slot_character_ids + 2 * slot, 0x2203);
    // The upper byte is now 0x22, whose low five bits are 2 again, so the same table is used.
    EXPECT_EQ(m.call(func_800161E4, {slot, 1}), 0xFFFFFFFFu);
}

} // namespace
} // namespace events_test
