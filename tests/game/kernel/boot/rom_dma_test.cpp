// Cartridge reads: the ROM copy's pieces, the mode overlay loader and its
// registration of the overlay's code, the overlay entry call and the save handle.
#include "boot_world.hpp"
#include "cartridge.hpp"

#include "game/functions.hpp"
#include "game/kernel/guest_pi_handle.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

namespace boot_test {
namespace {

namespace rom_dma = game::rom_dma;
using cartridge::Transfer;

std::vector<u8> pattern(u32 size, u8 seed) {
    std::vector<u8> bytes(size);
    for (u32 i = 0; i < size; i++) {
        bytes[i] = static_cast<u8>(seed + i * 7);
    }
    return bytes;
}

class RomCopy : public KernelMachine {};

// 1000 bytes go as 512 + 488, and 513 as 512 + 1. The last size, 0xFFFFFFFC, is -4 as a signed
// number and moves nothing, just like zero. The RAM address is odd, so the copy must not depend on
// alignment.
TEST_F(RomCopy, CopiesGoInPiecesOfAtMost512Bytes) {
    constexpr u32 rom = 0x00200010;
    constexpr u32 ram = 0x80400003;
    const struct {
        u32 size;
        std::vector<u32> pieces;
    } cases[] = {{1000, {512, 488}}, {512, {512}}, {513, {512, 1}}, {1, {1}}, {0, {}}, {0xFFFFFFFCu, {}}};
    for (const auto& c : cases) {
        cartridge::insert(m);
        fake_rom::put(rom, pattern(2048, 3));
        // Marks the target, so that bytes written past the requested size show up.
        guest::fill_guest(m.rdram(), ram, 0xEE, 2048);
        call(func_80000660, {rom, ram, c.size});

        std::vector<Transfer> expected;
        u32 offset = 0;
        // ROM and RAM addresses advance together by the size of each piece; at the end the offset
        // is the total that should have been copied.
        for (const u32 piece : c.pieces) {
            expected.push_back({rom + offset, ram + offset, piece});
            offset += piece;
        }
        EXPECT_EQ(cartridge::transfers(), expected) << c.size;
        std::vector<u8> image = pattern(offset, 3);
        // The 16 bytes after the copy must still hold the marker. For a size of zero the whole
        // expected image is marker bytes.
        image.resize(offset + 16, 0xEE);
        EXPECT_EQ(m.bytes_at(ram, offset + 16), image) << c.size;
        EXPECT_EQ(m.u8_at(rom_dma::request + game::pi_io_request::priority), 0u);
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    }
}

// Two mode overlays that share their load address, each with its entry there.
std::vector<std::string> entries_run;
std::vector<u32> entry_args;

// Keeps the four argument registers, so the test can see that the entry call passes its own
// arguments on unchanged. The return value 0xA tells this overlay from the other, which returns
// 0xB.
void overlay_a_entry(u8*, guest_context* ctx) {
    entries_run.push_back("A");
    for (unsigned r = guest::a0; r <= guest::a3; r++) {
        entry_args.push_back(guest::reg_u32(ctx, r));
    }
    guest::set_reg(ctx, guest::v0, 0xA);
}

void overlay_b_entry(u8*, guest_context* ctx) {
    entries_run.push_back("B");
    guest::set_reg(ctx, guest::v0, 0xB);
}

// An entry that leaves 8 bytes on the stack.
void leaking_entry(u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::sp, guest::reg_u32(ctx, guest::sp) - 8);
}

constexpr u32 rom_a = 0x4C160;
// 0x700 bytes are 1792, which makes three pieces of 512 and one of 256.
constexpr u32 size_a = 0x700;
constexpr u32 rom_b = 0xD2720;
constexpr u32 size_b = 0x900;
constexpr u32 bss = 0x80130000;

class OverlayLoader : public KernelMachine {
protected:
    // Both sections have the same load address and an entry at offset 0, so the address alone
    // cannot tell them apart; the ROM start does. The run lists are globals and would otherwise
    // carry over from an earlier test.
    OverlayLoader()
        : sections({{rom_a, rom_dma::overlay_entry, size_a, {{overlay_a_entry, 0, 0x10}}},
                    {rom_b, rom_dma::overlay_entry, size_b, {{overlay_b_entry, 0, 0x10}}}}) {
        sections.install();
        entries_run.clear();
        entry_args.clear();
        fake_rom::put(rom_a, pattern(size_a, 1));
        fake_rom::put(rom_b, pattern(size_b, 2));
    }

    // The descriptor's nine words, as the game thread passes them.
    void load(u32 rom, u32 size, u32 bss_start, u32 bss_end) {
        // The overlay's ROM range is given by its start and end, and so is the BSS range; equal
        // BSS bounds mean that there is none.
        call(func_80000744, {rom, rom + size, rom_dma::overlay_entry, 0x800E1B90, 0x800E2000, 0x800E1B90, 0x800E3000,
                             bss_start, bss_end});
    }
    u32 run_entry(u32 rom) { return call(func_80000870, {rom, rom + 1, rom_dma::overlay_entry, 0x1234}); }

