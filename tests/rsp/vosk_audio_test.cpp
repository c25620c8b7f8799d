// The command walk, dispatch, the buffer commands, the fatal jump path and a
// whole game-like audio frame.

#include "audio_rig.hpp"

#include "rsp/vosk_audio.hpp"
#include "zarn/core/rsp_run_task.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace audio_test {
namespace {

// Checks how the microcode fetches a command list in windows, dispatches through its table, moves
// and mixes DMEM buffers and stops at an unknown jump target, then runs two whole frames. Tests
// build a list of Cmd values, run it on an AudioRig and read the effect from DMEM or guest memory,
// in most cases comparing with the model too. Offsets in the buffer commands count from 0x4F0, so
// offset 0x100 is DMEM address 0x5F0. cmd_bytes gives a command as it lies in guest memory, high
// byte of w0 first, which lets a test plant commands there or have a list rewrite itself.
// filled_image puts a known byte in the buffers so that untouched bytes stand out.
std::vector<std::uint8_t> cmd_bytes(Cmd c) {
    std::vector<std::uint8_t> b;
    for (std::uint32_t w : {c.w0, c.w1}) {
        for (int s = 24; s >= 0; s -= 8) {
            b.push_back(static_cast<std::uint8_t>(w >> s));
        }
    }
    return b;
}

UcodeImage filled_image(std::uint8_t fill) {
    UcodeImage image = game_ucode_image();
    // Starts at the buffers, so the opcode table, the constants and the codebook below keep the
    // game's contents.
    std::fill(image.bytes.begin() + 0x4F0, image.bytes.end(), fill);
    return image;
}

// ---- The walk ----

TEST(AudioWalk, ListOf320BytesIsOneWindowEndingAfterItsFortiethCommand) {
    AudioRig rig;
    // 40 commands of eight bytes fill the 320-byte window exactly, with the only visible command
    // in the last place.
    std::vector<Cmd> list(39, noop());
    list.push_back(set_rate_low(0x1111));
    // The next command in guest memory lies outside the list.
    rig.put(AudioRig::list_at + 320, cmd_bytes(set_rate_low(0x2222)));
    ASSERT_TRUE(rig.run(game_ucode_image(), list));
    EXPECT_EQ(AudioRig::dmem_half(0xFEA), 0x1111);
    rig.expect_model_agrees();
}

// Tells apart when the two windows are read. Both rewrites happen while the first window runs: the
// one to command 39 comes too late, as that command is already in DMEM, while the one to command
// 40 is picked up by the next fetch.
TEST(AudioWalk, ListOf328BytesFetchesASecondWindowAfterTheFirstHasRun) {
    AudioRig rig;
    UcodeImage image = game_ucode_image();
    // Command 0 rewrites command 40 in guest memory, command 1 rewrites command 39.
    const std::vector<std::uint8_t> late = cmd_bytes(set_rate_low(0x3333));
    const std::vector<std::uint8_t> early = cmd_bytes(set_loop_state(0x654320));
    std::copy(late.begin(), late.end(), image.bytes.begin() + 0x4F0 + 0x100);
    std::copy(early.begin(), early.end(), image.bytes.begin() + 0x4F0 + 0x108);
    std::vector<Cmd> list{save_buffer(0x100, 8, AudioRig::list_at + 320),
                          save_buffer(0x108, 8, AudioRig::list_at + 312)};
    // Commands 0 and 1 are the two saves, so padding to 39 puts the next two pushes at indices 39
    // and 40.
    list.resize(39, noop());
    list.push_back(set_loop_state(0x123450));
    list.push_back(set_rate_low(0x5555));
    ASSERT_EQ(list.size(), 41u);

    ASSERT_TRUE(rig.run(image, list));
    // The first window was read at once: command 39 ran as it stood before.
    EXPECT_EQ(AudioRig::dmem_word(0x00E), 0x00123450u);
    // The second window came from the guest after command 0 ran.
    EXPECT_EQ(AudioRig::dmem_half(0xFEA), 0x3333);
    // The window starts at 0x2B0; its first word is now the opcode word of the rewritten command
    // 40.
    EXPECT_EQ(AudioRig::dmem_word(0x2B0), 0x0E000000u);
    // Only eight bytes were fetched into it: command 1 is still in the window.
    EXPECT_EQ(AudioRig::dmem_word(0x2B8), list[1].w0);
    rig.expect_model_agrees();
}

// 130 commands are 1040 bytes: three full windows and a last one of 80 bytes. Each command stores
// its own index, so 129 at the end means the last command was the last to run.
TEST(AudioWalk, ManyWindowsReadConsecutiveGuestAddresses) {
    AudioRig rig;
    std::vector<Cmd> list;
    for (std::uint16_t i = 0; i < 130; i++) {
        list.push_back(set_rate_low(i));
    }
    ASSERT_TRUE(rig.run(game_ucode_image(), list));
    EXPECT_EQ(AudioRig::dmem_half(0xFEA), 129);
    rig.expect_model_agrees();
}

TEST(AudioWalk, CommandsOutsideTheListDoNotRun) {
    // A command runs only if its eight bytes lie within the size: 12 bytes run the first command
    // but not the second, and 4 bytes run none.
    for (std::uint32_t size : {0u, 4u, 12u}) {
        SCOPED_TRACE(size);
        AudioRig rig;
        ASSERT_TRUE(rig.run(game_ucode_image(), {set_rate_low(0x1234), set_rate_low(0x5678)}, size));
        EXPECT_EQ(AudioRig::dmem_half(0xFEA), size >= 8 ? 0x1234 : static_cast<std::int16_t>(0x0000));
        rig.expect_model_agrees();
    }
}

// Only the table decides what an opcode does. A mix with gain 0 would turn 0x7FFF into 0x7FFE, so
// the unchanged halfword at 0x4F0 shows that the last command did nothing.
TEST(AudioWalk, DispatchFollowsTheTableNotTheOpcode) {
    AudioRig rig;
    UcodeImage image = game_ucode_image();
    image.set_u16(2 * 4, 0xF2B0);  // opcode 4 now sets the rate, through a sign-extended entry
    image.set_u16(2 * 12, 0x07D4); // opcode 12 is a no-op
    image.set_u16(0x4F0, 0x7FFF);
    // Opcodes 0x80 and above index like the opcode minus 0x80.
    ASSERT_TRUE(rig.run(image, {{0x84000000u, 0xABCD}, mix(0x7FFF, 0, 0), {0x8C000000u, 0x00000000u}}));
    EXPECT_EQ(static_cast<std::uint16_t>(AudioRig::dmem_half(0xFEA)), 0xABCD);
    EXPECT_EQ(AudioRig::dmem_half(0x4F0), 0x7FFF);
    rig.expect_model_agrees();
}

// ---- Buffer commands ----

TEST(AudioBuffers, ClearBufferRoundsItsCountUpToWholeBlocks) {
    struct Case {
        std::uint32_t count;
        std::uint32_t cleared;
    };
    for (Case c : {Case{0, 16}, Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{736, 736}}) {
        SCOPED_TRACE(c.count);
        AudioRig rig;
        ASSERT_TRUE(rig.run(filled_image(0xAA), {clear_buffer(0x100, c.count)}));
        // The loop also covers 16 bytes on either side, which must keep the fill byte.
        for (std::uint32_t a = 0x5F0 - 16; a < 0x5F0 + c.cleared + 16; a++) {
            const bool inside = a >= 0x5F0 && a < 0x5F0 + c.cleared;
            ASSERT_EQ(AudioRig::dmem_byte(a), inside ? 0 : 0xAA) << std::hex << a;
        }
    }
}

TEST(AudioBuffers, OffsetsPastTheEndOfDmemContinueAtZero) {
    AudioRig rig;
    // 0x4F0 + 0xB08 = 0xFF8: eight bytes at the top, then eight from 0x000.
    ASSERT_TRUE(rig.run(filled_image(0x55), {move_buffer(0xB08, 0x100, 16), clear_buffer(0xB08, 16)}));
    // The table entries of opcodes 0 to 3, which the move read after wrapping to address 0.
    const std::vector<std::uint8_t> table_start{0x17, 0xD4, 0x13, 0x9C, 0x11, 0x9C, 0x1A, 0x64};
    for (std::uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(AudioRig::dmem_byte(0x5F8 + i), table_start[i]);
        EXPECT_EQ(AudioRig::dmem_byte(0xFF8 + i), 0);
        EXPECT_EQ(AudioRig::dmem_byte(i), 0);
    }
    EXPECT_EQ(AudioRig::dmem_byte(0x008), 0x11); // opcode 4's entry follows, untouched
    rig.expect_model_agrees();
}

// The guest address samples_at + 5 is taken as samples_at, so the single byte loaded is 1 and not
// 6. The byte 0x43 next to the saved 0x42 must not reach guest memory.
TEST(AudioBuffers, LoadAndSaveMoveExactlyTheirCount) {
    AudioRig rig;
    rig.put(AudioRig::samples_at, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    rig.put(AudioRig::output_at, std::vector<std::uint8_t>(16, 0xEE));
    UcodeImage image = filled_image(0xAA);
    image.bytes[0x4F0 + 0x200] = 0x42;
    image.bytes[0x4F0 + 0x201] = 0x43;
    ASSERT_TRUE(
        rig.run(image, {load_buffer(0x100, 0, AudioRig::samples_at), load_buffer(0x110, 1, AudioRig::samples_at + 5),
                        save_buffer(0x200, 0, AudioRig::output_at), save_buffer(0x200, 1, AudioRig::output_at + 8)}));
    // Count 0 moved nothing; count 1 one byte; the guest side is aligned down to 8 bytes.
    EXPECT_EQ(AudioRig::dmem_byte(0x5F0), 0xAA);
    EXPECT_EQ(AudioRig::dmem_byte(0x600), 1);
    EXPECT_EQ(AudioRig::dmem_byte(0x601), 0xAA);
    const std::vector<std::uint8_t> out = rig.bytes(AudioRig::output_at, 16);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x42, 0xEE, 0xEE, 0xEE,
                                              0xEE, 0xEE, 0xEE, 0xEE}));
    rig.expect_model_agrees();
}

