// The distance and zone lists, the partner switch and the two contact tests.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/neighbour_lists.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/helpers/random_pool.hpp"
#include "game/overlay_b/zone_record.hpp"
#include "game/sdk/math.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace neighbour_lists_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace lists = game::neighbour_lists;
namespace geo = game::plane_geometry;
namespace zone = game::zone_record;
namespace context = game::actor_frame_context;

// The longest list is four zone entries of 44 bytes, 176 (0xB0) in all, so it ends well before the
// origin point at +0x200. Lists that outgrow 0x200 bytes would overwrite the point they are
// measured from.
constexpr u32 list_at = data_at;
constexpr u32 origin_at = data_at + 0x200;

// The three fields that open an entry of either list. Equality compares the float without
// tolerance, so an expected distance has to come from the same arithmetic the routine uses;
// measured() therefore calls the guest helpers instead of host math.
struct Entry {
    u8 index;
    s32 angle;
    float distance;
    bool operator==(const Entry&) const = default;
};
// GoogleTest finds this function by argument-dependent lookup when a comparison fails. The index
// is widened to int because a u8 would be streamed as a character.
void PrintTo(const Entry& e, std::ostream* out) {
    *out << "{" << static_cast<int>(e.index) << ", " << e.angle << ", " << e.distance << "}";
}

class NeighbourLists : public ::testing::Test {
protected:
    // The stride entry_size is 12 for the distance list and 44 for the zone list. Four slots are
    // read whatever the list's length, so past the last listed actor only the index carries a
    // result.
    std::vector<Entry> entries(u32 list, u32 entry_size) {
        std::vector<Entry> all;
        for (u32 n = 0; n < 4; n++) {
            const u32 e = list + entry_size * n;
            all.push_back({w.u8_at(e + lists::entry_index), static_cast<s32>(w.u32_at(e + lists::entry_angle)),
                           w.f32_at(e + lists::entry_distance)});
        }
        return all;
    }
    // Reduces a list to its order. A slot that lists no one shows as 0xFF, so {1, 0xFF, 0xFF,
    // 0xFF} is a list of one actor.
    std::vector<u8> indexes(u32 list, u32 entry_size) {
        std::vector<u8> all;
        for (const Entry& e : entries(list, entry_size)) {
            all.push_back(e.index);
        }
        return all;
    }
    // The floor record of the helper library from point p to point q.
    Entry measured(u8 index, float px, float pz, float qx, float qz) {
        // The offset runs from p, the measuring point, to q, the listed actor. Swapping the two
        // would keep the distance but change the angle.
        const float dx = qx - px;
        const float dz = qz - pz;
        // The helper takes the squared length: an offset of (-5, -25) passes 625 + 25 = 650 and
        // gives about 25.5.
        const float distance = w.call_f(func_8002FCB0, dz * dz + dx * dx);
        const float radians = w.call_f(func_80004228, dx, dz);
        return {index, static_cast<s32>(std::trunc(helper_double(geo::floor_offset_scale) * radians)), distance};
    }
    // Mask 0 lists actors whatever their frame_flags; a mask such as 4 asks for that bit to be set
    // in them.
    void distance_list(u32 x, u32 mask = 0) { w.call(func_800F5854, {x, origin_at, list_at, mask}); }

    OverlayBWorld w;
};

