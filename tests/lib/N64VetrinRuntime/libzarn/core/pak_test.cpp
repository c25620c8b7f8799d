/*
 * Checks, through emulated controller transfers, how a Controller Pak card is loaded, formatted,
 * changed and written back to its own file beside the save file. Helpers build the expected 32 KiB
 * card in memory, and the tests compare it with the replies, the file, its ".bak" copy and the
 * write-back counters. The first fixture runs without a save thread, so a transfer has written the
 * card by the time it returns. The second starts that thread, which gathers transfers into
 * batches; joining it is what brings the last changes to disk before a test reads the file. The
 * last test forks a writing process and kills it to look at what remains on disk.
 */
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"

#include "zarn/core/game.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"
#include "zarn/core/save_testing.hpp"

#include "eventually.hpp"
#include "serial_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using zarn::test::read_bytes;
using zarn::test::write_bytes;

// The empty file system a blank card is given, written out by hand.
Bytes formatted_card() {
    Bytes card(zarn::pak_image_size, 0);
    const Bytes id = {'Q', 'Z', 'V', 'Z', 'A', 'R', 'N', 'M', 'O', 'L', 'D', 'E', 'D',  'P',  'A',  'K',
                      0,   1,   2,   3,   4,   5,   6,   7,   0,   1,   1,   0,   0x5D, 0x90, 0xA2, 0x62};
    // The same 32-byte block stands at four offsets, so a reader of any copy sees the same bytes;
    // all four end before the tables at 0x100.
    for (std::size_t offset : {0x20, 0x60, 0x80, 0xC0}) {
        std::copy(id.begin(), id.end(), card.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    // Both pages get identical contents. Entries are two bytes wide with the value in the second,
    // and entries 5 to 127 are set to 3. Their sum is 123 * 3 = 369 = 0x171, whose low byte is the
    // 0x71 at offset 1, so a change to the loop's range or value changes that byte too.
    for (std::size_t page : {0x100, 0x200}) {
        card[page + 1] = 0x71;
        for (std::size_t entry = 5; entry < 128; entry++) {
            card[page + 2 * entry + 1] = 0x03;
        }
    }
    return card;
}

// Copies one block out of the card. There is no bounds check: offset plus the block size must not
// pass the end of the vector, so check the size of a file read from disk first.
Bytes block_of(const Bytes& card, std::size_t offset) {
    return {card.begin() + static_cast<std::ptrdiff_t>(offset),
            card.begin() + static_cast<std::ptrdiff_t>(offset + zarn::pak_block_size)};
}

class PakImage : public zarn::test::SerialConsole {
protected:
    void SetUp() override {
        SerialConsole::SetUp();
        start_controllers();
    }
    // A reply is 32 data bytes followed by their CRC. The CRC is checked here and then dropped, so
    // callers can compare the result directly with a block of a card.
    Bytes read_data(std::uint16_t address) {
        Bytes reply = pak_read(address);
        EXPECT_EQ(reply[32], zarn::pak_data_crc(reply.data()));
        reply.pop_back();
        return reply;
    }
};

TEST_F(PakImage, TheFirstReadOfAMissingCardFormatsItAndWritesTheFileOnce) {
    testing::internal::CaptureStderr();
    const Bytes id_block = read_data(0x0020 | 0x15); // the address CRC bits are ignored
    const std::string log = testing::internal::GetCapturedStderr();

    const Bytes card = formatted_card();
    EXPECT_EQ(id_block, block_of(card, 0x20));
    EXPECT_NE(log.find("[qzvx][pak] no pak image yet - starting blank\n"), std::string::npos);
    EXPECT_NE(log.find("[qzv][pak] fresh save image - formatted empty Controller Pak filesystem\n"), std::string::npos);
    // Formatting counts as one write-back, made by the read itself; the guest has written nothing
    // yet.
    EXPECT_EQ(zarn::pak_stats().write_backs, 1u);
    EXPECT_EQ(read_bytes(pak_path()), card);

    // Reading again changes nothing on disk.
    EXPECT_EQ(read_data(0x0100), block_of(card, 0x100));
    EXPECT_EQ(zarn::pak_stats().write_backs, 1u);
}

TEST_F(PakImage, ExistingCardsAreNotReformatted) {
    struct Case {
        const char* name;
        Bytes file;
        std::string loaded_line;
        bool kept_aside; // a file that is not a whole card moves out of the way of the next write
    };
    // Everything but the final byte is zero, so a blank check that stopped anywhere before the end
    // of the card would take this one for empty and format it.
    Bytes last_byte_only(zarn::pak_image_size, 0);
    last_byte_only.back() = 0x01;
    const Case cases[] = {
        {"short file", Bytes(100, 0x5A), "[qzvx][pak] loaded pak image (100 bytes)\n", true},
        {"only the last byte set", last_byte_only, "[qzvx][pak] loaded pak image (32768 bytes)\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the card held in memory, so that the next transfer loads this case's file and not
        // the card of the case before.
        zarn::reset_pak_image();
        write_bytes(pak_path(), c.file);
        testing::internal::CaptureStderr();
        const Bytes first = read_data(0x0000);
        // For the 100-byte file this block straddles the end: bytes 96 to 99 come from the file as
        // 0x5A and the other 28 must read as zero.
        const Bytes around_the_end = read_data(0x0060);
        const std::string log = testing::internal::GetCapturedStderr();

        Bytes image = c.file;
        image.resize(zarn::pak_image_size, 0);
        EXPECT_EQ(first, block_of(image, 0x00));
        EXPECT_EQ(around_the_end, block_of(image, 0x60));
        EXPECT_NE(log.find(c.loaded_line), std::string::npos) << log;
        EXPECT_EQ(log.find("fresh save image"), std::string::npos);
        // The short file must survive byte for byte under ".damaged", while the full-sized one
        // stays where it was. Loading alone writes no new card in either case, as the counter
        // below shows.
        EXPECT_EQ(read_bytes(c.kept_aside ? fs::path(pak_path()) += ".damaged" : pak_path()), c.file);
        EXPECT_EQ(fs::exists(pak_path()), !c.kept_aside);
        EXPECT_EQ(zarn::pak_stats().write_backs, 0u);
    }
}

TEST_F(PakImage, OneGuestWriteRewritesTheFileOnceWithTheOldCardAsBackup) {
    const Bytes old_card = formatted_card();
    write_bytes(pak_path(), old_card);
    read_data(0x0300);
    read_data(0x0300);
    EXPECT_EQ(zarn::pak_stats().write_backs, 0u);

    // The bytes run from 0xC0 to 0xDF without a repeat, so a shifted or swapped byte shows up in
    // the comparisons.
    Bytes data(32);
    for (std::size_t i = 0; i < data.size(); i++) {
        data[i] = static_cast<std::uint8_t>(0xC0 + i);
    }
    // The reply to a write is the CRC of the data sent. With no save thread, the file is already
    // rewritten when the call returns.
    EXPECT_EQ(pak_write(0x0300, data), zarn::pak_data_crc(data.data()));
    EXPECT_EQ(zarn::pak_stats().write_backs, 1u);
    Bytes expected = old_card;
    std::copy(data.begin(), data.end(), expected.begin() + 0x300);
    EXPECT_EQ(read_bytes(pak_path()), expected);
    EXPECT_EQ(read_bytes(fs::path(pak_path()) += ".bak"), old_card);
    EXPECT_EQ(read_data(0x0300), data);
    EXPECT_EQ(zarn::pak_stats().write_backs, 1u);
}

TEST_F(PakImage, AFailedWriteBackIsTriedAgainAtTheNextTransfer) {
    write_bytes(pak_path(), formatted_card());
    const fs::path temp = fs::path(pak_path()) += ".temp";
    // A directory at the temporary file's path keeps the writer from opening a file there, which
    // makes the write-back fail without touching the card on disk.
    fs::create_directories(temp);
    testing::internal::CaptureStderr();
    pak_write(0x0400, Bytes(32, 0x99));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[qzvx][pak] FAILED to write pak image " + pak_path().string() + "\n"), std::string::npos);
    EXPECT_EQ(zarn::pak_stats().failed_write_backs, 1u);
    EXPECT_TRUE(zarn::pak_image_dirty());

    fs::remove(temp);
    // A plain read is enough to trigger the retry, because the card is still marked dirty. The
    // failed attempt has its own counter, so the successful one brings write_backs to 1, not 2.
    read_data(0x0000);
    EXPECT_FALSE(zarn::pak_image_dirty());
    EXPECT_EQ(zarn::pak_stats().write_backs, 1u);
    EXPECT_EQ(block_of(read_bytes(pak_path()), 0x400), Bytes(32, 0x99));
}

TEST_F(PakImage, TheFileFollowsTheSaveFile) {
    EXPECT_EQ(zarn::get_pak_image_path(), pak_path());
    zarn::set_save_file_path("a.mod", "slot");
    EXPECT_EQ(zarn::get_pak_image_path(), dir / "saves" / "a.mod" / "slot.pak.bin");
    fs::create_directories(dir / "saves" / "a.mod");
    pak_write(0x0500, Bytes(32, 0x42));
    EXPECT_TRUE(fs::exists(dir / "saves" / "a.mod" / "slot.pak.bin"));
    // The path is looked up after the change of save file, so nothing is left at the old place.
    EXPECT_FALSE(fs::exists(pak_path()));
}

TEST_F(PakImage, WithoutThePakImageTheCardLivesInTheSaveBuffer) {
    zarn::pak_image_enabled.store(false);
    // The expected bytes below are a freshly formatted card plus one block, which holds only if
    // the card starts out blank.
    zarn::resize_save_buffer(0);
    zarn::resize_save_buffer(zarn::pak_image_size);
    const Bytes data(32, 0x6D);
    pak_write(0x0400, data);
    EXPECT_EQ(read_data(0x0400), data);

    Bytes buffer(zarn::pak_image_size);
    zarn::save_read(buffer.data(), 0, static_cast<std::uint32_t>(buffer.size()));
    Bytes expected = formatted_card();
    std::copy(data.begin(), data.end(), expected.begin() + 0x400);
    EXPECT_EQ(buffer, expected);
    EXPECT_FALSE(fs::exists(pak_path()));
    EXPECT_FALSE(zarn::pak_image_dirty());
}

// With the save thread running, as in the game: the card is written back on
// that thread once a burst of writes is over, not by the transfers.
class PakWriteBack : public PakImage {
protected:
    static constexpr const char* game_id = "pak.test";

    // The card is put on disk before any transfer, so formatting a missing card does not add to
    // the write-back counts.
    void SetUp() override {
        PakImage::SetUp();
        zarn::GameDescriptor game;
        game.game_id = game_id;
        game.display_name = "Pak test";
        game.save_type = zarn::SaveType::Sram;
        zarn::register_game(game);
        zarn::set_current_game(game_id, "mode");
        zarn::set_save_type(zarn::SaveType::Sram);
        write_bytes(pak_path(), formatted_card());
    }
    void TearDown() override {
        // The thread is stopped first, while the timing, game and save type it runs with are still
        // in place. This also runs after tests that joined already, or never started the thread
        // here, so joining must tolerate both.
        zarn::join_save_thread();
        zarn::set_save_timing({});
        zarn::clear_current_game();
        zarn::set_save_type(zarn::SaveType::None);
        PakImage::TearDown();
    }
    // Call this before the first transfer. The timing is set before the thread starts; 129 is the
    // number of signals that ends a batch even if the quiet window has not passed.
    void start_saving(std::chrono::milliseconds quiet_window) {
        zarn::set_save_timing({quiet_window, 129});
        zarn::init_saving(machine.rdram());
        ASSERT_EQ(zarn::get_pak_image_path(), pak_path());
    }

    // An 8 KiB note as the game writes it: 256 data blocks from page 5, both
    // copies of the page table, one directory block; one transfer each.
    static constexpr std::uint32_t note_transfers = 256 + 16 + 1;
    // Sends the transfers and returns the card they should produce. The result starts from the
    // file, so it is right only if the file matches the card in memory at the call. Each block is
    // filled with a single value, which the kill test relies on.
    Bytes write_note(std::uint8_t fill) {
        Bytes card = read_bytes(pak_path());
        card.resize(zarn::pak_image_size, 0);
        const auto put = [&](std::uint32_t address, std::uint8_t value) {
            pak_write(static_cast<std::uint16_t>(address), Bytes(32, value));
            std::fill_n(card.begin() + address, 32, value);
        };
        for (std::uint32_t i = 0; i < 256; i++) {
            // The data covers 0x0500 up to 0x24FF, so the addresses fit the 16-bit cast and stay
            // clear of the tables and the directory block.
            put(5 * 256 + 32 * i, fill);
        }
        for (std::uint32_t page : {1u, 2u}) {
            for (std::uint32_t i = 0; i < 8; i++) {
                put(page * 256 + 32 * i, 0x03);
            }
        }
        put(3 * 256, 0x01);
        return card;
    }
};

TEST_F(PakWriteBack, ANoteCostsABoundedNumberOfFileWritesAndReachesTheFile) {
    // A long quiet window: only the batch limit and the stop write the card,
    // however slowly the transfers come.
    const std::uint64_t save_writes_before = zarn::save_stats().file_writes;
    start_saving(std::chrono::seconds(10));
    const Bytes expected = write_note(0x5C);
    zarn::join_save_thread();
    // 273 transfers in batches of at most 129 signals, the rest at the stop: at
    // most three write-backs, however the two threads interleave.
    EXPECT_GE(zarn::pak_stats().write_backs, 1u);
    // Two full batches take 258 transfers and leave 15 for the stop.
    EXPECT_LE(zarn::pak_stats().write_backs, 3u);
    EXPECT_EQ(read_bytes(pak_path()), expected);
    EXPECT_FALSE(zarn::pak_image_dirty());
    // The save file is not rewritten for pak writes.
    EXPECT_EQ(zarn::save_stats().file_writes, save_writes_before);
}

TEST_F(PakWriteBack, TheTransfersThemselvesWriteNothing) {
    start_saving(std::chrono::seconds(10));
    pak_write(0x0500, Bytes(32, 0x42));
    pak_write(0x0520, Bytes(32, 0x43));
    // The save thread is still gathering the burst: the file holds the old card.
    EXPECT_EQ(zarn::pak_stats().write_backs, 0u);
    EXPECT_EQ(read_bytes(pak_path()), formatted_card());
    // Two signals are far below the batch limit and the window is ten seconds, so the stop makes
    // the write, one for both blocks.
    zarn::join_save_thread();
    EXPECT_EQ(zarn::pak_stats().write_backs, 1u);
    EXPECT_EQ(block_of(read_bytes(pak_path()), 0x500), Bytes(32, 0x42));
    EXPECT_EQ(block_of(read_bytes(pak_path()), 0x520), Bytes(32, 0x43));
}

TEST_F(PakWriteBack, ASaveFileChangeWritesTheCardToTheOldFileFirst) {
    start_saving(std::chrono::seconds(10));
    pak_write(0x0600, Bytes(32, 0x61));
    fs::create_directories(dir / "saves" / "a.mod");
    ASSERT_TRUE(zarn::change_save_file("a.mod", "slot"));
    // Read before the thread is joined, so it is the change of save file that must have written
    // the pending block.
    EXPECT_EQ(block_of(read_bytes(pak_path()), 0x600), Bytes(32, 0x61));
    // The card stays in memory; later writes go to the new save file's card.
    pak_write(0x0620, Bytes(32, 0x62));
    zarn::join_save_thread();
    const Bytes moved = read_bytes(dir / "saves" / "a.mod" / "slot.pak.bin");
    // The new file receives the whole card, including the block written before the change.
    EXPECT_EQ(block_of(moved, 0x600), Bytes(32, 0x61));
    EXPECT_EQ(block_of(moved, 0x620), Bytes(32, 0x62));
    EXPECT_EQ(block_of(read_bytes(pak_path()), 0x620), block_of(formatted_card(), 0x620));
}

TEST_F(PakWriteBack, AFailedWriteBackIsTriedAgainWithTheNextPass) {
    start_saving(std::chrono::milliseconds(10));
    const fs::path temp = fs::path(pak_path()) += ".temp";
    fs::create_directories(temp);
    testing::internal::CaptureStderr();
    pak_write(0x0400, Bytes(32, 0x99));
    // Waits for a real failure before the obstacle is removed; otherwise the first attempt could
    // succeed and nothing would be retried.
    ASSERT_TRUE(zarn::test::eventually([] { return zarn::pak_stats().failed_write_backs > 0; }));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_bytes(pak_path()), formatted_card());
    fs::remove(temp);
    // Only block 0x420 is sent now. Block 0x400 must still reach the file, carried over from the
    // failed pass.
    pak_write(0x0420, Bytes(32, 0x98));
    zarn::join_save_thread();
    EXPECT_EQ(block_of(read_bytes(pak_path()), 0x400), Bytes(32, 0x99));
    EXPECT_EQ(block_of(read_bytes(pak_path()), 0x420), Bytes(32, 0x98));
}

#ifndef _WIN32
// The process killed at any moment of a note: the card on disk is whole (all
// 32 KiB, every block one the game wrote), never cut short or missing.
TEST_F(PakWriteBack, AKillDuringANoteLeavesAWholeCard) {
    const Bytes old_card = read_bytes(pak_path());
    for (int trial = 0; trial < 12; trial++) {
        SCOPED_TRACE(trial);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        // The save thread is started in the child, since a fork copies only the calling thread.
        // The loop has no exit; the kill ends it.
        if (child == 0) {
            zarn::set_save_timing({std::chrono::milliseconds(1), 129});
            zarn::init_saving(machine.rdram());
            // Alternating fills make each note change the data blocks, so there is always
            // something new to write.
            for (std::uint8_t fill = 0x10;; fill = static_cast<std::uint8_t>(fill == 0x10 ? 0x20 : 0x10)) {
                write_note(fill);
            }
        }
        ASSERT_GT(child, 0);
        // The delays step from 5 to 82 ms, so the kills fall at different points of the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * trial));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const Bytes card = read_bytes(pak_path());
        // Must be fatal, because the loop below cuts blocks up to the full card size.
        ASSERT_EQ(card.size(), zarn::pak_image_size);
        for (std::size_t block = 0; block < zarn::pak_image_size; block += 32) {
            const Bytes now = block_of(card, block);
            // Blocks of the original card need not be uniform, such as the one at 0x20, so they
            // are compared first. Any other block must come from one put, hence a single value;
            // neighbouring blocks may belong to different notes.
            if (now == block_of(old_card, block)) {
                continue;
            }
            const bool whole_fill = std::all_of(now.begin(), now.end(), [&](std::uint8_t b) { return b == now[0]; });
            EXPECT_TRUE(whole_fill) << "block 0x" << std::hex << block;
        }
    }
}
#endif

} // namespace