TEST(AudioBuffers, LoadCodebookCopiesItsCountToTheCodebookArea) {
    // 0x120 is longer than the 0x100-byte codebook area, so that copy runs on into the buffers
    // from 0x4F0.
    for (std::uint32_t count : {0u, 1u, 0x120u}) {
        SCOPED_TRACE(count);
        AudioRig rig;
        std::vector<std::uint8_t> book(0x130);
        for (std::size_t i = 0; i < book.size(); i++) {
            book[i] = static_cast<std::uint8_t>(i + 1);
        }
        rig.put(AudioRig::samples_at, book);
        UcodeImage image = filled_image(0xAA);
        // filled_image starts at 0x4F0; this extends the marker over the codebook area, so the
        // loop below can check 0x130 bytes in one go.
        std::fill(image.bytes.begin() + 0x3F0, image.bytes.begin() + 0x4F0, 0xAA);
        // The source is three bytes off alignment and still gives the book from its first byte,
        // since the guest address is rounded down to a multiple of 8.
        ASSERT_TRUE(rig.run(image, {load_codebook(count, AudioRig::samples_at + 3)}));
        for (std::uint32_t i = 0; i < 0x130; i++) {
            ASSERT_EQ(AudioRig::dmem_byte(0x3F0 + i), i < count ? static_cast<std::uint8_t>(i + 1) : 0xAA) << i;
        }
        rig.expect_model_agrees();
    }
}

