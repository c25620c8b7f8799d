/*
 * Checks the host side of the RSP: its lookup tables, the transfers between guest memory and the 4
 * KiB DMEM, the task runner, and the handling of jump targets. The runner asks a registered
 * callback for a microcode function, fills DMEM with the task and its data, calls the function and
 * judges its exit value. DMEM, the callback table and the recording variables are shared by the
 * whole process, so the fixtures refill or reset what they depend on before each test.
 */
#include "zarn/core/rsp_run_task.hpp"

#include "guest_machine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using zarn::rsp_dmem;

// DMEM is kept as host words, so the bytes of each word lie in reverse and the index is XORed with
// 3: address 0 is found at index 3. The mask wraps addresses at 4 KiB, so 0x1000 reads address 0.
std::uint8_t dmem_byte(std::uint32_t address) {
    return rsp_dmem[(address & 0xFFF) ^ 3];
}

// ---- Tables ----

TEST(RspTables, EntriesAtTheEnds) {
    zarn::rsp_init();
    struct Entry {
        int index;
        std::uint16_t reciprocal;
    };
    // The values agree with 2^17 * 512 / (512 + index), rounded down, with the bits above 16
    // dropped: index 256 gives 0x15555, stored as 0x5555. Index 0 would give 0x20000, which drops
    // to 0, and holds 0xFFFF instead.
    for (Entry e : {Entry{0, 0xFFFF}, Entry{1, 0xFF00}, Entry{256, 0x5555}, Entry{511, 0x0040}}) {
        EXPECT_EQ(zarn::rsp_reciprocal_table[e.index], e.reciprocal) << e.index;
    }
    struct Root {
        int index;
        std::uint16_t value;
    };
    for (Root e : {Root{0, 0x6A09}, Root{1, 0xFFFF}, Root{511, 0x6A64}}) {
        EXPECT_EQ(zarn::rsp_inverse_sqrt_table[e.index], e.value) << e.index;
    }
}

// Recomputes entries by plain search: b ends as the largest value with a * b * b below 2^44. Index
// 0 has a = 512, so b = 185363, and half of it is 0x16A09, stored as 0x6A09. The step of 7 keeps
// the search short and still meets odd and even indexes, which derive a differently.
TEST(RspTables, InverseSqrtMatchesAnUpwardSearch) {
    zarn::rsp_init();
    for (std::uint64_t i = 0; i < 512; i += 7) {
        const std::uint64_t a = (i & 1) != 0 ? (512 + i) >> 1 : 512 + i;
        // A valid start for each index, because a stays below 1024 and 1024 * 0x20000 * 0x20000 is
        // exactly 2^44.
        std::uint64_t b = 0x20000;
        while (a * (b + 1) * (b + 1) < (1ull << 44)) {
            b++;
        }
        EXPECT_EQ(zarn::rsp_inverse_sqrt_table[i], static_cast<std::uint16_t>(b >> 1)) << i;
    }
}

// ---- DMA ----

class RspDma : public testing::Test {
protected:
    void SetUp() override {
        for (std::uint32_t a = 0; a < 4096; a++) {
            // 0xEE does not occur among the source bytes 1 to 64, so a DMEM byte that was not
            // written can be told apart.
            zarn::set_dmem_u8(a, 0xEE);
        }
        for (std::uint32_t i = 0; i < 64; i++) {
            machine.put_u8(0x80010000u + i, static_cast<std::uint8_t>(i + 1));
        }
    }
    zarn::test::GuestMachine machine;
};