TEST_F(NeighbourLists, TheDistanceListHoldsTheOthersNearestFirst) {
    const u32 x = w.put_actor(1, 0.0f, 0.0f);
    w.put_actor(0, 50.0f, 0.0f);
    w.put_actor(2, 0.0f, -20.0f);
    w.put_actor(3, -30.0f, 40.0f);
    // Distances run from this point, not from x at (0, 0): slot 2 is about 25.5 away, slot 0 about
    // 45.3 and slot 3 about 49.5. Measured from x, slots 0 and 3 would tie at 50.
    w.put_point(origin_at, 5.0f, 0.0f, 5.0f);
    // 48 bytes are four entries of 12. With 0x77 in place beforehand, an 0xFF in the last index
    // proves that the routine wrote the end mark.
    w.fill(list_at, 0x77, 48);
    distance_list(x);
    const std::vector<Entry> got = entries(list_at, 12);
    EXPECT_EQ(got[0], measured(2, 5, 5, 0, -20));
    EXPECT_EQ(got[1], measured(0, 5, 5, 50, 0));
    EXPECT_EQ(got[2], measured(3, 5, 5, -30, 40));
    EXPECT_EQ(got[3].index, 0xFFu);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(NeighbourLists, WhoTheDistanceListLeavesOut) {
    const u32 x = w.put_actor(0, 0.0f, 0.0f);
    w.put_actor(1, 10.0f, 0.0f);
    w.put_actor(2, 20.0f, 0.0f);
    w.put_actor(3, 30.0f, 0.0f);
    w.put_point(origin_at, 0.0f, 0.0f, 0.0f);
    w.leave_out(2);
    // Bit 0x40 alone takes slot 3 off the list. The 0xBF written further down is every other bit
    // of that byte, and with it the slot can be listed.
    w.put_u8(OverlayBWorld::actor(3) + actor::motion_flags_low, 0x40);
    distance_list(x);
    EXPECT_EQ(indexes(list_at, 12), (std::vector<u8>{1, 0xFF, 0xFF, 0xFF}));

    w.put_u8(OverlayBWorld::actor(3) + actor::motion_flags_low, 0xBF);
    // Placing slot 2 again undoes leave_out, so from here on it is the mask that keeps it off the
    // list.
    w.put_actor(2, 20.0f, 0.0f);
    w.put_u16(OverlayBWorld::actor(1) + actor::frame_flags, 0x0002);
    w.put_u16(OverlayBWorld::actor(3) + actor::frame_flags, 0x0006);
    // Slot 3 has 0x0006 & 0x0004 = 4 and stays; slot 1 has 0x0002 & 0x0004 = 0 and drops out.
    distance_list(x, 0xFFFF0004);
    EXPECT_EQ(indexes(list_at, 12), (std::vector<u8>{3, 0xFF, 0xFF, 0xFF})) << "the mask's low half";
    distance_list(x, 0x0008);
    EXPECT_EQ(indexes(list_at, 12), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF})) << "a mask no one matches";
}

TEST_F(NeighbourLists, EqualDistancesKeepSlotOrder) {
    const u32 x = w.put_actor(2, 0.0f, 0.0f);
    w.put_actor(0, 0.0f, 25.0f);
    w.put_actor(1, 25.0f, 0.0f);
    // sqrt(225 + 400) is exactly 25, the same as for the two actors on the axes, so only the slot
    // number can decide the order. A sort that swaps equal neighbours would fail here.
    w.put_actor(3, -15.0f, -20.0f);
    w.put_point(origin_at, 0.0f, 0.0f, 0.0f);
    distance_list(x);
    EXPECT_EQ(indexes(list_at, 12), (std::vector<u8>{0, 1, 3, 0xFF}));
}

TEST_F(NeighbourLists, TheDistanceListsInnerEntriesFinishTheList) {
    const u32 x = w.put_actor(3, 0.0f, 0.0f);
    w.put_actor(0, 0.0f, 30.0f);
    w.put_actor(1, 0.0f, 10.0f);
    w.put_actor(2, 0.0f, 20.0f);
    w.put_point(origin_at, 0.0f, 0.0f, 0.0f);
    distance_list(x);
    // The complete call supplies the reference that both inner entries have to reproduce.
    const std::vector<Entry> whole = entries(list_at, 12);

    // Entered on the frame and registers the routine holds at its clearing loop.
    const u32 frame = zarn::test::GuestMachine::stack_top - 0x30;
    for (const bool one_step : {false, true}) {
        w.fill(list_at, 0x77, 48);
        // The later entry starts past the marking of the first slot, so that mark is written by
        // hand. For the earlier entry the slot holds 0x77 and the loop has to mark it itself.
        w.put_u8(list_at, one_step ? 0xFF : 0x77);
        // The frame is 0x30 bytes with s0 to s3 saved at +0x20 to +0x2C. The exit loads them back,
        // which the checks for 0x100 and 0x103 confirm.
        w.put_words(frame + 0x20, {0x100, 0x101, 0x102, 0x103});
        w.set_reg(guest::sp, frame);
        // s0 to s3 take the routine's four arguments in call order (actor, origin, list, mask 0),
        // matching the reference call.
        w.set_reg(guest::s0, x);
        w.set_reg(guest::s1, origin_at);
        w.set_reg(guest::s2, list_at);
        w.set_reg(guest::s3, 0);
        w.set_reg(guest::v1, 0);
        (one_step ? func_800F58AC_s9 : func_800F5894_s9)(w.rdram(), w.ctx());
        const std::vector<Entry> got = entries(list_at, 12);
        EXPECT_EQ(std::vector<Entry>(got.begin(), got.begin() + 3),
                  std::vector<Entry>(whole.begin(), whole.begin() + 3))
            << one_step;
        EXPECT_EQ(got[3].index, 0xFFu) << one_step;
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        EXPECT_EQ(w.reg(guest::s0), 0x100u);
        EXPECT_EQ(w.reg(guest::s3), 0x103u);
    }
}

