/*
 * Drives cartridge transfers through do_dma, read_rom and the guest entry start_pi_dma_ctx, then
 * checks what they leave in guest memory, the save buffer, the log and the message queue. The
 * fixture puts a patterned ROM, a zeroed save buffer, an empty queue and the overlay tables into
 * process-wide library state, so its set-up must run before a transfer and its tear-down undoes
 * part of that for the next test. The device address picks the path: ROM, save memory or an
 * unknown region. Cases that end the process, or depend on a fresh log counter or trace switch,
 * run in a child process.
 */
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/threads.hpp"
#include "zarn/core/game.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"
#include "zarn/sections.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using zarn::test::GuestMachine;

// Large enough for the overlay the tests copy, which ends at 0x4C160 + 0x1D380 = 0x694E0.
constexpr std::size_t rom_size = 0x70000;
constexpr std::uint32_t save_size = 0x8000;
constexpr std::uint32_t queue = 0x80300000u;
// Lies clear of the queue and of its message buffer at queue + 0x20, so receiving a message cannot
// overwrite either.
constexpr std::uint32_t message_word = 0x80300100u;

// The factor 7 is odd, so the 256 bytes of a page all differ, and the shifted term moves each page
// on by one: offset 0 gives 1 and offset 0x100 gives 2. A copy from the wrong offset therefore
// shows up in a comparison.
std::uint8_t rom_byte(std::size_t offset) {
    return static_cast<std::uint8_t>(offset * 7 + (offset >> 8) + 1);
}

std::vector<std::uint8_t> rom_bytes(std::size_t offset, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; i++) {
        bytes[i] = rom_byte(offset + i);
    }
    return bytes;
}

// The registry outlives a single test, so the static initialiser registers the games once per
// process however often SetUp calls this.
void register_test_games() {
    static const bool registered = [] {
        zarn::GameDescriptor sram;
        sram.game_id = "dma-sram";
        sram.display_name = "SRAM game";
        sram.save_type = zarn::SaveType::Sram;
        zarn::register_game(sram);
        zarn::GameDescriptor eeprom;
        eeprom.game_id = "dma-eeprom";
        eeprom.display_name = "EEPROM game";
        eeprom.save_type = zarn::SaveType::Eep4k;
        zarn::register_game(eeprom);
        return true;
    }();
    (void)registered;
}

// The save buffer of the game's 32 KiB of SRAM, every byte set to value.
void fill_save(std::uint8_t value) {
    zarn::resize_save_buffer(save_size);
    const std::vector<std::uint8_t> bytes(save_size, value);
    zarn::save_write(bytes.data(), 0, save_size);
}

std::vector<std::uint8_t> save_contents() {
    std::vector<std::uint8_t> bytes(save_size);
    zarn::save_read(bytes.data(), 0, save_size);
    return bytes;
}

// Gives each test the same ROM, SRAM and queue, and lets the test thread play the guest thread
// that waits for transfers.
class CartridgeDma : public ::testing::Test {
protected:
    void SetUp() override {
        // In this style the child re-executes the test binary and runs the test from its start, so
        // it goes through SetUp itself and begins with fresh static counters instead of those left
        // by earlier tests.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The test thread receives completion messages as a guest thread would.
        vetrin::set_game_thread_flag(true);
        register_test_games();
        zarn::set_current_game("dma-sram", "");
        zarn::set_save_type(zarn::SaveType::Sram);
        zarn::set_rom_image(rom_bytes(0, rom_size));
        fill_save(0);
        // Eight slots hold more completions than a test here produces before it drains the queue.
        vetrin::osCreateMesgQueue(machine.rdram(), queue, queue + 0x20, 8);

        // The function lookup as the game start leaves it after the boot copy.
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400u, 0x100000);
        zarn::register_boot_resident_overlays(0x1000, 0x80000400u, 0x100000);
    }

    void TearDown() override {
        // The game, the save type and the thread flag are process-wide, and a test may have
        // changed the save type, so they are put back here even when an assertion failed.
        zarn::clear_current_game();
        zarn::set_save_type(zarn::SaveType::None);
        vetrin::set_game_thread_flag(false);
    }

    // Direction 0 moves data from the device into guest memory and 1 moves it from guest memory to
    // the device. The physical address is the one the device sees: ROM offset 0 is 0x10000000 and
    // save offset 0 is 0x08000000.
    void dma(std::uint32_t ram, std::uint32_t physical, std::uint32_t size, std::uint32_t direction = 0) {
        zarn::do_dma(machine.rdram(), queue, ram, physical, size, direction);
    }

    // Completion messages delivered to the queue; each must be message 0.
    int completions() {
        int count = 0;
        // The marker differs from the expected message 0, so the first receive must really have
        // written the word. The last argument of receive_message, 0, asks it not to block, so an
        // empty queue ends the loop. Counting also drains the queue: a second call sees only later
        // messages.
        machine.put_u32(message_word, 0xFFFFFFFFu);
        while (vetrin::receive_message(machine.rdram(), queue, message_word, 0) == 0) {
            EXPECT_EQ(machine.u32_at(message_word), 0u);
            count++;
        }
        return count;
    }

    GuestMachine machine;
};