// Source 0x600 and destination 0x608 overlap. The first block arrives intact because its 16 bytes
// are read before the first is written. The second block then finds 8 to 15 at 0x610, left there
// by the first, followed by the original 24 to 31.
TEST(AudioBuffers, MoveBufferReadsEachBlockBeforeWritingIt) {
    AudioRig rig;
    UcodeImage image = filled_image(0);
    for (std::uint32_t i = 0; i < 32; i++) {
        image.bytes[0x600 + i] = static_cast<std::uint8_t>(i);
    }
    ASSERT_TRUE(rig.run(image, {move_buffer(0x110, 0x118, 32)}));
    for (std::uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(AudioRig::dmem_byte(0x608 + i), i);
    }
    // The second block read bytes the first block had already written.
    for (std::uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(AudioRig::dmem_byte(0x618 + i), 8 + i);
        EXPECT_EQ(AudioRig::dmem_byte(0x620 + i), 24 + i);
    }
    rig.expect_model_agrees();
}

// Left samples are zero or positive and right samples negative, so a swapped pair would be
// noticed. The output, 184 pairs of four bytes from 0x4F0, ends at 0x7D0, below both sources.
TEST(AudioBuffers, InterleavePairsTheMainBuffers) {
    AudioRig rig;
    UcodeImage image = game_ucode_image();
    for (std::uint32_t i = 0; i < 184; i++) {
        image.set_s16(0x9D0 + 2 * i, static_cast<std::int16_t>(i));
        image.set_s16(0xB40 + 2 * i, static_cast<std::int16_t>(-1 - static_cast<int>(i)));
    }
    ASSERT_TRUE(rig.run(image, {interleave()}));
    for (std::uint32_t i = 0; i < 184; i++) {
        ASSERT_EQ(AudioRig::dmem_half(0x4F0 + 4 * i), static_cast<std::int16_t>(i));
        ASSERT_EQ(AudioRig::dmem_half(0x4F2 + 4 * i), static_cast<std::int16_t>(-1 - static_cast<int>(i)));
    }
}

