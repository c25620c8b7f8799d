/*
 * Drives saving from buffer to disk: the fixture points the data folder at a scratch directory and
 * registers an SRAM game, and the tests start saving and compare the in-memory buffer, the files
 * and the counters. Bytes passed to save_write sit in the buffer until the quiet window passes,
 * the save thread is joined or the save file is changed. A 10 s window therefore proves that
 * something other than the timer forced a save. The library's state is global, so setup, start and
 * teardown must keep their order.
 */
#include "zarn/save.hpp"

#include "zarn/game.hpp"
#include "zarn/rom.hpp"
#include "zarn/runtime.hpp"
#include "vetrin/error.hpp"

#include "eventually.hpp"
#include "fault_probe.hpp"
#include "guest_machine.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zarn::test::read_bytes;
using zarn::test::eventually;
using zarn::test::write_bytes;

constexpr const char* game_id = "test.save.game";

// Has no lock: the test that reads it joins the save thread first, so the failing write and its
// callback run on the test thread.
std::vector<std::string> message_boxes;
void record_message_box(const char* text) {
    message_boxes.emplace_back(text);
}

class SaveData : public testing::Test {
protected:
    zarn::test::ScratchDir dir;
    // Where the library is expected to put the save: the game id plus ".bin" in the "saves" folder
    // of the data folder.
    fs::path save_path = dir / "saves" / (std::string(game_id) + ".bin");

    // Folder, game and save type must be in place before start(), because init_saving loads the
    // file they lead to.
    void SetUp() override {
        zarn::set_data_folder(dir.path());
        zarn::GameDescriptor game;
        game.game_id = game_id;
        game.display_name = "Save test";
        game.save_type = zarn::SaveType::Sram;
        zarn::register_game(game);
        zarn::set_current_game(game_id, "mode");
        zarn::set_save_type(zarn::SaveType::Sram);
        message_boxes.clear();
        vetrin::set_error_callback(record_message_box);
    }
    // The join comes first so that no late save runs after the callback is gone or the scratch
    // folder is removed. Tests that already joined come through here too, so a second join has to
    // be harmless.
    void TearDown() override {
        zarn::join_save_thread();
        zarn::set_save_timing({});
        vetrin::set_error_callback(nullptr);
        zarn::clear_current_game();
        zarn::set_save_type(zarn::SaveType::None);
    }

    // Sets the timing before the thread exists, so that its first wait already uses it. Files a
    // test wants loaded must be on disk before this call.
    void start(std::chrono::milliseconds quiet_window) {
        zarn::set_save_timing({quiet_window, 129});
        zarn::init_saving(nullptr);
    }
    static void write_byte(std::uint32_t offset, std::uint8_t value) { zarn::save_write(&value, offset, 1); }
    // Reads the in-memory buffer, not the file, so it shows a write at once, saved or not.
    static std::uint8_t buffer_byte(std::uint32_t offset) {
        std::uint8_t value = 0;
        zarn::save_read(&value, offset, 1);
        return value;
    }
    // The fixture does not reset this count, so tests compare it with an earlier reading.
    static std::uint64_t file_writes() { return zarn::save_stats().file_writes; }
};

// Passes raw numbers through the enum, including 6 and 0xFFFFFFFF, which name no sized type and
// must give 0 rather than an arbitrary size.
TEST(SaveSizes, FollowTheSaveType) {
    const std::pair<std::uint32_t, std::size_t> cases[] = {{0, 0},      {1, 512},    {2, 2048}, {3, 32768},
                                                           {4, 131072}, {5, 131072}, {6, 0},    {0xFFFFFFFF, 0}};
    for (auto [type, size] : cases) {
        EXPECT_EQ(zarn::save_size_for_type(static_cast<zarn::SaveType>(type)), size) << type;
    }
}