// A loaded section holds only its position in the registered list, so its ROM offset is looked up
// there. The loaded list must not be empty, since back() has no element to return then.
std::uint32_t last_loaded_rom() {
    const auto& loaded = zarn::loaded_sections();
    return zarn::registered_sections()[loaded.back().position].rom;
}

// The device address 0x1004C160 less the ROM base 0x10000000 is ROM offset 0x4C160, the start of a
// registered section, and 0x800E1B90 is that section's link address. Both have to agree for the
// copy to be mapped.
TEST_F(CartridgeDma, AnOverlayCopiedToItsLinkAddressIsMappedAndAnnounced) {
    testing::internal::CaptureStderr();
    dma(0x800E1B90u, 0x1004C160u, 0x1D380);
    std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_THAT(printed, HasSubstr("[qzv][ovl] map overlay rom=0x04C160 -> 0x800E1B90\n"));
    EXPECT_EQ(machine.bytes_at(0x800E1B90u, 0x1D380), rom_bytes(0x4C160, 0x1D380));
    EXPECT_EQ(zarn::loaded_sections().back().vram, 0x800E1B90u);
    EXPECT_EQ(last_loaded_rom(), 0x4C160u);
    EXPECT_EQ(completions(), 1);
}

// "QZV_TRACE" set for the child a death test starts: it reads the switch once,
// at its first use, which may come before the test's body.
struct TracedChild {
    TracedChild() { setenv("QZV_TRACE", "1", 1); }
    ~TracedChild() { unsetenv("QZV_TRACE"); }
};

// The child's memory is out of the parent's reach, so the verdict travels in the exit code: 0 when
// the bytes arrived and the count of loaded sections stayed the same, 2 otherwise. The rom_read
// line must still appear, which proves that the log was working while the overlay lines stayed
// away.
TEST_F(CartridgeDma, TheSameCopyElsewhereMapsNothingAndSaysNothingEvenTraced) {
    const TracedChild traced;
    EXPECT_EXIT(
        {
            const std::size_t loaded = zarn::loaded_sections().size();
            dma(0x80200000u, 0x1004C160u, 0x1D380);
            const bool copied = machine.bytes_at(0x80200000u, 0x1D380) == rom_bytes(0x4C160, 0x1D380);
            std::exit(copied && zarn::loaded_sections().size() == loaded ? 0 : 2);
        },
        testing::ExitedWithCode(0),
        AllOf(HasSubstr("[qzv][rom_read#0]"), Not(HasSubstr("map overlay")), Not(HasSubstr("[ovl?]"))));
}