TEST_F(RspDma, ToDmemCopiesLengthPlusOneBytesFromTheAlignedAddress) {
    struct Case {
        std::uint32_t dmem;
        std::uint32_t length;
    };
    // Word-aligned and odd DMEM starts; counts with and without a partial word.
    for (Case c : {Case{0x100, 0}, Case{0x100, 6}, Case{0x100, 31}, Case{0x103, 9}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.dmem << " " << c.length);
        // Puts the 0xEE filler back, since DMEM still holds the bytes of the previous case.
        SetUp();
        // The guest address is rounded down to a multiple of 8, from 0x80010005 to 0x80010000, so
        // the first byte to arrive is 1. The length is one less than the count: 0 copies a single
        // byte.
        zarn::rsp_dma_to_dmem(machine.rdram(), c.dmem, 0x80010005u, c.length);
        EXPECT_EQ(dmem_byte(c.dmem - 1), 0xEE);
        for (std::uint32_t k = 0; k <= c.length; k++) {
            ASSERT_EQ(dmem_byte(c.dmem + k), k + 1) << k;
        }
        EXPECT_EQ(dmem_byte(c.dmem + c.length + 1), 0xEE);
    }
}

TEST_F(RspDma, DmemAddressesWrapAndAllOnesCopiesNothing) {
    // Eight bytes from 0xFFC fill the last four addresses and go on at 0. The guest address
    // without its 0x80 prefix names the same memory.
    zarn::rsp_dma_to_dmem(machine.rdram(), 0xFFC, 0x010000u, 7);
    EXPECT_EQ(dmem_byte(0xFFC), 1);
    EXPECT_EQ(dmem_byte(0xFFF), 4);
    EXPECT_EQ(dmem_byte(0x000), 5);
    EXPECT_EQ(dmem_byte(0x003), 8);
    EXPECT_EQ(dmem_byte(0x004), 0xEE);

    // All ones plus one is 0 in 32 bits, so the count is zero.
    zarn::rsp_dma_to_dmem(machine.rdram(), 0x200, 0x010000u, 0xFFFFFFFFu);
    EXPECT_EQ(dmem_byte(0x200), 0xEE);
}

TEST_F(RspDma, ToGuestIsTheSameWithTheDirectionsExchanged) {
    for (std::uint32_t i = 0; i < 16; i++) {
        zarn::set_dmem_u8(0xFF8 + i, static_cast<std::uint8_t>(0xA0 + i));
    }
    // Length 10 moves 11 bytes, and the source wraps from 0xFFF to 0 after the first eight. The
    // guest address is rounded down to 0x80020008, and the twelfth byte there must stay 0.
    zarn::rsp_dma_to_guest(machine.rdram(), 0xFF8, 0x8002000Cu, 10);
    std::vector<std::uint8_t> expected;
    for (std::uint32_t i = 0; i <= 10; i++) {
        expected.push_back(static_cast<std::uint8_t>(0xA0 + i));
    }
    expected.push_back(0);
    EXPECT_EQ(machine.bytes_at(0x80020008u, 12), expected);
}

TEST(RspDmem, HalfwordsAndWordsAreBigEndianAtAnyAddress) {
    zarn::set_dmem_u32(0x10, 0x11223344u);
    EXPECT_EQ(dmem_byte(0x10), 0x11);
    EXPECT_EQ(dmem_byte(0x13), 0x44);
    EXPECT_EQ(zarn::dmem_u16(0x11), 0x2233);
    zarn::set_dmem_u16(0xFFF, 0xABCD);
    EXPECT_EQ(dmem_byte(0xFFF), 0xAB);
    EXPECT_EQ(dmem_byte(0x000), 0xCD);
    // The outer two bytes are whatever DMEM already holds, as this test does not clear it, so they
    // are read back instead of being assumed.
    EXPECT_EQ(zarn::dmem_u32(0xFFE),
              (static_cast<std::uint32_t>(dmem_byte(0xFFE)) << 24) | 0xABCD00u | dmem_byte(0x001));
}

// ---- The runner ----

struct Seen {
    int calls = 0;
    std::uint8_t* rdram = nullptr;
    std::uint32_t ucode = 0;
    std::array<std::uint8_t, 4096> dmem{};
};
// A microcode is a plain function pointer with no room for context, so the recorder reports
// through globals.
Seen seen;
int exit_value = 1;

