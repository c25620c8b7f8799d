// The RSP and audio-interface helpers, raw device words, the rounding-mode
// switch and the rope-style piece.
#include "zarn/device_registers_testing.hpp"
#include "devices_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/device_helpers.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <thread>

namespace devices_test {
namespace device_helpers_cases {
namespace {

namespace sdk = game::sdk;
constexpr u32 minus_one = 0xFFFFFFFFu;

// A reset register file reports status 1, the halted bit, which is why the first two calls succeed
// without any setup.
TEST(RspHelpers, ProgramCounterIsSetOnlyWhileHalted) {
    DeviceMachine m;
    EXPECT_EQ(m.call(func_80037730, {0x1080}), 0u);
    EXPECT_EQ(written(sdk::sp_program_counter), 0x1080u);
    // The reset path's chain of entries sets it to 0.
    EXPECT_EQ(m.call(func_80036358), 0u);
    EXPECT_EQ(written(sdk::sp_program_counter), 0u);

    // The reset also drops the recorded writes. Without it the 0 written above would still show,
    // and the last check could not tell that both refused calls left the counter alone.
    zarn::reset_device_registers();
    zarn::device_set_register(sdk::sp_status, 0x2); // running
    EXPECT_EQ(m.call(func_80037730, {0x1080}), minus_one);
    EXPECT_EQ(m.call(func_800363C0), minus_one);
    EXPECT_FALSE(written(sdk::sp_program_counter));
}

TEST(RspHelpers, StatusReadsAndBusyBits) {
    struct Case {
        u32 status;
        u32 busy;
    };
    // Busy means that at least one of bits 2, 3 and 4 is set (mask 0x1C), and the answer is 0 or 1
    // rather than the masked bits: 0x8 gives 1, while 0x23 has only bits 0, 1 and 5 and gives 0.
    const Case cases[] = {{0x1, 0}, {0x4, 1}, {0x8, 1}, {0x10, 1}, {0x23, 0}};
    for (const Case& c : cases) {
        DeviceMachine m;
        zarn::device_set_register(sdk::sp_status, c.status);
        EXPECT_EQ(m.call(func_80037710), c.status);
        EXPECT_EQ(m.call(func_800376F0), c.busy) << std::hex << c.status;
    }
    // Writes command the RSP; the status it reports stays.
    DeviceMachine m;
    // The write lands in the write record but does not change what a read returns, so the status
    // still reads the 1 it had after the reset.
    m.call(func_80037720, {0x2AAAA});
    EXPECT_EQ(written(sdk::sp_status), 0x2AAAAu);
    EXPECT_EQ(m.call(func_80037710), 1u);
}

TEST(RspHelpers, DmaByDirectionAndNothingWhileBusy) {
    DeviceMachine m;
    // The first argument picks the direction: 0 starts a transfer to memory, and a nonzero value
    // such as 5 one to the RSP. The DRAM address goes out as a physical one, and the length
    // register takes the length minus one, so 0x100 becomes 0xFF.
    EXPECT_EQ(m.call(func_80037760, {0, 0x04001000, 0x80300000u, 0x100}), 0u);
    EXPECT_EQ(written(sdk::sp_memory_address), 0x04001000u);
    EXPECT_EQ(written(sdk::sp_dram_address), 0x00300000u);
    EXPECT_EQ(written(sdk::sp_length_to_memory), 0xFFu);
    // This has to be checked before the next call, which writes that register.
    EXPECT_FALSE(written(sdk::sp_length_to_rsp));
    EXPECT_EQ(m.call(func_80037760, {5, 0x04000000, 0x80310000u, 0x40}), 0u);
    EXPECT_EQ(written(sdk::sp_length_to_rsp), 0x3Fu);

    zarn::reset_device_registers();
    // Halted, but with busy bit 2 set: being halted is not enough to start a transfer. The empty
    // write list then covers all the DMA registers at once.
    zarn::device_set_register(sdk::sp_status, 0x5);
    EXPECT_EQ(m.call(func_80037760, {0, 0x04001000, 0x80300000u, 0x100}), minus_one);
    EXPECT_TRUE(zarn::recent_device_writes().empty());
}

TEST(DeviceWords, GoThroughTheUncachedSegmentAfterTheIdleTest) {
    DeviceMachine m;
    // The physical address is moved into the uncached segment: 0x05000510 | 0xA0000000 is
    // 0xA5000510.
    EXPECT_EQ(m.call(func_80037840, {0x05000510, 0x1234}), 0u);
    EXPECT_EQ(written(0xA5000510u), 0x1234u);
    // The word read comes back through the pointer in the second argument; v0 carries only the
    // success code.
    EXPECT_EQ(m.call(func_800377F0, {0x05000510, records_at}), 0u);
    EXPECT_EQ(m.u32_at(records_at), 0x1234u);
    // One idle test for the write and one for the read.
    EXPECT_EQ(m.calls_named("bus busy").size(), 2u);
    // An RDRAM address stays in guest memory.
    m.call(func_80037840, {0x00002000, 0xFEED});
    EXPECT_EQ(m.u32_at(0x80002000u), 0xFEEDu);
}

TEST(AudioInterface, QueueFullIsBitThirtyOne) {
    DeviceMachine m;
    EXPECT_EQ(m.call(func_80037550), 0u);
    // Bits 31 and 30 are both set here and bit 30 alone below, so the pair shows that bit 30 plays
    // no part in the answer.
    zarn::device_set_register(0xA450000Cu, 0xC0000000u);
    EXPECT_EQ(m.call(func_80037550), 1u);
    zarn::device_set_register(0xA450000Cu, 0x40000000u);
    EXPECT_EQ(m.call(func_80037550), 0u);
}

// ---- Rounding mode ----

u32 one_third_bits() {
    // The volatile operands keep the division at run time. Folded by the compiler, it would ignore
    // the rounding mode in force.
    volatile float one = 1.0f;
    volatile float three = 3.0f;
    return std::bit_cast<u32>(one / three);
}

class RoundingMode : public ::testing::Test {
protected:
    // The calls change the host thread's own rounding mode, so it is saved and put back to keep it
    // from leaking into later tests.
    void SetUp() override { saved_ = std::fegetround(); }
    void TearDown() override { std::fesetround(saved_); }
    u32 set(u32 mode) { return m.call(func_800376C0, {mode}); }
    DeviceMachine m;

private:
    int saved_ = FE_TONEAREST;
};

TEST_F(RoundingMode, ReturnsTheOldModeAndRoundsLaterDivisions) {
    EXPECT_EQ(set(0), 0u);
    // One third lies between the floats 0x3EAAAAAA and 0x3EAAAAAB and is closer to the upper one.
    // Nearest and upward therefore give ...AB, toward zero and downward ...AA.
    EXPECT_EQ(one_third_bits(), 0x3EAAAAABu);
    EXPECT_EQ(set(1), 0u);
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    EXPECT_EQ(one_third_bits(), 0x3EAAAAAAu);
    EXPECT_EQ(set(2), 1u);
    EXPECT_EQ(one_third_bits(), 0x3EAAAAABu);
    EXPECT_EQ(set(3), 2u);
    EXPECT_EQ(std::fegetround(), FE_DOWNWARD);
    // 5 & 3 is 1, so this selects rounding toward zero, and the next call reports 1 as the old
    // mode.
    EXPECT_EQ(set(5), 3u) << "only the low two bits count";
    EXPECT_EQ(std::fegetround(), FE_TOWARDZERO);
    EXPECT_EQ(set(0), 1u);
}

TEST_F(RoundingMode, ChangesOnlyTheCallingThread) {
    set(0);
    u32 inside = 0;
    // No mode has the value 99, so the check below also proves that the thread stored a result.
    u32 previous = 99;
    // The thread needs a register context of its own, since m.call would use the machine's; only
    // guest memory is shared. It starts with the creator's rounding mode, which set(0) made
    // nearest, hence the old mode of 0.
    std::thread other([&] {
        guest_context ctx{};
        zarn::reset_context(&ctx);
        guest::set_reg(&ctx, guest::a0, 1);
        func_800376C0(m.rdram(), &ctx);
        previous = guest::reg_u32(&ctx, guest::v0);
        inside = one_third_bits();
    });
    other.join();
    EXPECT_EQ(previous, 0u);
    EXPECT_EQ(inside, 0x3EAAAAAAu);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(one_third_bits(), 0x3EAAAAABu);
}

// ---- Rope style ----

struct StyleSeen {
    u32 a3;
    u32 t0;
};
// The continuation is a plain function pointer and cannot carry state, so what it sees goes into
// this shared list, which is cleared before each case.
std::vector<StyleSeen>& seen() {
    static std::vector<StyleSeen> s;
    return s;
}
void style_continuation(std::uint8_t*, guest_context* ctx) {
    seen().push_back({guest::reg_u32(ctx, guest::a3), guest::reg_u32(ctx, guest::t0)});
}

TEST(RopeStyle, StyleAndStrandFlagPerRopeAndPoint) {
    struct Case {
        int rope;
        int point;
        u32 a3;
        u32 t0;
    };
    constexpr u32 kept = 0x77;
    // Rope 0 leaves t0 untouched, shown by the marker. Rope 1 changes between points 3 and 4 and
    // rope 3 between points 2 and 3, so both sides of each border are listed. Ropes 4 and -1 give
    // the same pair, 0 and 3.
    const Case cases[] = {{0, 0, 1, kept}, {0, 6, 1, kept}, {1, 0, 1, 1}, {1, 3, 1, 1}, {1, 4, 0, 3},
                          {1, 6, 0, 3},    {2, 2, 0, 2},    {3, 0, 0, 1}, {3, 2, 0, 1}, {3, 3, 1, 0},
                          {3, 6, 1, 0},    {4, 0, 0, 3},    {-1, 5, 0, 3}};
    DeviceMachine m;
    zarn::init_function_map();
    zarn::set_function(sdk::rope_style_entry, style_continuation);
    for (const Case& c : cases) {
        seen().clear();
        // The routine takes its inputs from s7 and s6, not from argument registers. The 0x55 in a3
        // matches no expected value, so a routine that left a3 alone would fail.
        m.set_reg(guest::s7, static_cast<u32>(c.rope));
        m.set_reg(guest::s6, static_cast<u32>(c.point));
        m.set_reg(guest::t0, kept);
        m.set_reg(guest::a3, 0x55);
        m.call(func_8003635C);
        ASSERT_EQ(seen().size(), 1u);
        EXPECT_EQ(seen()[0].a3, c.a3) << "rope " << c.rope << " point " << c.point;
        EXPECT_EQ(seen()[0].t0, c.t0) << "rope " << c.rope << " point " << c.point;
    }
    // Drops the continuation again, so that later tests do not land in it.
    zarn::init_function_map();
}

} // namespace
} // namespace device_helpers_cases
} // namespace devices_test