// Entries here are 44 bytes: index, angle and distance in the first 12, the listed actor's zone
// from +0x0C. The fourth entry starts at 3 * 44 = 0x84. At most three others can be listed, so its
// zone part, at +0x90, holds the measuring actor's own zone.
class ZoneList : public NeighbourLists {
protected:
    void zone_list(u32 x) { w.call(func_800F5AEC, {x, list_at}); }
};

TEST_F(ZoneList, OnlyActorsSharingALayerAreListedWithTheirZones) {
    const u32 x = w.put_actor(0, 0.0f, 0.0f, 300);
    const u32 a1 = w.put_actor(1, 40.0f, 30.0f, -700);
    const u32 a2 = w.put_actor(2, -10.0f, 0.0f, 100);
    const u32 a3 = w.put_actor(3, 0.0f, 90.0f);
    w.put_u32(x + actor::base_word, 0xB0B0);
    w.put_u32(a1 + actor::base_word, 0xB1B1);
    w.put_u16(x + actor::state_flags, 0x0008);
    // 0x0018 & 0x0008 is nonzero, so slot 1 shares a layer with x; its extra bit 0x0010 does not
    // matter.
    w.put_u16(a1 + actor::state_flags, 0x0018);
    w.put_u16(a2 + actor::state_flags, 0x0010); // no shared layer
    w.put_u16(a3 + actor::state_flags, 0x0100); // any layer
    w.fill(list_at, 0x77, 176);
    zone_list(x);
    EXPECT_EQ(indexes(list_at, 44), (std::vector<u8>{1, 3, 0xFF, 0xFF}));
    const std::vector<Entry> got = entries(list_at, 44);
    EXPECT_EQ(got[0], measured(1, 0, 0, 40, 30));
    EXPECT_EQ(got[1], measured(3, 0, 0, 0, 90));
    // The measuring actor's own circle at +0x90, the listed one's at +0x0C.
    EXPECT_EQ(w.f32_at(list_at + 0x90), 33.0f);
    EXPECT_EQ(w.f32_at(list_at + 0x94), 0.0f);
    EXPECT_EQ(w.f32_at(list_at + 0x98), 33.0f);
    EXPECT_EQ(w.u32_at(list_at + 0x9C), 300u);
    EXPECT_EQ(w.u32_at(list_at + 0xAC), 0xB0B0u);
    // The angle is stored as a signed 32-bit value, so -700 has to read as 0xFFFFFD44, with the
    // sign carried into the upper half.
    EXPECT_EQ(w.u32_at(list_at + 0x0C + zone::zone_angle), static_cast<u32>(-700));
    EXPECT_EQ(w.f32_at(list_at + 0x0C + zone::centre_x), 40.0f);
    EXPECT_EQ(w.u32_at(list_at + 0x0C + zone::extra_word), 0xB1B1u);
}