// The save thread held inside the message box of a failed write, for as long
// as the test wants: what is written meanwhile waits for the thread's next pass.
std::binary_semaphore held_entered{0};
std::binary_semaphore held_release{0};
// Runs on the save thread: it first tells the test that the thread is inside, then blocks. A test
// that installs it must release held_release before joining, or the join never returns.
void hold_in_message_box(const char*) {
    held_entered.release();
    held_release.acquire();
}

TEST_F(SaveData, ABurstOfWritesIsSavedWithOneFileWriteAndKeepsTheOldFileAsBackup) {
    fs::create_directories(save_path.parent_path());
    const std::vector<std::uint8_t> old_file(32768, 0x11);
    write_bytes(save_path, old_file);
    start(zarn::SaveTiming{}.quiet_window);
    ASSERT_EQ(zarn::SaveTiming{}.quiet_window, 10ms);
    ASSERT_EQ(zarn::save_buffer_size(), 32768u);
    EXPECT_EQ(buffer_byte(5), 0x11);

    // A first write that fails keeps the thread in its message box.
    vetrin::set_error_callback(hold_in_message_box);
    // The += works on a temporary copy, so save_path itself keeps its value.
    const fs::path temp = fs::path(save_path) += ".temp";
    // A folder at the temporary file's path makes the first write fail, which brings up the
    // message box.
    fs::create_directories(temp);
    write_byte(0, 0x10);
    held_entered.acquire();
    // Must happen while the thread is still held, so that its next pass can create the temporary
    // file.
    fs::remove(temp);

    // Read while the thread is blocked, so no file write can slip in between this reading and the
    // release.
    const std::uint64_t before = file_writes();
    // Three writes 2 ms apart, however long the machine takes between them.
    write_byte(0, 0xA1);
    std::this_thread::sleep_for(2ms);
    write_byte(100, 0xA2);
    std::this_thread::sleep_for(2ms);
    write_byte(200, 0xA3);
    held_release.release();
    ASSERT_TRUE(eventually([&] { return file_writes() > before; }));
    // Joining also saves anything still pending, so a burst split over two passes would show up as
    // a second write in the count below.
    zarn::join_save_thread();

    EXPECT_EQ(file_writes() - before, 1u);
    std::vector<std::uint8_t> expected = old_file;
    // The 0x10 of the failed write never reaches the file, because 0xA1 replaced it at the same
    // offset before the next pass.
    expected[0] = 0xA1;
    expected[100] = 0xA2;
    expected[200] = 0xA3;
    EXPECT_EQ(read_bytes(save_path), expected);
    EXPECT_EQ(read_bytes(fs::path(save_path) += ".bak"), old_file);
    EXPECT_FALSE(fs::exists(fs::path(save_path) += ".temp"));
}

TEST_F(SaveData, AWriteJustBeforeTheThreadStopsIsStillSaved) {
    // The thread is deep in a long quiet window when the stop comes.
    start(10s);
    write_byte(7, 0x77);
    zarn::join_save_thread();
    EXPECT_FALSE(zarn::save_thread_running());
    // With 10 s still to wait, the file can exist here only because the join made the thread save
    // what was pending.
    ASSERT_TRUE(fs::exists(save_path));
    EXPECT_EQ(read_bytes(save_path)[7], 0x77);
}

TEST_F(SaveData, ChangingTheSaveFileWaitsForEarlierWritesAndLoadsTheNewFile) {
    // Lies one folder below "saves": the first argument of change_save_file is that folder, the
    // second the file name without ".bin".
    const fs::path slot = dir / "saves" / "some.mod" / "slot.bin";
    fs::create_directories(slot.parent_path());
    write_bytes(slot, std::vector<std::uint8_t>(16, 0x22));
    // A long quiet window: only the hand-shake can get the write saved in time.
    start(10s);
    write_byte(0, 0xAB);
    write_byte(100, 0xCD);
    ASSERT_TRUE(zarn::change_save_file("some.mod", "slot"));

    ASSERT_TRUE(fs::exists(save_path));
    // Read straight after the change returns, so both bytes must have reached the old file before
    // the switch.
    const std::vector<std::uint8_t> old_file = read_bytes(save_path);
    EXPECT_EQ(old_file[0], 0xAB);
    EXPECT_EQ(old_file[100], 0xCD);
    EXPECT_EQ(zarn::get_save_file_path(), slot);
    // The shorter file fills its 16 bytes; the rest keeps what the buffer held.
    EXPECT_EQ(buffer_byte(0), 0x22);
    EXPECT_EQ(buffer_byte(15), 0x22);
    EXPECT_EQ(buffer_byte(100), 0xCD);

    write_byte(1, 0x33);
    zarn::join_save_thread();
    EXPECT_EQ(read_bytes(slot)[1], 0x33);
    // The write of 0x33 came after the switch, so the old file must not have it.
    EXPECT_EQ(read_bytes(save_path)[1], 0x00);
}