// ROM offset 0x4C170 is 0x10 past the section's start, so the guest address fits the overlay but
// the ROM offset does not.
TEST_F(CartridgeDma, ATracedCopyToAnOverlayAddressThatMatchesNoSectionIsReported) {
    const TracedChild traced;
    EXPECT_EXIT(
        {
            dma(0x800E1B90u, 0x1004C170u, 0x10);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        AllOf(HasSubstr("[qzvx][ovl?] rom_read rom=0x4C170 -> ram=0x800E1B90 len=0x10\n"),
              HasSubstr("[qzvx][ovl?] unmatched DMA rom=0x04C170 -> 0x800E1B90\n"), Not(HasSubstr("map overlay"))));
}

// Calls read_rom directly, because do_dma does not hand back whether the copy was made.
TEST_F(CartridgeDma, RomReadsStayInsideTheImage) {
    struct Case {
        const char* what;
        std::uint32_t ram;
        std::uint32_t physical;
        std::size_t size;
        bool copies;
    };
    // The image ends at 0x70000: offset 0x6FFF8 plus 8 reaches it exactly, plus 9 passes it. In
    // the wrapping case 0x10 + 0xFFFFFFF8 is 8 in 32 bits, which would look in range, so the check
    // must not add in 32 bits. An address below the base has no valid offset, as 0x0FFFFFFF -
    // 0x10000000 wraps to 0xFFFFFFFF.
    const Case cases[] = {
        {"ends on the last byte", 0x80100000u, 0x10000000u + rom_size - 8, 8, true},
        {"one byte past the end", 0x80100000u, 0x10000000u + rom_size - 8, 9, false},
        {"unaligned, three bytes", 0x80100001u, 0x10000001u, 3, true},
        {"offset plus size wraps in 32 bits", 0x80100000u, 0x10000010u, 0xFFFFFFF8u, false},
        {"below the ROM", 0x80100000u, 0x0FFFFFFFu, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case copied, so that zeros after a refusal mean that nothing
        // was written.
        guest::fill_guest(machine.rdram(), 0x80100000u, 0, 0x10000);
        testing::internal::CaptureStderr();
        const bool copied = zarn::read_rom(machine.rdram(), c.ram, c.physical, c.size);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(copied, c.copies);
        if (c.copies) {
            EXPECT_EQ(machine.bytes_at(c.ram, c.size), rom_bytes(c.physical - 0x10000000u, c.size));
            EXPECT_THAT(printed, Not(HasSubstr("refusing")));
        } else {
            EXPECT_EQ(machine.bytes_at(0x80100000u, 16), std::vector<std::uint8_t>(16, 0));
            EXPECT_THAT(printed, HasSubstr("  <<< OUT OF RANGE\n[qzv][rom_read] refusing out-of-range read\n"));
        }
    }
    // Guest byte order: bytes 1..3 of the ROM at guest 0x80100001..3, the word's first byte untouched.
    zarn::read_rom(machine.rdram(), 0x80100001u, 0x10000001u, 3);
    // The last case of the loop cleared this word and was refused, so its top byte is still 0.
    // With rom_byte(1) = 0x08, rom_byte(2) = 0x0F and rom_byte(3) = 0x16 the word reads
    // 0x00080F16.
    EXPECT_EQ(machine.u32_at(0x80100000u),
              (std::uint32_t{rom_byte(1)} << 16) | (std::uint32_t{rom_byte(2)} << 8) | rom_byte(3));
}

TEST_F(CartridgeDma, ARefusedRomDmaStillCompletes) {
    testing::internal::CaptureStderr();
    // Four of the eight bytes lie inside the image, yet the word stays 0: a ROM read is refused
    // whole, whereas a save transfer is cut to what fits. The completion is still sent, because a
    // guest thread waiting on the queue would otherwise never wake.
    dma(0x80100000u, 0x10000000u + rom_size - 4, 8);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(machine.u32_at(0x80100000u), 0u);
    EXPECT_EQ(completions(), 1);
}

// Needs a child process because the read counter runs for the life of the process. The 31 good
// reads are numbered 0 to 30 and the last one is not logged. The refusal then carries number 31,
// so unlogged reads are counted too.
TEST_F(CartridgeDma, OnlyTheFirstThirtyReadsAndEveryRefusalAreLogged) {
    EXPECT_EXIT(
        {
            for (int i = 0; i < 31; i++) {
                zarn::read_rom(machine.rdram(), 0x80100000u, 0x10000000u, 4);
            }
            zarn::read_rom(machine.rdram(), 0x80100000u, 0x10000000u + rom_size, 4);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        AllOf(HasSubstr("[qzv][rom_read#29] "), Not(HasSubstr("[qzv][rom_read#30]")), HasSubstr("[qzv][rom_read#31] "),
              HasSubstr("rom.size=0x70000 rom_base=0x10000000  <<< OUT OF RANGE")));
}

TEST_F(CartridgeDma, SaveMemoryThroughTheEntryLandsAtItsSaveOffset) {
    // A save-memory handle whose base the device address is ORed into.
    constexpr std::uint32_t handle = 0x80400000u;
    constexpr std::uint32_t request = 0x80400100u;
    // 0xA8000000 is the uncached guest address of physical 0x08000000, so device address 0x10
    // becomes 0xA8000010 and lands at save offset 0x10.
    machine.put_u32(handle + zarn::pi_handle::base, 0xA8000000u);
    auto start = [&](std::uint32_t ram, std::uint32_t device, std::uint32_t size, std::uint32_t direction) {
        machine.put_words(request, {0, queue, ram, device, size});
        // Leaves a value other than 0 in the result register, so a returned 0 must have been set
        // by the call.
        machine.set_reg(guest::v0, 0x12345678u);
        return machine.call(start_pi_dma_ctx, {handle, request, direction});
    };

    const std::vector<std::uint8_t> written = rom_bytes(0x500, 16);
    machine.put_bytes(0x80100000u, written);
    EXPECT_EQ(start(0x80100000u, 0x10, 16, 1), 0u);
    const std::vector<std::uint8_t> saved = save_contents();
    // The neighbours 0x0F and 0x20 are checked as well, to show that exactly 16 bytes were
    // written.
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 0x10, saved.begin() + 0x20), written);
    EXPECT_EQ(saved[0x0F], 0);
    EXPECT_EQ(saved[0x20], 0);

    // Reads offsets 0x0C to 0x13 back to an odd guest address: four zero bytes from before the
    // written block, then its first four bytes.
    EXPECT_EQ(start(0x80200003u, 0x0C, 8, 0), 0u);
    std::vector<std::uint8_t> expected(4, 0);
    expected.insert(expected.end(), written.begin(), written.begin() + 4);
    EXPECT_EQ(machine.bytes_at(0x80200003u, 8), expected);
    EXPECT_EQ(completions(), 2);
}

TEST_F(CartridgeDma, SaveMemoryTransfersPastTheEndMoveOnlyWhatFits) {
    struct Case {
        const char* what;
        std::uint32_t offset;
        std::uint32_t size;
        std::uint32_t direction;
        std::uint32_t moved;
    };
    // What fits is 0x8000 minus the offset, or nothing from 0x8000 on: 0x8000 - 0x7FF0 = 0x10 and
    // 0x8000 - 0x20 = 0x7FE0. In the last case 0x20 + 0xFFFFFFF0 is only 0x10 in 32 bits, so an
    // end computed that way would seem to fit.
    const Case cases[] = {
        {"write across the end", 0x7FF0, 0x20, 1, 0x10},
        {"the image read behind the header", 0x20, 0x8000, 0, 0x7FE0},
        {"read wholly beyond", 0x8000, 4, 0, 0},
        {"write whose end wraps in 32 bits", 0x20, 0xFFFFFFF0u, 1, 0x7FE0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guest::fill_guest(machine.rdram(), 0x80100000u, 0, 0x10000);
        vetrin::osCreateMesgQueue(machine.rdram(), queue, queue + 0x20, 8);
        fill_save(0x5A);
        // The guest side of the transfer, as far as the save buffer could reach.
        const std::uint32_t window = std::min<std::uint32_t>(c.size, 0x9000);
        machine.put_bytes(0x80100000u, std::vector<std::uint8_t>(window, 0xC3));

        testing::internal::CaptureStderr();
        dma(0x80100000u, 0x08000000u + c.offset, c.size, c.direction);
        std::string printed = testing::internal::GetCapturedStderr();

        EXPECT_THAT(printed, HasSubstr("[WARN] PI DMA"));
        EXPECT_THAT(printed, HasSubstr("save memory past its end"));
        EXPECT_EQ(completions(), 1);
        if (c.direction == 1) {
            const std::vector<std::uint8_t> saved = save_contents();
            // The save was filled with 0x5A and the guest side with 0xC3, so counting one value on
            // the receiving side gives the number of bytes moved.
            EXPECT_EQ(std::count(saved.begin(), saved.end(), 0xC3), c.moved);
        } else {
            const std::vector<std::uint8_t> landed = machine.bytes_at(0x80100000u, window);
            EXPECT_EQ(std::count(landed.begin(), landed.end(), 0x5A), c.moved);
            EXPECT_EQ(std::count(landed.begin(), landed.end(), 0xC3), window - c.moved) << "the rest is untouched";
        }
    }
}

TEST_F(CartridgeDma, SaveMemoryWithAnotherSaveTypeEndsTheProgram) {
    const char* message = "Attempted to use SRAM saving with other save type\n"
                          "Exiting with exit status '1'. Function do_dma, at file lib/N64VetrinRuntime/libzarn/src/pi:";
    zarn::set_save_type(zarn::SaveType::Eep4k);
    EXPECT_EXIT(dma(0x80100000u, 0x08000000u, 16, 0), testing::ExitedWithCode(1), HasSubstr(message));
    EXPECT_EXIT(dma(0x80100000u, 0x08000000u, 16, 1), testing::ExitedWithCode(1), HasSubstr(message));
    zarn::set_save_type(zarn::SaveType::None);
    // 0x0FFFFFFF is the last address below the ROM and still counts as save memory, while
    // 0x08000000 above is the first.
    EXPECT_EXIT(dma(0x80100000u, 0x0FFFFFFFu, 1, 0), testing::ExitedWithCode(1), HasSubstr(message));
}

TEST_F(CartridgeDma, UnknownRegionsWarnCopyNothingAndStillComplete) {
    machine.put_u32(0x80100000u, 0x11223344u);
    testing::internal::CaptureStderr();
    // These four bytes end right below save memory at 0x08000000. The guest word and the whole
    // save buffer are compared afterwards, so neither direction may have moved anything.
    dma(0x80100000u, 0x07FFFFFCu, 4, 0);
    dma(0x80100000u, 0x04600000u, 4, 1);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_THAT(printed, HasSubstr("[WARN] PI DMA read from unknown region, phys address 0x07FFFFFC\n"));
    EXPECT_THAT(printed, HasSubstr("[WARN] PI DMA write to unknown region, phys address 0x04600000\n"));
    EXPECT_EQ(machine.u32_at(0x80100000u), 0x11223344u);
    EXPECT_EQ(save_contents(), std::vector<std::uint8_t>(save_size, 0));
    EXPECT_EQ(completions(), 2);
}

// The exception leaves do_dma before a message is sent, so the queue stays empty, unlike after a
// refused read.
TEST_F(CartridgeDma, RomWritesAreNotServed) {
    try {
        dma(0x80100000u, 0x10000000u, 4, 1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "ROM DMA write unimplemented");
    }
    EXPECT_EQ(completions(), 0);
}

TEST(PiHandles, TheRomHandlesGetTheirFieldsAndAddresses) {
    GuestMachine machine;
    // Filling the five words with 0xAA shows which bytes the initialisers write: the first byte of
    // word 1, the second byte of word 2 and all of word 3. The rest must keep the filler.
    for (std::uint32_t handle : {zarn::cart_rom_handle, zarn::drive_rom_handle}) {
        machine.put_words(handle, {0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu});
    }
    EXPECT_EQ(machine.call(init_cart_rom_ctx), zarn::cart_rom_handle);
    // A guest address with its top bit set fills the upper half of the 64-bit register with ones.
    // This has to be read before the next call replaces v0.
    EXPECT_EQ(machine.reg64(guest::v0), 0xFFFFFFFF80800000ull) << "sign-extended";
    EXPECT_EQ(machine.call(init_drive_rom_ctx), zarn::drive_rom_handle);

    struct Expected {
        std::uint32_t handle;
        std::uint32_t words[5];
    };
    const Expected expected[] = {
        {zarn::cart_rom_handle, {0xAAAAAAAAu, 0x00AAAAAAu, 0xAA00AAAAu, 0xB0000000u, 0xAAAAAAAAu}},
        {zarn::drive_rom_handle, {0xAAAAAAAAu, 0x01AAAAAAu, 0xAA00AAAAu, 0xA6000000u, 0xAAAAAAAAu}},
    };
    for (const Expected& e : expected) {
        for (std::uint32_t i = 0; i < 5; i++) {
            EXPECT_EQ(machine.u32_at(e.handle + 4 * i), e.words[i]) << std::hex << e.handle << " word " << i;
        }
    }
}

} // namespace