// Takes its snapshot before leaving the marks, so a run sees the marks of the run before it and
// not its own.
int recording_microcode(std::uint8_t* rdram, std::uint32_t ucode) {
    seen.calls++;
    seen.rdram = rdram;
    seen.ucode = ucode;
    for (std::uint32_t a = 0; a < 4096; a++) {
        seen.dmem[a] = dmem_byte(a);
    }
    // Leaves a mark in the part of DMEM no task start overwrites.
    for (std::uint32_t a = 0xF80; a < 0xFC0; a++) {
        zarn::set_dmem_u8(a, static_cast<std::uint8_t>(a + seen.calls));
    }
    return exit_value;
}

// Type 7 stands for a task for which no microcode is registered.
zarn::MicrocodeFn* pick(const OSTask* task) {
    return task->type == 7 ? nullptr : &recording_microcode;
}

class RspRunner : public testing::Test {
protected:
    void SetUp() override {
        seen = Seen{};
        exit_value = 1;
        const zarn::HostRspCallbacks callbacks{&pick};
        zarn::set_rsp_callbacks(&callbacks);
        for (std::uint32_t i = 0; i < 0x1000; i++) {
            machine.put_u8(0x80030000u + i, static_cast<std::uint8_t>(i * 7));
        }
        // The task lives in guest memory and is edited in place through this pointer, so the
        // machine must outlive it.
        task = reinterpret_cast<OSTask*>(guest::word_ptr(machine.rdram(), 0x80001000u));
        task->type = 2;
        task->ucode = 0x80123456u;
        task->ucode_data = 0x80030003u; // read from the aligned address below
        task->data_ptr = 0x80040000u;
        task->data_size = 0x140;
    }
    // Unregisters the table, so that pick is not called by later tests.
    void TearDown() override { zarn::set_rsp_callbacks(nullptr); }

    zarn::test::GuestMachine machine;
    OSTask* task = nullptr;
};

TEST_F(RspRunner, FillsDmemWithTheTaskAndItsDataThenCallsTheMicrocode) {
    ASSERT_TRUE(zarn::rsp_run_task(machine.rdram(), task));
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.rdram, machine.rdram());
    EXPECT_EQ(seen.ucode, 0x80123456u);
    // The data fills 0xF80 bytes from the rounded-down address 0x80030000. The 16 words of the
    // task occupy the last 64 bytes, from 0xFC0.
    for (std::uint32_t a = 0; a < 0xF80; a++) {
        ASSERT_EQ(seen.dmem[a], static_cast<std::uint8_t>(a * 7)) << std::hex << a;
    }
    const auto* words = reinterpret_cast<const std::uint32_t*>(task);
    for (std::uint32_t k = 0; k < 16; k++) {
        const std::uint32_t at = 0xFC0 + 4 * k;
        const std::uint32_t word = (std::uint32_t{seen.dmem[at]} << 24) | (std::uint32_t{seen.dmem[at + 1]} << 16) |
                                   (std::uint32_t{seen.dmem[at + 2]} << 8) | seen.dmem[at + 3];
        EXPECT_EQ(word, words[k]) << k;
    }
}

TEST_F(RspRunner, TheRegionBetweenDataAndTaskSurvivesFromTaskToTask) {
    ASSERT_TRUE(zarn::rsp_run_task(machine.rdram(), task));
    task->ucode_data = 0x80030100u;
    ASSERT_TRUE(zarn::rsp_run_task(machine.rdram(), task));
    // The second snapshot must show the marks of the first run, which were written while calls was
    // 1.
    for (std::uint32_t a = 0xF80; a < 0xFC0; a++) {
        ASSERT_EQ(seen.dmem[a], static_cast<std::uint8_t>(a + 1)) << std::hex << a;
    }
    // DMEM address 3 now comes from source index 0x103, which proves that the data was loaded
    // again for the second task.
    EXPECT_EQ(seen.dmem[3], static_cast<std::uint8_t>(0x103 * 7));
}