TEST_F(ZoneList, BodyZonesComeFromTheBodyOnTheMeasuringActorsSide) {
    const u32 x = w.put_actor(2, 0.0f, 0.0f);
    const u32 y = w.put_actor(0, 100.0f, 0.0f);
    // Quarter 3 of x governs both zones: the builder calls below pass 3 for y as well.
    w.put_u16(x + actor::direction_quarter, 3);
    w.put_u16(x + actor::state_flags, 0x0080 | 0x0020);
    w.put_u16(y + actor::state_flags, 0x0020);
    w.put_u16(y + actor::motion_flags, 0x2000);
    w.put_point(x + actor::joint_point(2), 5.0f, 0.0f, 0.0f);
    w.put_point(y + actor::joint_point(2), 65.0f, 0.0f, 0.0f);
    w.leave_out(1);
    w.leave_out(3);
    // Each joint gets its own position, for example joint 5 of y at (70, 0, -10), so a mix-up of
    // joints or actors can show in the zone bytes.
    for (const u32 k : {1u, 5u, 8u, 9u, 15u, 17u}) {
        w.put_point(x + actor::joint_point(k), 5.0f, 20.0f + static_cast<float>(k), 0.0f);
        w.put_point(y + actor::joint_point(k), 65.0f + static_cast<float>(k), 0.0f, -2.0f * static_cast<float>(k));
    }
    zone_list(x);
    // The zones the body builder gives, the measuring actor's in its quarter's frame.
    const u32 own = origin_at;
    // The zone list takes no origin point, which leaves the memory at origin_at free for the two
    // expected zones.
    const u32 other = origin_at + zone::size;
    w.call(func_8013AA20, {x, own, 3});
    w.call(func_8013AA20, {y, other, 3});
    // 0x1C bytes stop just before the word at +0x1C of the zone, where the actor's base_word goes.
    EXPECT_EQ(w.bytes_at(list_at + 0x90, 0x1C), w.bytes_at(own, 0x1C));
    EXPECT_EQ(w.bytes_at(list_at + 0x0C, 0x1C), w.bytes_at(other, 0x1C));
    EXPECT_EQ(entries(list_at, 44)[0], measured(0, w.f32_at(own + zone::centre_x), w.f32_at(own + zone::centre_z),
                                                w.f32_at(other + zone::centre_x), w.f32_at(other + zone::centre_z)))
        << "between the zone centres";
}

TEST_F(ZoneList, EqualZoneDistancesKeepSlotOrderAndAnActorLeftOutIsSkipped) {
    const u32 x = w.put_actor(3, 0.0f, 0.0f);
    for (u32 i = 0; i < 3; i++) {
        w.put_u16(w.put_actor(i, i == 1 ? 10.0f : 0.0f, i == 1 ? 0.0f : -10.0f) + actor::state_flags, 0x0008);
    }
    w.put_u16(x + actor::state_flags, 0x0008);
    // Slot 0 was placed at (0, -10) like slot 2. Moving it to (0, 10) puts three actors exactly 10
    // away in three directions.
    w.put_point(OverlayBWorld::actor(0) + actor::base_position, 0.0f, 0.0f, 10.0f);
    zone_list(x);
    EXPECT_EQ(indexes(list_at, 44), (std::vector<u8>{0, 1, 2, 0xFF}));
    // The list closes up when slot 1 is left out: slot 2 moves into the second entry and no gap
    // remains.
    w.put_u16(OverlayBWorld::actor(1) + actor::motion_flags, 0x0040);
    zone_list(x);
    EXPECT_EQ(indexes(list_at, 44), (std::vector<u8>{0, 2, 0xFF, 0xFF}));
}

// The others stand 10, 20 and 30 from x in slot order, so the expected partner is the lowest slot
// that is not ruled out.
class PartnerSwitch : public NeighbourLists {
protected:
    PartnerSwitch() {
        x = w.put_actor(0, 0.0f, 0.0f);
        w.put_actor(1, 10.0f, 0.0f);
        w.put_actor(2, 20.0f, 0.0f);
        w.put_actor(3, 30.0f, 0.0f);
    }
    u32 x = 0;
};

TEST_F(PartnerSwitch, TheNearestOtherActorBecomesThePartner) {
    w.put_u8(x + actor::linked_index, 1);
    w.put_u8(x + actor::second_link_index, 2);
    w.set_reg(guest::s0, 0xABCD);
    EXPECT_EQ(w.call(func_800F6440, {x, 0x8001}), 1u);
    EXPECT_EQ(w.u8_at(x + actor::linked_index), 3u) << "the partner and the second link are skipped though nearer";
    EXPECT_EQ(w.reg(guest::s0), 0xABCDu);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    const std::vector<Call> told = calls_of("func_800EA2C0");
    ASSERT_EQ(told.size(), 1u);
    // The first two values are the slots of x and of its new partner.
    EXPECT_EQ(std::vector<u32>(told[0].args.begin(), told[0].args.begin() + 4),
              (std::vector<u32>{0, 3, 2, 0xFFFFFFFFu}));
}

