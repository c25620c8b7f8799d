/*
 * Exercises the save buffer, the background thread that writes it to disk, and the handling of
 * backups and damaged files, for saves and for the Controller Pak image. The fixture gives each
 * test a scratch data folder, a registered game and a recording message box; start() then picks a
 * quiet window and launches the save thread. Bytes enter through save_write, wait in the buffer
 * until the thread or a direct write_save_file puts them in the file, and are then compared on
 * disk. Buffer, settings and callbacks are shared by the whole process, so a test must leave them
 * as it found them.
 */
#include "zarn/core/save.hpp"
#include "zarn/core/save_testing.hpp"

#include "platform/file_notices.hpp"
#include "zarn/core/game.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"
#include "vetrin/error.hpp"

#include "eventually.hpp"
#include "fault_probe.hpp"
#include "guest_machine.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zarn::test::eventually;
using zarn::test::read_bytes;
using zarn::test::write_bytes;

constexpr const char* game_id = "test.save.game";

std::vector<std::string> message_boxes;
void record_message_box(const char* text) {
    message_boxes.emplace_back(text);
}

class SaveData : public testing::Test {
protected:
    zarn::test::ScratchDir dir;
    // Declared after dir, which its initializer uses, since members are built in declaration
    // order.
    fs::path save_path = dir / "saves" / (std::string(game_id) + ".bin");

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
    void TearDown() override {
        // Joined first, so that no write or message box of the save thread is still under way when
        // the settings it runs with are reset.
        zarn::join_save_thread();
        zarn::set_save_timing({});
        vetrin::set_error_callback(nullptr);
        zarn::clear_current_game();
        zarn::set_save_type(zarn::SaveType::None);
    }

    void start(std::chrono::milliseconds quiet_window) {
        // The quiet window is set before init_saving, so the save thread runs with it from its
        // first pass.
        zarn::set_save_timing({quiet_window, 129});
        zarn::init_saving(nullptr);
    }
    static void write_byte(std::uint32_t offset, std::uint8_t value) { zarn::save_write(&value, offset, 1); }
    static std::uint8_t buffer_byte(std::uint32_t offset) {
        std::uint8_t value = 0;
        zarn::save_read(&value, offset, 1);
        return value;
    }
    static std::uint64_t file_writes() { return zarn::save_stats().file_writes; }
};

TEST(SaveSizes, FollowTheSaveType) {
    const std::pair<std::uint32_t, std::size_t> cases[] = {{0, 0},      {1, 512},    {2, 2048}, {3, 32768},
                                                           {4, 131072}, {5, 131072}, {6, 0},    {0xFFFFFFFF, 0}};
    // The numbers are cast without a check, so 6 and 0xFFFFFFFF show that a value outside the
    // known types gives size 0.
    for (auto [type, size] : cases) {
        EXPECT_EQ(zarn::save_size_for_type(static_cast<zarn::SaveType>(type)), size) << type;
    }
}

// The save thread held inside the message box of a failed write, for as long
// as the test wants: what is written meanwhile waits for the thread's next pass.
std::binary_semaphore held_entered{0};
std::binary_semaphore held_release{0};
// Runs on the save thread. Releasing held_entered tells the test that the thread is inside the
// box; the acquire then parks it until the test releases held_release.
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
    const fs::path temp = fs::path(save_path) += ".temp";
    fs::create_directories(temp);
    write_byte(0, 0x10);
    // From here the thread is parked, so the folder can be removed and the three writes made
    // without the thread saving any of them in between.
    held_entered.acquire();
    fs::remove(temp);

    const std::uint64_t before = file_writes();
    // Three writes 2 ms apart, however long the machine takes between them.
    write_byte(0, 0xA1);
    std::this_thread::sleep_for(2ms);
    write_byte(100, 0xA2);
    std::this_thread::sleep_for(2ms);
    write_byte(200, 0xA3);
    held_release.release();
    ASSERT_TRUE(eventually([&] { return file_writes() > before; }));
    // Joining flushes anything still pending, so a second file write would already be in the count
    // compared below.
    zarn::join_save_thread();

    EXPECT_EQ(file_writes() - before, 1u);
    std::vector<std::uint8_t> expected = old_file;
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
    // The join has to cut the 10-second window short and return only when the pending byte is on
    // disk.
    zarn::join_save_thread();
    EXPECT_FALSE(zarn::save_thread_running());
    ASSERT_TRUE(fs::exists(save_path));
    EXPECT_EQ(read_bytes(save_path)[7], 0x77);
}