TEST(AudioBuffers, MixScalesByTheConstantAndAddsTheGainedInput) {
    struct Case {
        std::int16_t k;
        std::int16_t gain;
        std::int16_t out;
        std::int16_t in;
        std::int16_t expected;
    };
    // The rounding half is added before the floor. 0x7FFF scaled by 0x7FFF gives 32766.5, so
    // 0x7FFE, and -32768 gives -32766.5, so -32767. In the last case 1000 / 2 - 2000 / 2 is -500,
    // and -499.5 after rounding floors back to -500.
    const Case cases[] = {
        {0x7FFF, 0, 0x7FFF, 0, 0x7FFE},
        {0x7FFF, 0, -32768, 0, -32767},
        {0x7FFF, 0, 1, 0, 1},
        {0x7FFF, 0, -1, 0, -1},
        {0x7FFF, 0, 100, 0, 100},
        {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}, // saturates high
        {0x7FFF, 0x7FFF, -32768, -32768, -32768}, // saturates low
        {0, -32768, 0, -32768, 0x7FFF},           // 2 x in x gain alone is 2^31
        {0x4000, 0x4000, 1000, -2000, -500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " " << c.gain << " " << c.out << " " << c.in);
        AudioRig rig;
        UcodeImage image = game_ucode_image();
        image.set_s16(0x05A, c.k);
        for (std::uint32_t i = 0; i < 184; i++) {
            image.set_s16(0x9D0 + 2 * i, c.out);
            image.set_s16(0xCB0 + 2 * i, c.in);
        }
        // The input offset comes first and the output offset second: 0x4F0 + 0x7C0 is 0xCB0 and
        // 0x4F0 + 0x4E0 is 0x9D0.
        ASSERT_TRUE(rig.run(image, {mix(static_cast<std::uint16_t>(c.gain), 0x7C0, 0x4E0)}));
        EXPECT_EQ(AudioRig::dmem_half(0x9D0), c.expected);
        // The last of the 184 samples, to show that the mix covers the whole buffer.
        EXPECT_EQ(AudioRig::dmem_half(0x9D0 + 2 * 183), c.expected);
    }
}

// Input and output are the same address, 0x9D8, and the gain is 0, so K alone acts. Vector loads
// and stores stop at the next 16-byte boundary: a block starting at 0x9D8 changes the eight bytes
// up to 0x9DF and leaves those from 0x9E0 to 0x9E7.
TEST(AudioBuffers, MixAtAnUnalignedOffsetMovesOnlyUpToEachBoundary) {
    AudioRig rig;
    UcodeImage image = game_ucode_image();
    image.set_s16(0x05A, 0x4000); // halves the buffer
    for (std::uint32_t i = 0; i < 200; i++) {
        image.set_s16(0x9D0 + 2 * i, 1000);
    }
    ASSERT_TRUE(rig.run(image, {mix(0, 0x4E8, 0x4E8)}));
    // From offset 8 of each block, the first four lanes move and the rest stay.
    EXPECT_EQ(AudioRig::dmem_half(0x9D8), 500);
    EXPECT_EQ(AudioRig::dmem_half(0x9DE), 500);
    EXPECT_EQ(AudioRig::dmem_half(0x9E0), 1000);
    EXPECT_EQ(AudioRig::dmem_half(0x9E8), 500);
    rig.expect_model_agrees();
}

TEST(AudioBuffers, SetVolumeFormsWriteTheirOwnHalfwords) {
    struct Case {
        std::uint32_t w0;
        std::uint32_t first;
        std::uint32_t second;
    };
    // The first halfword comes from the low half of w0 and the other two from w1. Forms 0 and 2
    // write to the same place.
    for (Case c : {Case{0x09000000u, 0xFE0, 0xFE2}, Case{0x09020000u, 0xFE0, 0xFE2}, Case{0x09040000u, 0xFE6, 0xFE8},
                   Case{0x09060000u, 0xFF0, 0xFEC}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.w0);
        AudioRig rig;
        ASSERT_TRUE(rig.run(game_ucode_image(),
                            {{0x09000000u, 0}, {0x09040000u, 0}, {0x09060000u, 0}, {c.w0 | 0x1111u, 0x22223333u}}));
        EXPECT_EQ(AudioRig::dmem_half(c.first), 0x1111);
        EXPECT_EQ(AudioRig::dmem_half(c.second), 0x2222);
        EXPECT_EQ(AudioRig::dmem_half(c.second + 2), 0x3333);
        rig.expect_model_agrees();
    }
}