TEST_F(PartnerSwitch, ASolePartnerIsKeptAndBitZeroIsNeeded) {
    w.leave_out(2);
    w.leave_out(3);
    w.put_u8(x + actor::linked_index, 1);
    w.put_u8(x + actor::second_link_index, 0xFF);
    EXPECT_EQ(w.call(func_800F6440, {x, 1}), 0u);
    EXPECT_EQ(w.u8_at(x + actor::linked_index), 1u);
    // A candidate exists again, so the next refusal can come only from the clear bit 0 of the
    // argument 2.
    w.put_actor(2, 20.0f, 0.0f);
    EXPECT_EQ(w.call(func_800F6440, {x, 2}), 0u) << "bit 0 clear";
    EXPECT_EQ(w.u8_at(x + actor::linked_index), 1u);
    // This check has to precede the successful switch below, because a switch records a call.
    EXPECT_TRUE(calls_of("func_800EA2C0").empty());
    EXPECT_EQ(w.call(func_800F6440, {x, 3}), 1u);
    EXPECT_EQ(w.u8_at(x + actor::linked_index), 2u);
}

TEST_F(PartnerSwitch, ItsEndLeavesTheFrameWithTheResultAsItStands) {
    // The entry is just the routine's exit: it reloads s0 from +0x48, drops the 0x50-byte frame
    // and leaves v0 alone.
    const u32 frame = zarn::test::GuestMachine::stack_top - 0x50;
    w.put_u32(frame + 0x48, 0x5AFE);
    w.set_reg(guest::sp, frame);
    w.set_reg(guest::v0, 7);
    func_800F6534_s9(w.rdram(), w.ctx());
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    EXPECT_EQ(w.reg(guest::s0), 0x5AFEu);
    EXPECT_EQ(w.reg(guest::v0), 7u);
}

class ContactTest : public NeighbourLists {
protected:
    ContactTest() {
        a = w.put_actor(0, 0.0f, 0.0f);
        b = w.put_actor(1, 10.0f, 0.0f);
    }
    u32 test(u16 fa, u16 fb) {
        w.put_u16(a + actor::state_flags, fa);
        w.put_u16(b + actor::state_flags, fb);
        return w.call(func_800F6124, {a, b});
    }
    // The pool so that the next draw takes a slot holding `value`.
    void next_draw(s16 value) {
        w.put_u32(game::sdk::random_seed, 0);
        // With seed 0 this is (2 * 3) >> 2 = 1, so the value goes into slot 1. The expression
        // follows the generator's step and must change along with it.
        const u32 slot = ((((4u * 0 + 2) * (4u * 0 + 3)) >> 2) & 31u);
        w.put_u16(game::random_pool::slot(slot), static_cast<u16>(value));
    }
    u32 a = 0;
    u32 b = 0;
};

TEST_F(ContactTest, TheFlagsDecideBeforeAnyDraw) {
    // Sharing 0x0010 does not count as a test layer, as the first row shows. 0x0008 with 0x0209
    // shares 0x0008 and has bit 0, so the result is 0x0209 & 0x0200 = 0x200. 0x0620 carries both
    // 0x0200 and 0x0400, but bit 0 is clear and only 0x400 comes back.
    const struct {
        u16 fa, fb;
        u32 result;
    } cases[] = {
        {0x0010, 0x0011, 1},                              // no shared test layer: b's bit 0
        {0x0008, 0x0010, 0},     {0x0008, 0x0209, 0x200}, // shared, b's bit 0: b's 0x200
        {0x0028, 0x0009, 0},     {0x0020, 0x0420, 0x400}, // shared, not held: b's 0x400
        {0x0020, 0x0620, 0x400}, {0x0020, 0x0020, 0},
    };
    for (const auto& c : cases) {
        const u32 seed = w.u32_at(game::sdk::random_seed);
        EXPECT_EQ(test(c.fa, c.fb), c.result) << std::hex << c.fa << " " << c.fb;
        EXPECT_EQ(w.u32_at(game::sdk::random_seed), seed) << "no draw";
    }
}