TEST_F(SaveData, ChangingTheSaveFileWaitsForEarlierWritesAndLoadsTheNewFile) {
    const fs::path slot = dir / "saves" / "some.mod" / "slot.bin";
    fs::create_directories(slot.parent_path());
    write_bytes(slot, std::vector<std::uint8_t>(16, 0x22));
    // A long quiet window: only the hand-shake can get the write saved in time.
    start(10s);
    write_byte(0, 0xAB);
    write_byte(100, 0xCD);
    ASSERT_TRUE(zarn::change_save_file("some.mod", "slot"));

    ASSERT_TRUE(fs::exists(save_path));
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
    EXPECT_EQ(read_bytes(save_path)[1], 0x00);
}

TEST_F(SaveData, ChangingTheSaveFileWithoutASaveThreadSavesThePendingWriteItself) {
    start(10s);
    zarn::join_save_thread();
    write_byte(3, 0x44);
    // With the thread joined, nothing else can save the byte, so the call writes it to the old
    // path before it switches. The empty subfolder puts the new file directly in saves.
    ASSERT_TRUE(zarn::change_save_file("", "other"));
    EXPECT_EQ(read_bytes(save_path)[3], 0x44);
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "other.bin");
    // No file exists under the new name, so the buffer is zeroed and the 0x44 is gone. A short
    // file instead leaves the bytes past its end as they were.
    EXPECT_EQ(buffer_byte(3), 0x00);
}

TEST_F(SaveData, OnlyPlainFileNamesCanNameTheSaveFile) {
    start(10ms);
    // Pairs of subfolder and name. The table covers parent steps, absolute paths, both kinds of
    // slash, dot names, an empty name, a drive prefix and a control character.
    const std::pair<const char*, const char*> refused[] = {
        {"", "../x"}, {"", "/abs"},  {"", "a/b"}, {"", "a\\b"}, {"", ".."},  {"", "."},
        {"", ""},     {"../m", "x"}, {"/m", "x"}, {"m", "C:x"}, {"..", "x"}, {"m", "x\ny"},
    };
    for (auto [subfolder, name] : refused) {
        EXPECT_FALSE(zarn::change_save_file(subfolder, name)) << subfolder << " " << name;
        EXPECT_EQ(zarn::get_save_file_path(), save_path);
    }
    // Where ../x would have ended up: saves/../x.bin is x.bin in the data folder.
    EXPECT_FALSE(fs::exists(dir / "x.bin"));

    EXPECT_TRUE(zarn::change_save_file("mod.id", "slot 1"));
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "mod.id" / "slot 1.bin");
}

TEST_F(SaveData, TheModExportReadsTheNameFromGuestMemoryWithTheSameChecks) {
    start(10ms);
    zarn::test::GuestMachine machine;
    machine.put_string(0x80200000, "../../escape");
    // The export takes the address of the name in a0. The register keeps its value for the second
    // call, so only the string there has to change.
    machine.set_reg(guest::a0, 0x80200000);
    zarn::change_save_file_for_mod(machine.rdram(), machine.ctx(), "my.mod");
    EXPECT_EQ(zarn::get_save_file_path(), save_path);

    machine.put_string(0x80200000, "profile");
    zarn::change_save_file_for_mod(machine.rdram(), machine.ctx(), "my.mod");
    EXPECT_EQ(zarn::get_save_file_path(), dir / "saves" / "my.mod" / "profile.bin");
}