    zarn::test::TestSections sections;
};

TEST_F(OverlayLoader, TheOverlayLoadedLastAnswersAtItsLoadAddress) {
    // Covers the 0x100 bytes of BSS and 16 bytes on each side, so a clear that starts early or
    // ends late is seen.
    guest::fill_guest(m.rdram(), bss - 16, 0xEE, 0x120);
    load(rom_a, size_a, bss, bss + 0x100);
    EXPECT_EQ(m.bytes_at(rom_dma::overlay_entry, size_a), pattern(size_a, 1));
    EXPECT_EQ(m.bytes_at(bss, 0x100), std::vector<u8>(0x100, 0));
    EXPECT_EQ(m.bytes_at(bss - 16, 16), std::vector<u8>(16, 0xEE));
    EXPECT_EQ(m.bytes_at(bss + 0x100, 16), std::vector<u8>(16, 0xEE));
    // The first piece starts at the overlay's ROM start and lands at its load
    // address: that is the one that registers it.
    const std::vector<Transfer> pieces = cartridge::transfers();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], (Transfer{rom_a, rom_dma::overlay_entry, 512}));
    // Four pieces arrived but one section is loaded: the later pieces must not register anything.
    EXPECT_EQ(zarn::loaded_sections().size(), 1u);

    EXPECT_EQ(run_entry(rom_a), 0xAu);
    EXPECT_EQ(entry_args, (std::vector<u32>{rom_a, rom_a + 1, rom_dma::overlay_entry, 0x1234}));
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);

    // Replaces the first overlay at the same address. Reloading the first one afterwards shows
    // that the switch works in both directions.
    load(rom_b, size_b, bss, bss);
    EXPECT_EQ(m.bytes_at(bss - 16, 16), std::vector<u8>(16, 0xEE)) << "an empty BSS clears nothing";
    EXPECT_EQ(run_entry(rom_b), 0xBu);
    load(rom_a, size_a, bss, bss);
    EXPECT_EQ(run_entry(rom_a), 0xAu);
    EXPECT_EQ(entries_run, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(OverlayLoader, AnEntryThatMovesTheStackIsReportedAndTheGameGoesOn) {
    load(rom_a, size_a, bss, bss);
    testing::internal::CaptureStderr();
    run_entry(rom_a);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a balanced entry passes quietly";

    // Done after the load, because a load registers the overlay's own entry at this address.
    zarn::set_function(rom_dma::overlay_entry, leaking_entry);
    testing::internal::CaptureStderr();
    // The stack pointer goes in as 0x81F00000 and comes out 8 lower. The report prints both as
    // sign-extended 64-bit values.
    run_entry(rom_a);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[vosk][spprobe] func_80000870 LEAK in=FFFFFFFF81F00000 out=FFFFFFFF81EFFFF8 (overlay entry chain)\n");
    // The call reports the difference but does not restore the stack pointer.
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top - 8);
}

class SaveHandle : public KernelMachine {};

// The handle's base word tells whether the setup has been done: zero means not yet. The test
// covers the first call, a repeated call and a call after the base is cleared.
TEST_F(SaveHandle, IsSetUpAndLinkedOnceUntilTheBootClearsItsBase) {
    namespace h = game::guest_pi_handle;
    constexpr u32 handle = 0x8004BFA8;
    constexpr u32 list_head = 0x800484EC;
    m.put_u32(list_head, 0x80123450);
    // Fills the transfer area and 4 bytes beyond it, to show that exactly 96 bytes are cleared.
    guest::fill_guest(m.rdram(), handle + h::transfer, 0xEE, h::transfer_size + 4);

    EXPECT_EQ(call(func_80000A88), handle);
    EXPECT_EQ(m.bytes_at(handle + h::type, 6), (std::vector<u8>{3, 5, 0x0D, 2, 0x0C, 1}));
    EXPECT_EQ(m.u32_at(handle + h::base), 0xA8000000u);
    EXPECT_EQ(m.u32_at(handle + h::speed), 0u);
    EXPECT_EQ(m.bytes_at(handle + h::transfer, 96), std::vector<u8>(96, 0));
    EXPECT_EQ(m.u8_at(handle + h::transfer + 96), 0xEE);
    EXPECT_EQ(m.u32_at(list_head), handle);
    // The new handle goes to the front of the list, and the old head becomes its next.
    EXPECT_EQ(m.u32_at(handle + h::next), 0x80123450u);

    // A value that the setup would overwrite with 5, so a second setup could not pass unseen.
    m.put_u8(handle + h::latency, 9);
    EXPECT_EQ(call(func_80000A88), handle);
    EXPECT_EQ(m.u8_at(handle + h::latency), 9u) << "the second call changes nothing";
    EXPECT_EQ(m.u32_at(handle + h::next), 0x80123450u) << "nor links the handle again";

    m.put_u32(handle + h::base, 0);
    // A different head from before, so that linking the handle again gives a next value the first
    // call could not have left.
    m.put_u32(list_head, 0x80123460);
    EXPECT_EQ(call(func_80000A88), handle);
    EXPECT_EQ(m.u8_at(handle + h::latency), 5u);
    EXPECT_EQ(m.u32_at(list_head), handle);
    EXPECT_EQ(m.u32_at(handle + h::next), 0x80123460u);
}

} // namespace
} // namespace boot_test