TEST_F(SaveData, ChangingTheSaveFileWithoutASaveThreadSavesThePendingWriteItself) {
    start(10s);
    // Leaves saving set up but with no thread to do the hand-shake, so the write below can be
    // saved only by the caller of change_save_file.
    zarn::join_save_thread();
    write_byte(3, 0x44);
    ASSERT_TRUE(zarn::change_save_file("", "other"));
    EXPECT_EQ(read_bytes(save_path)[3], 0x44);
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "other.bin");
    // Neither "other.bin" nor a backup exists, so the whole buffer is cleared and 0x44 does not
    // leak into the new save.
    EXPECT_EQ(buffer_byte(3), 0x00);
}

TEST_F(SaveData, OnlyPlainFileNamesCanNameTheSaveFile) {
    start(10ms);
    const std::pair<const char*, const char*> refused[] = {
        {"", "../x"}, {"", "/abs"},  {"", "a/b"},   {"", "a\\b"},   {"", ".."}, {"", "."},
        {"", ""},     {"../m", "x"}, {"/m", "x"},   {"m", "C:x"},   {"..", "x"}, {"m", "x\ny"},
    };
    for (auto [subfolder, name] : refused) {
        EXPECT_FALSE(zarn::change_save_file(subfolder, name)) << subfolder << " " << name;
        // A refused name must leave the current save file selected.
        EXPECT_EQ(zarn::get_save_file_path(), save_path);
    }
    // This is where "../x" would have landed, one level above "saves".
    EXPECT_FALSE(fs::exists(dir / "x.bin"));

    // Dots and spaces inside a name are fine; only separators, drive colons, control characters,
    // empty names and the bare "." and ".." are refused above.
    EXPECT_TRUE(zarn::change_save_file("mod.id", "slot 1"));
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "mod.id" / "slot 1.bin");
}

TEST_F(SaveData, TheModExportReadsTheNameFromGuestMemoryWithTheSameChecks) {
    start(10ms);
    zarn::test::GuestMachine machine;
    machine.put_string(0x80200000, "../../escape");
    // The export takes the name as a guest address in a0, while the host supplies the folder. The
    // second call reuses the same address with new text.
    machine.set_reg(guest::a0, 0x80200000);
    zarn::change_save_file_for_mod(machine.rdram(), machine.ctx(), "my.mod");
    EXPECT_EQ(zarn::get_save_file_path(), save_path);

    machine.put_string(0x80200000, "profile");
    zarn::change_save_file_for_mod(machine.rdram(), machine.ctx(), "my.mod");
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "my.mod" / "profile.bin");
}

TEST_F(SaveData, LoadingFallsBackToTheBackupAndOtherwiseGivesZeros) {
    fs::create_directories(save_path.parent_path());
    // Only the backup exists, with two bytes, so the load has to get them from there.
    write_bytes(fs::path(save_path) += ".bak", {0x5A, 0x5B});
    start(10ms);
    EXPECT_EQ(buffer_byte(0), 0x5A);
    EXPECT_EQ(buffer_byte(1), 0x5B);

    write_byte(2, 0x99);
    ASSERT_TRUE(zarn::change_save_file("", "fresh"));
    // Offset 2 held 0x99 a moment ago and 32767 is the buffer's last byte, so zeros here mean the
    // full buffer was cleared.
    for (std::uint32_t offset : {0u, 1u, 2u, 32767u}) {
        EXPECT_EQ(buffer_byte(offset), 0x00) << offset;
    }
}