TEST_F(SaveData, LoadingFallsBackToTheBackupAndOtherwiseGivesZeros) {
    fs::create_directories(save_path.parent_path());
    write_bytes(fs::path(save_path) += ".bak", {0x5A, 0x5B});
    start(10ms);
    EXPECT_EQ(buffer_byte(0), 0x5A);
    EXPECT_EQ(buffer_byte(1), 0x5B);

    // Puts a nonzero byte in the buffer, so the zeros read after the change show that it was
    // cleared; 32767 is the last offset of the 32768 bytes.
    write_byte(2, 0x99);
    ASSERT_TRUE(zarn::change_save_file("", "fresh"));
    for (std::uint32_t offset : {0u, 1u, 2u, 32767u}) {
        EXPECT_EQ(buffer_byte(offset), 0x00) << offset;
    }
}

TEST_F(SaveData, AFailedWriteTellsTheUserAndTheNextWriteTriesAgain) {
    start(10ms);
    // With the thread gone, write_save_file below is the one attempt, made on this thread, and
    // exactly one box is expected.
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
    // The buffer still holds 0x42 after the failure, so a retry needs no new save_write.
    EXPECT_TRUE(zarn::write_save_file());
    EXPECT_EQ(read_bytes(save_path)[0], 0x42);
}

void overflow_in_message_box(const char*) {
    zarn::test::overflow_the_stack();
}

// The save thread reports a fault even once its stack is gone: here the message
// box of a failed write, shown from the save thread, runs out of stack.
TEST_F(SaveData, AStackOverflowOnTheSaveThreadIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fault happens on the save thread once its 10 ms window is over, and the long sleep keeps
    // the process alive for it. If nothing crashed, the block would return and the check would
    // fail. In the pattern the two dots stand for any two characters of the code.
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
    // Copies six bytes starting at the second one: 2 to 7 land at offsets 10 to 15. Reading eight
    // bytes from offset 9 therefore shows a zero on each side of them.
    zarn::save_write_from_guest(machine.rdram(), 0x80100001, 10, 6);
    std::uint8_t out[8] = {};
    zarn::save_read(out, 9, 8);
    const std::uint8_t expected[8] = {0, 2, 3, 4, 5, 6, 7, 0};
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));

    // Past the end: the part inside is stored, the rest is dropped and reads as zero.
    const std::uint8_t tail[4] = {0xE1, 0xE2, 0xE3, 0xE4};
    zarn::save_write(tail, 32766, 4);
    // The transfer ends at 32766 + 4 = 32770, two past the 32768 of the buffer. The array starts
    // as 0xFF, so the zeros for the outside part must have been written by save_read.
    std::uint8_t back[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    zarn::save_read(back, 32766, 4);
    EXPECT_EQ(back[0], 0xE1);
    EXPECT_EQ(back[1], 0xE2);
    EXPECT_EQ(back[2], 0x00);
    EXPECT_EQ(back[3], 0x00);
    // Wholly outside the buffer. back[0] still holds 0xE1 from the read before, so the 0 shows
    // that save_read writes zeros even then.
    zarn::save_read(back, 0xFFFFFFF0u, 4);
    EXPECT_EQ(back[0], 0x00);
}

// Every line the player was told since the last call, of one kind.
std::vector<zarn::FileNotice> told() {
    // Takes notices until none is left, so it empties the queue; calling it and dropping the
    // result makes the next call return only what came after.
    std::vector<zarn::FileNotice> notices;
    while (std::optional<zarn::FileNotice> notice = zarn::take_file_notice()) {
        notices.push_back(std::move(*notice));
    }
    return notices;
}

std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; i++) {
        // The cast keeps the low byte: with seed 3, index 36 gives 255 and index 37 gives 262 -
        // 256 = 6. Two different seeds below 256 give different bytes at every index, so whole and
        // damaged contents cannot be mistaken for each other.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
    }
    return bytes;
}