// The top byte is dropped, so 0xAB123456 is stored as 0x00123456. The word starts at 0x00E, which
// is not a multiple of four, and covers the table entries of opcodes 7 and 8.
TEST(AudioBuffers, SetLoopStateStoresTheLowBitsBigEndian) {
    AudioRig rig;
    ASSERT_TRUE(rig.run(game_ucode_image(), {set_loop_state(0xAB123456u)}));
    EXPECT_EQ(AudioRig::dmem_word(0x00E), 0x00123456u);
}

TEST(AudioBuffers, RandomListsOfBufferCommandsMatchTheModel) {
    std::mt19937 rng(1234);
    auto word = [&] { return static_cast<std::uint32_t>(rng()); };
    auto any = [&](std::uint32_t bound) { return word() % bound; };
    int completed = 0;
    for (int iteration = 0; iteration < 40; iteration++) {
        SCOPED_TRACE(iteration);
        AudioRig rig;
        std::vector<std::uint8_t> ram(0x40000);
        for (std::uint8_t& b : ram) {
            b = static_cast<std::uint8_t>(rng());
        }
        // Guest memory below 0x8000 is left alone, since the task, the microcode data and the
        // command list are there.
        rig.put(0x8000, std::vector<std::uint8_t>(ram.begin() + 0x8000, ram.end()));
        UcodeImage image;
        for (std::uint8_t& b : image.bytes) {
            b = static_cast<std::uint8_t>(rng());
        }
        // Has to follow the random fill, which would otherwise replace the table.
        image.set_table();
        // Writes keep clear of the opcode table and the command window (below
        // 0x3F0), with random bits above their offset fields.
        auto clear_of_table = [&](std::uint32_t length) {
            return ((0x3F0 + any(0x1000 - 0x3F0 - length) - 0x4F0) & 0xFFF) + (any(16) << 12);
        };
        std::vector<Cmd> list;
        for (int i = 0; i < 30; i++) {
            const std::uint32_t guest_address = 0x8000 + any(0x38000);
            const std::uint32_t count = any(0x200);
            // The bytes that a clear or a move really writes: whole blocks of 16, and one block
            // even when the count is 0.
            const std::uint32_t blocks = 16 * std::max(1u, (count + 15) / 16);
            switch (any(11)) {
            case 0:
                list.push_back(
                    {0x02000000u | (word() & 0xFF0000u) | clear_of_table(blocks), (word() & 0xFFFF0000u) | count});
                break;
            case 1:
                // The offset is cut to 12 bits because the count begins directly above it.
                list.push_back({0x04000000u | (count << 12) | (clear_of_table(count) & 0xFFF), guest_address});
                break;
            // A save only reads DMEM, so its offset may be anything. Its guest address is at least
            // 0x8000, so it cannot overwrite the list.
            case 2: list.push_back({0x06000000u | any(0x1000000), guest_address}); break;
            // The destination is fixed at 0x3F0, and with a count below 0x400 the copy ends below
            // 0x7F0.
            case 3: list.push_back({0x0B000000u | (word() & 0xFF0000u) | any(0x400), guest_address}); break;
            // Random words land on table entries 7 and 8, which is harmless here because no case
            // issues those opcodes.
            case 4: list.push_back({0x0F000000u, word()}); break;
            case 5: list.push_back({0x09000000u | any(0x1000000), word()}); break;
            case 6: list.push_back({0x0E000000u | any(0x1000000), word()}); break;
            case 7: list.push_back({0x0A000000u | any(0x1000000), (clear_of_table(blocks) << 16) | count}); break;
            case 8: list.push_back({0x0D000000u | any(0x1000000), word()}); break;
            // Only the output must avoid the table; the input offset in the upper half is free.
            // 368 bytes are the 184 samples written.
            case 9: list.push_back({0x0C000000u | any(0x1000000), (word() & 0xFFFF0000u) | clear_of_table(368)}); break;
            default: list.push_back({any(0x1000000), word()}); break;
            }
        }
        // The exit must agree too, whatever the list did to DMEM.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = rig.run(image, list);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, rig.model_exit() == 1);
        rig.expect_model_agrees();
        completed += ok ? 1 : 0;
    }
    // Makes sure that the model comparison is mostly about lists that ran to their end and not
    // about early stops.
    EXPECT_GE(completed, 30);
}