TEST_F(SaveData, AFailedWriteTellsTheUserAndTheNextWriteTriesAgain) {
    start(10ms);
    // With the thread gone, the two write_save_file calls below are the only attempts, which makes
    // the failure count and the single message exact.
    zarn::join_save_thread();
    write_byte(0, 0x42);
    // A folder where the temporary file must go makes the write fail.
    const fs::path temp = fs::path(save_path) += ".temp";
    fs::create_directories(temp);
    const std::uint64_t failed = zarn::save_stats().failed_writes;
    EXPECT_FALSE(zarn::write_save_file());
    EXPECT_EQ(zarn::save_stats().failed_writes, failed + 1);
    ASSERT_EQ(message_boxes.size(), 1u);
    EXPECT_NE(message_boxes[0].find("Failed to write to the save file."), std::string::npos);
    EXPECT_FALSE(fs::exists(save_path));

    fs::remove(temp);
    EXPECT_TRUE(zarn::write_save_file());
    // The failed attempt left the byte in the buffer, so the retry needs no new save_write.
    EXPECT_EQ(read_bytes(save_path)[0], 0x42);
}

void overflow_in_message_box(const char*) {
    zarn::test::overflow_the_stack();
}

// The save thread reports a fault even once its stack is gone: here the message
// box of a failed write, shown from the save thread, runs out of stack.
TEST_F(SaveData, AStackOverflowOnTheSaveThreadIsReported) {
    // The threadsafe style runs the child by starting the test program anew instead of only
    // forking, which suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The folder at the temporary path makes the save thread's write fail and call the overflowing
    // box. The sleep keeps the child alive until then, and the pattern leaves the last two digits
    // of the fault code open.
    EXPECT_DEATH(
        {
            zarn::test::report_faults_by_thread();
            vetrin::set_error_callback(overflow_in_message_box);
            fs::create_directories(fs::path(save_path) += ".temp");
            start(10ms);
            write_byte(0, 0x42);
            std::this_thread::sleep_for(10s);
        },
        "fault report code=C00000.. on ");
}

TEST_F(SaveData, GuestWritesCopyGuestBytesAndTransfersStayInsideTheBuffer) {
    start(10s);
    zarn::test::GuestMachine machine;
    machine.put_bytes(0x80100000, {1, 2, 3, 4, 5, 6, 7, 8});
    // The source starts off a word boundary and its 6 bytes cross into the next word, so guest
    // byte order must be handled byte by byte.
    zarn::save_write_from_guest(machine.rdram(), 0x80100001, 10, 6);
    std::uint8_t out[8] = {};
    // Reads one byte before and one after the 6 stored at 10 to 15; both must still be 0.
    zarn::save_read(out, 9, 8);
    const std::uint8_t expected[8] = {0, 2, 3, 4, 5, 6, 7, 0};
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));

    // Past the end: the part inside is stored, the rest is dropped and reads as zero.
    const std::uint8_t tail[4] = {0xE1, 0xE2, 0xE3, 0xE4};
    // Offsets 32766 and 32767 fit in the 32768-byte buffer; the other two bytes do not.
    zarn::save_write(tail, 32766, 4);
    std::uint8_t back[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    zarn::save_read(back, 32766, 4);
    EXPECT_EQ(back[0], 0xE1);
    EXPECT_EQ(back[1], 0xE2);
    EXPECT_EQ(back[2], 0x00);
    EXPECT_EQ(back[3], 0x00);
    // Starts far outside the buffer. back[0] still holds 0xE1, so a 0 shows that the read filled
    // it.
    zarn::save_read(back, 0xFFFFFFF0u, 4);
    EXPECT_EQ(back[0], 0x00);
}

} // namespace