// A whole backup beside a save or pak file that is not whole: after a load and
// one write the backup is still the same whole copy, the damaged file is kept
// aside as it was, the game got the backup's bytes, and one line told it.
TEST_F(SaveData, AFileThatIsNotWholeNeverReplacesItsWholeBackup) {
    struct Store {
        const char* name;
        zarn::SaveType type; // None: the Controller Pak image
    };
    const Store stores[] = {{"eeprom 4k", zarn::SaveType::Eep4k},    {"eeprom 16k", zarn::SaveType::Eep16k},
                            {"sram", zarn::SaveType::Sram},          {"flashram", zarn::SaveType::Flashram},
                            {"all kinds", zarn::SaveType::AllowAll}, {"pak", zarn::SaveType::None}};
    enum class Shape { bytes, folder, no_permission };
    // Lengths that do not depend on the store are coded as -100000 minus the length, since the
    // whole size differs from store to store.
    struct Damage {
        const char* name;
        Shape shape;
        std::ptrdiff_t length; // bytes of the damaged file: the whole size plus this, or this alone when < -1000
    };
    const Damage damages[] = {{"empty", Shape::bytes, -100000},   {"one byte", Shape::bytes, -100001},
                              {"short by one", Shape::bytes, -1}, {"long by one", Shape::bytes, 1},
                              {"a folder", Shape::folder, 0},     {"no permission", Shape::no_permission, 0}};
    zarn::pak_image_enabled = true;
    for (const Store& store : stores) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(store.name) + ", " + damage.name);
            const bool pak = store.type == zarn::SaveType::None;
            const std::size_t size = pak ? zarn::pak_image_size : zarn::save_size_for_type(store.type);
            ASSERT_GT(size, 0u);
            const std::string name = std::string("table-") + store.name + "-" + damage.name;
            // A name per row keeps the files of one row out of sight of the others.
            zarn::set_save_file_path("", name);
            const fs::path path = pak ? zarn::get_pak_image_path() : zarn::get_save_file_path();
            const fs::path backup = fs::path(path) += ".bak";
            const fs::path kept = fs::path(path) += ".damaged";
            fs::create_directories(path.parent_path());
            const std::vector<std::uint8_t> whole = pattern(size, 3);
            write_bytes(backup, whole);
            std::vector<std::uint8_t> damaged;
            if (damage.shape == Shape::folder) {
                fs::create_directories(path);
                write_bytes(path / "inside", {1, 2, 3});
            } else {
                // An empty file: 100000 - 100000 = 0 bytes; one byte: 100001 - 100000 = 1; short
                // by one on a 512-byte save: 512 - 1 = 511.
                const std::size_t length =
                    damage.length < -1000 ? static_cast<std::size_t>(-damage.length - 100000)
                                          : static_cast<std::size_t>(static_cast<std::ptrdiff_t>(size) + damage.length);
                damaged = pattern(length, 0xD1);
                write_bytes(path, damaged);
                if (damage.shape == Shape::no_permission) {
                    damaged = pattern(size, 0xD1);
                    write_bytes(path, damaged);
                    fs::permissions(path, fs::perms::none);
                    if (std::ifstream(path, std::ios::binary).is_open()) {
                        // Permissions do not hold here (the superuser, or a file system
                        // with only a read-only attribute): this row needs another user.
                        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
                        fs::remove(path);
                        fs::remove(backup);
                        continue;
                    }
                }
            }
            // Drops earlier notices, so the count after the load is this row's own.
            told();

            // The load: the game sees the backup's bytes.
            std::vector<std::uint8_t> seen(size, 0);
            if (pak) {
                zarn::reset_pak_image();
                for (std::uint32_t address = 0; address < size; address += zarn::pak_block_size) {
                    zarn::read_pak_block(address, seen.data() + address);
                }
            } else {
                // The type and the buffer size have to match the row before the load, because the
                // file's length is judged against them.
                zarn::set_save_type(store.type);
                zarn::resize_save_buffer(size);
                zarn::load_save_file();
                zarn::save_read(seen.data(), 0, static_cast<std::uint32_t>(size));
            }
            EXPECT_EQ(seen, whole);
            const std::vector<zarn::FileNotice> notices = told();
            EXPECT_EQ(notices.size(), 1u);
            for (const zarn::FileNotice& notice : notices) {
                EXPECT_EQ(notice.kind, zarn::FileNoticeKind::Damaged);
                // One entry: the file's line and the reason's below it.
                EXPECT_EQ(std::count(notice.text.begin(), notice.text.end(), '\n'), 1) << notice.text;
                EXPECT_NE(notice.text.find("\"" + path.string() + "\""), std::string::npos) << notice.text;
                EXPECT_NE(notice.text.find("kept as \"" + kept.string() + "\""), std::string::npos) << notice.text;
                EXPECT_NE(notice.text.find("its backup is used instead"), std::string::npos) << notice.text;
            }

            // One write.
            std::vector<std::uint8_t> changed = whole;
            changed.at(1) ^= 0xFF;
            if (pak) {
                zarn::write_pak_block(0, changed.data());
                EXPECT_TRUE(zarn::write_back_pak_image());
            } else {
                zarn::save_write(&changed[1], 1, 1);
                EXPECT_TRUE(zarn::write_save_file());
            }
            // In a plain save the file on disk becomes the backup, as in the burst test above.
            // Here that would put the damaged bytes over the last whole copy.
            EXPECT_EQ(read_bytes(backup), whole) << "the backup changed";
            EXPECT_EQ(read_bytes(path), changed);
            if (damage.shape == Shape::folder) {
                EXPECT_EQ(read_bytes(kept / "inside"), (std::vector<std::uint8_t>{1, 2, 3}));
            } else {
                std::error_code ignored;
                // In the no-permission row the file kept aside may still be unreadable, so access
                // is given back before it is compared.
                fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write, ignored);
                EXPECT_TRUE(fs::exists(kept)) << "not kept aside";
                EXPECT_EQ(read_bytes(kept), damaged);
            }
            EXPECT_TRUE(told().empty()) << "told more than once";
            EXPECT_TRUE(message_boxes.empty());
        }
    }
    // The switch and the image in memory are shared by the whole process, so they are put back for
    // later tests.
    zarn::pak_image_enabled = false;
    zarn::reset_pak_image();
}