// ---- The fatal jump path ----

std::string dump_pattern() {
    std::string p = "Register dump: ";
    for (int r = 0; r < 32; r++) {
        if (r > 0) {
            p += r % 8 == 0 ? "\n               " : " ";
        }
        p += "r" + std::to_string(r) + (r < 10 ? " " : "") + " = " + (r == 0 ? "00000000" : "[0-9A-F]{8}");
    }
    return p + "\n";
}

// The message shows the table entry sign-extended to 32 bits, so 0x8ABC appears as 0xFFFF8ABC, and
// 0x10B8 keeps the bit above the lower twelve.
TEST(AudioFatal, UnknownTargetPrintsTheJumpAndRegistersAndStopsTheTask) {
    struct Case {
        std::uint16_t entry;
        const char* shown;
    };
    for (Case c : {Case{0x0ABC, "0x0ABC"}, Case{0x8ABC, "0xFFFF8ABC"}, Case{0x10B8, "0x10B8"}}) {
        SCOPED_TRACE(c.shown);
        AudioRig rig;
        // The save after the bad command would copy 0x77 bytes over the zeroed output, so zeros
        // there show that it did not run.
        UcodeImage image = filled_image(0x77);
        image.set_u16(2 * 7, c.entry);
        rig.put(AudioRig::output_at, std::vector<std::uint8_t>(8, 0));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok =
            rig.run(image, {set_rate_low(0x1234), {0x07ABCDEFu, 0x13579BDFu}, save_buffer(0, 8, AudioRig::output_at)});
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_EQ(rig.model_exit(), 3);
        const std::regex expected(
            std::string("Unhandled jump target ") + c.shown +
            " in microcode vosk_audio_ucode, coming from \\[rsp/src/vosk_audio\\.cpp:[0-9]+\\]\n" + dump_pattern());
        // regex_match must consume the entire output, so any extra or missing text fails.
        EXPECT_TRUE(std::regex_match(out, expected)) << out;
        // The command's words are among the registers shown.
        EXPECT_NE(out.find("= 07ABCDEF"), std::string::npos);
        EXPECT_NE(out.find("= 13579BDF"), std::string::npos);
        EXPECT_EQ(err, "RSP ucode 2 exited unexpectedly. exit_reason: 3\n");
        // Nothing after the jump ran.
        EXPECT_EQ(rig.bytes(AudioRig::output_at, 8), std::vector<std::uint8_t>(8, 0));
        // The command before the jump still took effect.
        EXPECT_EQ(AudioRig::dmem_half(0xFEA), 0x1234);
    }
}

// ---- A whole frame ----

std::vector<Voice> place_voices(AudioRig& rig, int count) {
    std::vector<Voice> voices;
    for (const PlacedVoice& p : game_voices(count, AudioRig::states_at, 77)) {
        rig.put(p.voice.codebook, game_codebook());
        rig.put(p.voice.samples, p.frames);
        voices.push_back(p.voice);
    }
    return voices;
}

TEST(AudioFrame, GameFrameWritesTheModelsSamples) {
    // One rig serves both frames, so the second finds in guest memory the voice states that the
    // first one saved.
    AudioRig rig;
    std::vector<Voice> voices = place_voices(rig, 3);
    for (int frame = 0; frame < 2; frame++) {
        SCOPED_TRACE(frame);
        // The frames go 0x400 bytes apart, enough for 736 bytes (184 stereo pairs) and the check
        // behind them.
        const std::uint32_t output = AudioRig::output_at + 0x400 * static_cast<std::uint32_t>(frame);
        ASSERT_TRUE(rig.run(game_ucode_image(), game_frame(voices, output)));
        EXPECT_EQ(rig.model_exit(), 1);
        rig.expect_model_agrees();
        const std::vector<std::uint8_t> samples = rig.bytes(output, 736);
        EXPECT_NE(samples, std::vector<std::uint8_t>(736, 0));
        // The eight bytes after the frame are still zero, so the save did not run past its end.
        EXPECT_EQ(rig.bytes(output + 736, 8), std::vector<std::uint8_t>(8, 0));
        for (Voice& v : voices) {
            // Cleared only after the run, so that frame 0 is built with the flag as place_voices
            // returned it and frame 1 without it.
            v.first = false;
        }
    }
}

} // namespace
} // namespace audio_test