TEST_F(RspRunner, NoMicrocodeForTheTaskRunsNothing) {
    // The filler shows that the runner looks for a microcode before it touches DMEM.
    for (std::uint32_t a = 0; a < 4096; a++) {
        zarn::set_dmem_u8(a, 0x3C);
    }
    task->type = 7;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zarn::rsp_run_task(machine.rdram(), task));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No registered RSP ucode for 7 (returned `nullptr`)\n");
    EXPECT_EQ(seen.calls, 0);
    for (std::uint32_t a = 0; a < 4096; a++) {
        ASSERT_EQ(dmem_byte(a), 0x3C) << std::hex << a;
    }

    // No table at all behaves the same.
    zarn::set_rsp_callbacks(nullptr);
    task->type = 2;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zarn::rsp_run_task(machine.rdram(), task));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No registered RSP ucode for 2 (returned `nullptr`)\n");
}

TEST_F(RspRunner, AnExitOtherThanOneIsReportedAsAFailure) {
    // Only 1 counts as a normal end, so 0 is a failure here as well.
    for (int value : {3, 0, -1}) {
        exit_value = value;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(zarn::rsp_run_task(machine.rdram(), task));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "RSP ucode 2 exited unexpectedly. exit_reason: " + std::to_string(value) + "\n");
    }
}

TEST_F(RspRunner, RunsThroughTheOsLayersTable) {
    // Initialising the table also makes the compiler check that both functions have the signatures
    // the OS layer expects.
    const vetrin::RspCallbacks table{&zarn::rsp_init, &zarn::rsp_run_task};
    table.init();
    EXPECT_TRUE(table.run_task(machine.rdram(), task));
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(RspRunner, TheCallbackTableIsCopied) {
    zarn::HostRspCallbacks callbacks{&pick};
    zarn::set_rsp_callbacks(&callbacks);
    // Clearing the caller's table after registration must not affect the runner.
    callbacks.select_microcode = nullptr;
    EXPECT_TRUE(zarn::rsp_run_task(machine.rdram(), task));
}

TEST(RspJump, TargetsLandInInstructionMemory) {
    // The low 12 bits are kept and 0x1000 is set, so 0x19C and 0x119C name the same target, and
    // 0xFFFF8ABC becomes 0x1ABC.
    EXPECT_EQ(zarn::rsp_jump_target(0x0000119Cu), 0x119Cu);
    EXPECT_EQ(zarn::rsp_jump_target(0x0000019Cu), 0x119Cu);
    EXPECT_EQ(zarn::rsp_jump_target(0xFFFF8ABCu), 0x1ABCu);
}

TEST(RspJump, UnhandledTargetPrintsTheJumpAndTheRegisters) {
    std::uint32_t regs[32];
    for (std::uint32_t r = 0; r < 32; r++) {
        // Repeats the register number in all four bytes, so a value printed beside the wrong name
        // is easy to spot.
        regs[r] = 0x01010101u * r;
    }
    testing::internal::CaptureStdout();
    // The returned 3 is a value other than 1, so a microcode that passes it on is reported by the
    // runner as a failure.
    EXPECT_EQ(zarn::rsp_unhandled_jump("vosk_audio_ucode", 0x00000ABCu, "rsp/vosk_audio.cpp", 1234, regs), 3);
    const std::string expected =
        "Unhandled jump target 0x0ABC in microcode vosk_audio_ucode, coming from [rsp/vosk_audio.cpp:1234]\n"
        "Register dump: r0  = 00000000 r1  = 01010101 r2  = 02020202 r3  = 03030303 r4  = 04040404 r5  = 05050505 "
        "r6  = 06060606 r7  = 07070707\n"
        "               r8  = 08080808 r9  = 09090909 r10 = 0A0A0A0A r11 = 0B0B0B0B r12 = 0C0C0C0C r13 = 0D0D0D0D "
        "r14 = 0E0E0E0E r15 = 0F0F0F0F\n"
        "               r16 = 10101010 r17 = 11111111 r18 = 12121212 r19 = 13131313 r20 = 14141414 r21 = 15151515 "
        "r22 = 16161616 r23 = 17171717\n"
        "               r24 = 18181818 r25 = 19191919 r26 = 1A1A1A1A r27 = 1B1B1B1B r28 = 1C1C1C1C r29 = 1D1D1D1D "
        "r30 = 1E1E1E1E r31 = 1F1F1F1F\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

} // namespace