// With no whole copy at all, the damaged file is still kept as it was, the
// game gets what it holds, and no backup is made of it.
TEST_F(SaveData, AShortFileWithoutABackupIsKeptAndWhatItHoldsIsRead) {
    fs::create_directories(save_path.parent_path());
    const std::vector<std::uint8_t> short_file = pattern(100, 9);
    write_bytes(save_path, short_file);
    told();
    zarn::set_save_file_path("", game_id);
    // Emptied first: past a short file the buffer keeps what it held.
    zarn::resize_save_buffer(0);
    zarn::resize_save_buffer(32768);
    zarn::load_save_file();
    // 0 and 99 are the first and last offsets the file fills; 100, checked next, is the first one
    // past it.
    for (std::uint32_t offset : {0u, 99u}) {
        EXPECT_EQ(buffer_byte(offset), short_file[offset]) << offset;
    }
    EXPECT_EQ(buffer_byte(100), 0);
    const std::vector<zarn::FileNotice> notices = told();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].text.find("holds 100 bytes, not the 32768"), std::string::npos) << notices[0].text;
    EXPECT_NE(notices[0].text.find("the bytes it holds are used"), std::string::npos) << notices[0].text;

    EXPECT_TRUE(zarn::write_save_file());
    // A load falls back to .bak when the main file cannot be used, so the short file must not end
    // up there; it goes to .damaged, and the new file has the full size.
    EXPECT_EQ(read_bytes(fs::path(save_path) += ".damaged"), short_file);
    EXPECT_FALSE(fs::exists(fs::path(save_path) += ".bak"));
    EXPECT_EQ(read_bytes(save_path).size(), 32768u);
}

} // namespace
