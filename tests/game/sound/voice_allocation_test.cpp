/*
 * Checks how a game voice gets one of a few physical voices, and how its requests then reach that
 * voice. A bind takes a released or free physical voice, or steals one held at a lower priority,
 * and leaves its result in guest register v0. A later request becomes a record on the physical
 * voice's list, stamped with the parameter time plus the steal delay. Both fixtures work on guest
 * memory through m: VoiceAllocation offers the binding helpers, and VoiceRequests starts from one
 * bound voice. build has to run before a bind, since it sets up the voices and their update
 * records.
 */
#include "synth_world.hpp"

#include "game/functions.hpp"
#include "game/sound/voice.hpp"
#include "game/sound/wave_table.hpp"

namespace {

using namespace sound_test;
using synth_scene::bind_voice;
namespace voice = game::voice;
namespace sound = game::sound;

class VoiceAllocation : public SynthWorld {
protected:
    // A value of 0 means unbound, so the tests use this word both to find the target and to prove
    // that a bind failed or an owner lost its voice.
    u32 physical_of(u32 v) const { return m.u32_at(v + voice::physical); }
    void set_parameter_time(u32 t) { m.put_u32(sound::synth_globals + driver::parameter_time, t); }
    u32 bind(u32 n, s32 priority) { return bind_voice(m.rdram(), m.ctx(), n, priority); }
    // EXPECT does not stop the test, so v is returned even when the bind fails. Tests that expect
    // a refusal call bind and read v0 themselves.
    u32 bound(u32 n, s32 priority) {
        const u32 v = bind(n, priority);
        EXPECT_EQ(m.reg(guest::v0), 1u);
        return v;
    }
};

TEST_F(VoiceAllocation, BindingTakesAFreeVoiceAndCopiesTheRequest) {
    build(2);
    // The request holds the effect bus at offset 2, the priority at 0 and a unity byte at 4. Three
    // different values show that none is swapped on the way.
    m.put_u16(synth_scene::requests_at + 2, 3);
    m.put_u16(synth_scene::requests_at, 77);
    m.put_u8(synth_scene::requests_at + 4, 1);
    const u32 v = synth_scene::voices_at;
    // The 0xCD fill makes stale bytes visible: word_0c and half_14 can read 0 below only if the
    // bind wrote them.
    guest::fill_guest(m.rdram(), v, 0xCD, voice::size);
    EXPECT_EQ(m.call(func_80029660, {v, synth_scene::requests_at}), 1u);
    const u32 first_free = source(1);
    EXPECT_EQ(physical_of(v), first_free) << "the free list's first voice: the last one set up";
    EXPECT_EQ(m.u32_at(first_free + pv::owner), v);
    EXPECT_EQ(m.u32_at(first_free + pv::steal_delay), 0u);
    EXPECT_EQ(m.u16_at(v + voice::priority), 77u);
    EXPECT_EQ(m.u16_at(v + voice::effect_bus), 3u);
    EXPECT_EQ(m.u16_at(v + voice::unity), 1u);
    EXPECT_EQ(m.u32_at(v + voice::word_0c), 0u);
    EXPECT_EQ(m.u16_at(v + voice::half_14), 0u);
    EXPECT_EQ(driver_list(driver::used_voices), (std::vector<u32>{first_free}));
    EXPECT_EQ(driver_list(driver::free_voices), (std::vector<u32>{source(0)}));
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(VoiceAllocation, AReleasedVoiceIsTakenBeforeAFreeOne) {
    build(3);
    const u32 released = source(0);
    // Without these two calls the bind would take source(2), the last voice set up and so the head
    // of the free list.
    m.call(func_8002EC8C, {released});
    m.call(func_8002A04C, {released});
    bound(0, 10);
    EXPECT_EQ(physical_of(synth_scene::voices_at), released);
}

// The allocated list runs from the last bound voice back: 40 (third), 40
// (second), 80 (first). A request of 60 takes the last lowest one passed.
TEST_F(VoiceAllocation, StealingTakesTheSecondOfTwoLowestClaimsInListOrder) {
    build(3);
    const u32 v80 = bound(0, 80);
    const u32 v40a = bound(1, 40);
    const u32 v40b = bound(2, 40);
    // Read before the steal, which clears v40a's physical word. The scan meets v40b first, then
    // v40a with the same 40, and the later of equals wins.
    const u32 target = physical_of(v40a);
    set_parameter_time(1600);
    const u32 v60 = bound(3, 60);
    EXPECT_EQ(physical_of(v60), target);
    EXPECT_EQ(physical_of(v40a), 0u) << "the old owner loses it";
    EXPECT_NE(physical_of(v40b), 0u);
    EXPECT_NE(physical_of(v80), 0u);
    EXPECT_EQ(m.u32_at(target + pv::owner), v60);
    // The steal delay is 3 x 184 samples and the fade 2 x 184: silence is reached at 1968 and the
    // restart follows at 2152.
    EXPECT_EQ(m.u32_at(target + pv::steal_delay), 552u);
    EXPECT_EQ(driver_list(driver::used_voices).size(), 3u) << "a stolen voice stays allocated";

    // A fade to silence over 368 samples now, a restart 552 samples later.
    const std::vector<u32> requests = pending(target);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(m.u16_at(requests[0] + update::kind), 11u);
    EXPECT_EQ(m.u32_at(requests[0] + update::time), 1600u);
    EXPECT_EQ(m.u32_at(requests[0] + update::value), 0u);
    EXPECT_EQ(m.u32_at(requests[0] + update::ramp), 368u);
    EXPECT_EQ(m.u16_at(requests[1] + update::kind), 15u);
    EXPECT_EQ(m.u32_at(requests[1] + update::time), 1600u + 552);

    // The new owner's requests wait behind the steal.
    m.call(func_800298F0, {v60, 64});
    EXPECT_EQ(m.u32_at(pending(target).back() + update::time), 1600u + 552);
}

TEST_F(VoiceAllocation, NoClaimBelowOrAtTheRequestMeansNoVoice) {
    build(2);
    bound(0, 50);
    bound(1, 50);
    // A request of 49 is below both claims of 50, so neither voice can be stolen.
    const u32 v = bind(2, 49);
    EXPECT_EQ(m.reg(guest::v0), 0u);
    EXPECT_EQ(physical_of(v), 0u);
}

TEST_F(VoiceAllocation, VoicesBeingStolenAreNeverChosenAgain) {
    build(2);
    bound(0, 10);
    bound(1, 10);
    // These two binds steal both physical voices. The steal still under way, not the priority of
    // 20, is what keeps the request of 99 out.
    bound(2, 20);
    bound(3, 20);
    const std::size_t pending_before = free_updates().size();
    const u32 v = bind(4, 99);
    EXPECT_EQ(m.reg(guest::v0), 0u) << "both voices are still fading for their new owners";
    EXPECT_EQ(physical_of(v), 0u);
    // A refused bind must not use up an update record.
    EXPECT_EQ(free_updates().size(), pending_before);
}

TEST_F(VoiceAllocation, AStealWithoutFreeRecordsStillBindsButPostsNothing) {
    // With no update records the fade and restart cannot be queued, yet the change of owner still
    // goes through.
    build(1, 0);
    bound(0, 10);
    const u32 v = bound(1, 20);
    EXPECT_NE(physical_of(v), 0u);
    EXPECT_TRUE(pending(physical_of(v)).empty());
}

// Gives each test one bound voice with an empty request list. Time 736 and a hand-set steal delay
// of 16 make the expected stamp 752, so leaving out either term shows.
class VoiceRequests : public VoiceAllocation {
protected:
    VoiceRequests() {
        build(1, 8);
        v = bound(0, 10);
        target = physical_of(v);
        set_parameter_time(736);
        m.put_u32(target + pv::steal_delay, 16);
    }
    // The one request a call posted.
    u32 posted() {
        const std::vector<u32> requests = pending(target);
        EXPECT_EQ(requests.size(), 1u);
        // ASSERT needs a void function, so an empty list is caught here before requests[0] is
        // read.
        if (requests.empty()) {
            return 0;
        }
        const u32 r = requests[0];
        EXPECT_EQ(m.u32_at(r + update::time), 752u) << "parameter time plus the steal delay";
        EXPECT_EQ(m.u32_at(r + update::next), 0u);
        // Clearing head and tail detaches the record without returning it to the pool. Each call
        // therefore uses up one of the eight records, which still covers the seven cases below.
        m.put_u32(target + pv::first_update, 0);
        m.put_u32(target + pv::last_update, 0);
        return r;
    }
    u32 v = 0;
    u32 target = 0;
};

TEST_F(VoiceRequests, EachRequestPostsItsKindAndValue) {
    struct Case {
        zarn::GuestFunction* post;
        u32 a1;
        std::int16_t kind;
        u32 value;
    };
    // The first routine keeps the low byte and caps it at 127: 200 gives 127, but 0x305 gives 5.
    // The second keeps the low byte uncapped, so 0x1FF gives 0xFF. The last two pass the whole
    // word on.
    const Case cases[] = {
        {func_80029850, 200, 16, 127},
        {func_80029850, 127, 16, 127},
        {func_80029850, 0x305, 16, 5},
        {func_800298F0, 200, 12, 200},
        {func_800298F0, 0x1FF, 12, 0xFF},
        {func_80029980, 0x3FC00000, 7, 0x3FC00000},
        {func_80029AC0, 0x80380000, 14, 0x80380000},
    };
    for (const Case& c : cases) {
        m.call(c.post, {v, c.a1});
        const u32 r = posted();
        EXPECT_EQ(static_cast<std::int16_t>(m.u16_at(r + update::kind)), c.kind);
        EXPECT_EQ(m.u32_at(r + update::value), c.value) << c.kind << " " << c.a1;
    }
}

TEST_F(VoiceRequests, AVolumeRampGoesInSamplesAndAWaveTableCarriesTheUnityFlag) {
    m.call(func_80029A10, {v, 0xFFFFFFFBu, 5000});
    u32 r = posted();
    EXPECT_EQ(m.u16_at(r + update::kind), 11u);
    EXPECT_EQ(m.u32_at(r + update::value), 0xFFFFFFFBu) << "the target is signed";
    EXPECT_EQ(m.u32_at(r + update::ramp), 144u) << "5000 us at 28805 Hz, to 16 samples";
    m.put_u16(v + voice::unity, 1);
    m.call(func_80029AC0, {v, 0x80380000u});
    r = posted();
    EXPECT_EQ(m.u16_at(r + update::unity), 1u);
    m.call(func_80029B50, {v});
    r = posted();
    EXPECT_EQ(m.u16_at(r + update::kind), 15u);
}

TEST_F(VoiceRequests, RequestsJoinTheListInPostingOrder) {
    m.call(func_800298F0, {v, 1});
    m.call(func_800298F0, {v, 2});
    m.call(func_800298F0, {v, 3});
    const std::vector<u32> requests = pending(target);
    ASSERT_EQ(requests.size(), 3u);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(m.u32_at(requests[i] + update::value), i + 1);
    }
    EXPECT_EQ(m.u32_at(target + pv::last_update), requests[2]);
}

TEST_F(VoiceRequests, AnUnboundVoiceTakesNoRecordAndAnEmptyPoolDropsTheRequest) {
    // The fixture binds only voice 0, so voice 5 has no physical voice to post to.
    const u32 unbound = synth_scene::voices_at + 5 * voice::size;
    const std::vector<u32> before = free_updates();
    m.call(func_800298F0, {unbound, 7});
    EXPECT_EQ(free_updates(), before);

    // Each call takes one record, and 0 means the pool is empty. Posts after that must leave the
    // list untouched.
    while (m.call(func_80029FA8) != 0) {
    }
    m.call(func_800298F0, {v, 7});
    m.call(func_80029A10, {v, 100, 0});
    EXPECT_TRUE(pending(target).empty());
}

TEST_F(VoiceRequests, TheParameterEntryRestartsAndStartsTheVoice) {
    // Each field starts at a value the restart has to change, so a skipped write shows. Command 4
    // leaves the voice stopped; command 9 then sets playing.
    m.put_u32(target + pv::playing, 1);
    m.put_u32(target + pv::ramps_due, 0);
    m.put_u16(target + pv::volume, 999);
    m.put_u32(target + pv::ramp_length, 368);
    m.put_f32(target + pv::pitch_carry, 0.5f);
    m.put_u32(target + pv::resampler_first, 0);
    m.put_u32(target + pv::unity, 1);
    m.put_u32(target + pv::position, 40);
    EXPECT_EQ(m.call(func_80027E48, {target, 4, 0}), 0u);
    EXPECT_EQ(m.u32_at(target + pv::ramps_due), 1u);
    EXPECT_EQ(m.u32_at(target + pv::playing), 0u);
    EXPECT_EQ(m.u16_at(target + pv::volume), 1u);
    EXPECT_EQ(m.u32_at(target + pv::ramp_length), 0u);
    EXPECT_EQ(m.u32_at(target + pv::pitch_carry), 0u);
    EXPECT_EQ(m.u32_at(target + pv::resampler_first), 1u);
    EXPECT_EQ(m.u32_at(target + pv::unity), 0u);
    EXPECT_EQ(m.u32_at(target + pv::position), 0u) << "the loader restarts too";
    m.call(func_80027E48, {target, 9, 0});
    EXPECT_EQ(m.u32_at(target + pv::playing), 1u);
}

} // namespace