TEST_F(ContactTest, AHeldActorDropsIntoStateFiftyTwoOnTheChance) {
    // 300 is the highest draw that still succeeds; the 301 further down pins the other side of the
    // limit.
    next_draw(300);
    w.put_u16(b + actor::sub_step, 9);
    w.set_reg(guest::s0, 0x1111);
    EXPECT_EQ(test(0x0008, 0x0208), 4u);
    EXPECT_EQ(w.u16_at(b + actor::state_id), 52u);
    EXPECT_EQ(w.u16_at(b + actor::sub_step), 4u);
    EXPECT_EQ(w.u16_at(b + actor::frame_flags) & 0x0011, 0x0011) << "it runs again in this frame";
    EXPECT_EQ(w.reg(guest::s0), 0x1111u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);

    next_draw(301);
    // The first half left state 52 behind, so a known state is put back to show that a failed
    // chance writes none.
    w.put_u16(b + actor::state_id, 3);
    EXPECT_EQ(test(0x0008, 0x0208), 0u);
    EXPECT_EQ(w.u16_at(b + actor::state_id), 3u);
}

TEST_F(ContactTest, TheInnerEntryFinishesTheTestFromItsRegisters) {
    const u32 frame = zarn::test::GuestMachine::stack_top - 0x18;
    w.put_u32(frame + 0x10, 0x2222);
    w.set_reg(guest::sp, frame);
    w.set_reg(guest::s0, b);
    w.set_reg(guest::v0, 0x0008);
    // v0 and v1 stand for the flags of a and b, already loaded. The records are not given these
    // flags, so the result has to come from the registers: the pair 0x0008 and 0x0209 again yields
    // 0x200.
    w.set_reg(guest::v1, 0x0009 | 0x0200);
    func_800F6144_s9(w.rdram(), w.ctx());
    EXPECT_EQ(w.reg(guest::v0), 0x200u);
    EXPECT_EQ(w.reg(guest::s0), 0x2222u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST(CurrentActorMark, SetOnlyUnderAllFourConditions) {
    OverlayBWorld w;
    const u32 x = w.put_actor(2, 0.0f, 0.0f);
    const u32 profile = scratch_at;
    w.put_u32(x + actor::profile_record, profile);
    w.put_u32(context::address + context::current_actor, x);
    // Marking needs meter bit 0x04 without 0x08, options without 0x04, profile bit 0x04 or 0x08,
    // and layer 0x0008 or 0x0020. The unmarked rows break one condition each. For meter 0x0C only
    // the options byte can reveal a wrong mark, since 0x0C | 0x08 is still 0x0C.
    const struct {
        u8 meter, options;
        u32 profile_bits;
        u16 state_flags;
        bool marked;
    } cases[] = {
        {0x04, 0x00, 0x04, 0x0008, true},  {0x14, 0x01, 0x08, 0x0020, true},  {0x0C, 0x00, 0x04, 0x0008, false},
        {0x00, 0x00, 0x04, 0x0008, false}, {0x04, 0x04, 0x04, 0x0008, false}, {0x04, 0x00, 0x03, 0x0008, false},
        {0x04, 0x00, 0x04, 0x0010, false},
    };
    for (const auto& c : cases) {
        // All inputs are rewritten for each row, because a marked row leaves bits behind that
        // would block the next one.
        w.put_u8(x + actor::meter_flags, c.meter);
        w.put_u8(x + actor::contact_options, c.options);
        w.put_u32(profile + 0x38, c.profile_bits);
        w.put_u16(x + actor::state_flags, c.state_flags);
        w.call(func_800F6204, {context::address});
        // A mark changes both bytes: the second row goes from 0x14 to 0x1C here and from 0x01 to
        // 0x05 in the options.
        EXPECT_EQ(w.u8_at(x + actor::meter_flags), c.marked ? (c.meter | 0x08) : c.meter);
        EXPECT_EQ(w.u8_at(x + actor::contact_options), c.marked ? (c.options | 0x04) : c.options);
    }
}

} // namespace
} // namespace neighbour_lists_cases
