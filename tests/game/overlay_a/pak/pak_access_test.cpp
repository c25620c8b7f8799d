/*
 * Runs the guest routines that open, probe, list, delete from and repair a memory pak, and checks
 * both the code they answer and the state they leave in guest memory. PakAccess tests use the pak
 * that PakWorld supplies, while PakPorts puts its own devices on the ports so that switching
 * between them can be seen. Open, probe and build work on a shared open port byte, where 255
 * stands for no port. Failures are staged through pak_record().forced, and set_ups and calls show
 * what was run. Names, sizes and deletions go by index into the list that build leaves.
 */
#include "../pak_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/overlay_a/save/save_memory.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {
namespace {

namespace pak = game::pak_access;

constexpr u32 our_company = 0x3552;
constexpr u32 our_game = 0x51444C50;

// Pads to the 16 codes a pak file name has, so {0x0A} becomes 0x0A and fifteen zeros; a longer
// list would be cut to 16.
std::vector<u8> name_of(std::initializer_list<u8> codes) {
    std::vector<u8> name(codes);
    name.resize(16, 0);
    return name;
}

class PakAccess : public testing::Test {
protected:
    PakWorld w;

    s32 open(u32 port) { return static_cast<s32>(w.call(func_800F0050, {port})); }
    // Answers 0 for a working pak whether or not the game's file is on it, where open answers 5 if
    // the file is missing.
    s32 probe(u32 port) { return static_cast<s32>(w.call(func_800F4DAC, {port})); }
    // Answers with the same codes as open, so 5 is the normal result for a pak that holds just
    // files of other games.
    s32 build(u32 port = 0) { return static_cast<s32>(w.call(func_800F0690, {port})); }
    u32 open_port() const { return w.u8_at(game::save_memory::pak_port); }
    s32 count() { return static_cast<s32>(w.call(func_800F09A4)); }
    // The call answers a guest address, and the text is read from there.
    std::string shown_name(u32 i) { return w.string_at(w.call(func_800F0928, {i})); }

    // The display name of pak character codes, converted here.
    static std::string display(const std::vector<u8>& codes) {
        std::string s;
        for (u8 c : codes) {
            const u8 t = converted(c);
            s.push_back(static_cast<char>(t));
            // Characters 35 to 37 and 64 are written twice, so a shown name can be longer than its
            // codes: 16 codes that convert to 64 give 32 characters.
            if ((t >= 35 && t <= 37) || t == 64) {
                s.push_back(static_cast<char>(t));
            }
        }
        return s;
    }
};

// Port devices with a formatted memory pak on ports 0 to 2, copies of the runtime's empty pak.
class PakPorts : public PakAccess {
protected:
    // Declared before scope, so it is destroyed after it: the responder works on this object, as
    // tests change an accessory or read a memory here after SetUp.
    PortDevices devices;
    std::optional<zarn::test::ScopedResponder> scope;

    void SetUp() override {
        // Port 3 stays without a pak, which the probe of port 3 relies on.
        for (u32 p = 0; p < 3; p++) {
            devices.accessory[p] = Accessory::memory_pak;
            devices.memory[p] = w.pak_image();
        }
        scope.emplace(devices);
    }
};

TEST_F(PakPorts, AnOpenPortIsSetUpOnceUntilAnotherPortIsOpened) {
    EXPECT_EQ(open(1), 5); // formatted, no file of ours
    EXPECT_EQ(open(1), 5);
    EXPECT_EQ(pak_record().set_ups, (std::vector<u32>{1}));
    EXPECT_EQ(open_port(), 1u);
    EXPECT_EQ(open(2), 5);
    EXPECT_EQ(open(1), 5);
    // Just one port is remembered as open. Opening 2 displaces 1, so going back to 1 costs another
    // set up, while the second open(1) above cost none.
    EXPECT_EQ(pak_record().set_ups, (std::vector<u32>{1, 2, 1}));
    EXPECT_EQ(w.s32_at(game::save_memory::result), 5);
    EXPECT_TRUE(w.polling());
}

TEST_F(PakPorts, TheUncalledPakTestAddsOneToTheFirstEightBlocks) {
    const std::vector<u8> before = devices.memory[0];
    w.call(func_800EF038);
    // Eight blocks of 32 bytes are 0x100; the loop runs one block further to show that the ninth
    // is unchanged. The cast makes a byte of 255 wrap to 0.
    for (u32 i = 0; i < 0x120; i++) {
        EXPECT_EQ(devices.memory[0][i], static_cast<u8>(i < 0x100 ? before[i] + 1 : before[i])) << i;
    }
    EXPECT_EQ(devices.memory[1], before) << "port 0 only";
}

TEST_F(PakPorts, ARumblePakAnswers64AndLeavesNoPortOpen) {
    devices.accessory[2] = Accessory::rumble_pak;
    // Port 1 is opened first so that there is an open port to lose; otherwise 255 would not show
    // that the rumble pak cleared it.
    EXPECT_EQ(open(1), 5);
    EXPECT_EQ(open(2), 64);
    EXPECT_EQ(w.s32_at(game::save_memory::result), 64);
    EXPECT_EQ(open_port(), 255u);
    EXPECT_EQ(probe(2), 64);
    EXPECT_EQ(open_port(), 255u);
    // The list of a rumble pak is empty.
    EXPECT_EQ(build(2), 64);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(w.polling());
}

TEST_F(PakPorts, AProbeOfAnotherPortForgetsTheOpenOne) {
    EXPECT_EQ(open(1), 5);
    EXPECT_EQ(probe(1), 0);
    EXPECT_EQ(open_port(), 1u);
    // The probe succeeds and still drops port 1, but it does not make port 2 the open one.
    EXPECT_EQ(probe(2), 0);
    EXPECT_EQ(open_port(), 255u);
    // Clears the entry of the first open, so that the one left at the end can come just from the
    // reopening.
    pak_record().set_ups.clear();
    EXPECT_EQ(open(1), 5);
    EXPECT_EQ(pak_record().set_ups, (std::vector<u32>{1}));
    // A port without a pak answers the file system's code.
    EXPECT_EQ(probe(3), 1);
}

TEST_F(PakAccess, AnExchangedPakIsSetUpAgainOnce) {
    ASSERT_EQ(open(0), 5);
    pak_record().set_ups.clear();
    pak_record().calls.clear();
    // Forced results are used up one per call. The first find gets 2, the port is set up again,
    // and the second find reaches the real pak and gives 5.
    pak_record().forced["find"] = {2};
    EXPECT_EQ(open(0), 5);
    EXPECT_EQ(pak_record().set_ups, (std::vector<u32>{0}));
    EXPECT_EQ(pak_record().calls, (std::vector<std::string>{"find", "find"}));
    EXPECT_EQ(w.u32_at(pak::flags), 1u);
    EXPECT_EQ(open_port(), 0u);
    // A second exchange in a row is answered as it is.
    pak_record().forced["find"] = {2, 2};
    EXPECT_EQ(open(0), 2);
    // The next open clears the flag.
    EXPECT_EQ(open(0), 5);
    EXPECT_EQ(w.u32_at(pak::flags), 0u);
}

TEST_F(PakAccess, FileSystemResultsOfTheSetUp) {
    struct Case {
        s32 set_up;
        s32 open;
        u32 port_after;
    };
    // 11 is probed as a rumble pak; the runtime's pak answers that probe.
    const Case cases[] = {{1, 1, 255}, {2, 2, 255}, {4, 4, 255}, {11, 64, 255}, {10, 10, 255}, {6, 6, 255}};
    for (const Case& c : cases) {
        // Without an open port the open has to run the set up, which is what takes the forced
        // result.
        w.put_u8(game::save_memory::pak_port, 255);
        pak_record().forced["set up"] = {c.set_up};
        EXPECT_EQ(open(0), c.open) << c.set_up;
        EXPECT_EQ(open_port(), c.port_after) << c.set_up;
        // The open above used up the forced result, so the build needs its own.
        pak_record().forced["set up"] = {c.set_up};
        w.put_u8(game::save_memory::pak_port, 255);
        // A leftover count of 7 makes the 0 below prove that a failed build empties the list.
        w.put_s32(pak::file_count, 7);
        EXPECT_EQ(build(0), c.open) << c.set_up;
        EXPECT_EQ(count(), 0) << c.set_up;
        EXPECT_TRUE(w.polling());
    }
}

TEST_F(PakAccess, OurFileFoundAnswers0AndItsNumber) {
    ASSERT_EQ(w.add_file(0x1111, 0x22222222, name_of({0x0A}), {0, 0, 0, 0}, 256), 0);
    ASSERT_EQ(w.add_file(our_company, our_game, game_file_name, game_file_extension, 512), 0);
    w.put_u8(game::save_memory::pak_port, 255);
    EXPECT_EQ(open(0), 0);
    // File numbers start at 0: the foreign file took 0, so ours is 1.
    EXPECT_EQ(w.u32_at(game::save_memory::pak_file_number), 1u);
}

TEST_F(PakAccess, TheListShowsEveryFileWithItsConvertedName) {
    const std::vector<u8> doubled = name_of({0x0A, code_to_37, 0x0B, code_to_35, code_to_64});
    const std::vector<u8> plain = name_of({0x0C, 0x0D});
    ASSERT_EQ(w.add_file(0x1111, 0x22222222, doubled, {0, 0x41, 0, 0}, 256), 0);
    ASSERT_EQ(w.add_file(0x3333, 0x44444444, plain, {0x42, 0x43, 0, 0x44}, 768), 0);
    EXPECT_EQ(build(), 5);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(w.s32_at(pak::max_files), 16);
    // Two pages of 256 used by one page and three: 123 - 4 free.
    EXPECT_EQ(w.s32_at(pak::free_bytes), (123 - 4) * 256);
    // No extension (first byte 0): no separator, the rest of it not shown.
    std::string first = display(doubled);
    EXPECT_EQ(shown_name(0), first.substr(0, first.find('\0')));
    // Compares the whole 48-byte text field: the 16 codes with three of them doubled give 19
    // characters, and the rest must be zero.
    EXPECT_EQ(w.bytes_at(w.call(func_800F0928, {0}), 48), [&] {
        std::vector<u8> b(48, 0);
        std::string all = display(doubled);
        std::copy(all.begin(), all.end(), b.begin());
        return b;
    }());
    // The separator comes after the full 16 converted codes, padding included, so this name is
    // compared as bytes and not as text that ends at the first zero.
    std::string second = display(plain);
    second += std::string{static_cast<char>(separator_bytes[0]), static_cast<char>(separator_bytes[1])};
    second += display({0x42, 0x43, 0, 0x44});
    EXPECT_EQ(w.bytes_at(w.call(func_800F0928, {1}), second.size()), std::vector<u8>(second.begin(), second.end()));
    EXPECT_EQ(w.call(func_800F0968, {0}), 256u);
    EXPECT_EQ(w.call(func_800F0968, {1}), 768u);
    // Past the list: the empty text and size 0.
    EXPECT_EQ(w.call(func_800F0928, {2}), no_name_at);
    // Read as signed this index is -1, so a mere check that it is below the count would let it
    // through.
    EXPECT_EQ(w.call(func_800F0928, {0xFFFFFFFFu}), no_name_at);
    EXPECT_EQ(w.call(func_800F0968, {2}), 0u);
}

TEST_F(PakAccess, DeletingOutsideTheListAnswersMinus1AndDeletesNothing) {
    ASSERT_EQ(w.add_file(0x1111, 0x22222222, name_of({0x0A}), {0, 0, 0, 0}, 256), 0);
    ASSERT_EQ(build(), 5);
    ASSERT_EQ(count(), 1);
    // A marker value: a refused deletion must leave the stored result alone.
    w.put_s32(game::save_memory::result, 77);
    for (u32 index : {1u, 0xFFFFFFFFu}) {
        EXPECT_EQ(w.call(func_800F09C8, {index}), 0xFFFFFFFFu);
        EXPECT_TRUE(w.polling());
    }
    EXPECT_EQ(w.s32_at(game::save_memory::result), 77);
    // Drops the list, after which its pointer is 0, so the next build has to read the files from
    // the pak again.
    w.call(func_800F08F8);
    EXPECT_EQ(w.u32_at(game::save_memory::pak_file_list), 0u);
    ASSERT_EQ(build(), 5);
    EXPECT_EQ(count(), 1);
}

TEST_F(PakAccess, DeletingAListedFileRemovesItFromThePak) {
    ASSERT_EQ(w.add_file(0x1111, 0x22222222, name_of({0x0A}), {0, 0, 0, 0}, 256), 0);
    ASSERT_EQ(w.add_file(0x3333, 0x44444444, name_of({0x0B}), {0x41, 0, 0, 0}, 512), 0);
    ASSERT_EQ(build(), 5);
    EXPECT_EQ(w.call(func_800F09C8, {0}), 0u);
    EXPECT_TRUE(w.polling());
    w.call(func_800F08F8);
    ASSERT_EQ(build(), 5);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(w.call(func_800F0968, {0}), 512u);
    // Offset 4 of an entry holds the game code, which shows that the second file is the one that
    // moved up to index 0.
    EXPECT_EQ(w.u32_at(w.u32_at(game::save_memory::pak_file_list) + 4), 0x44444444u);
}

TEST_F(PakAccess, ARebuildWithMoreFilesKeepsItsListInsideItsBlock) {
    ASSERT_EQ(w.add_file(0x1111, 0x22222222, name_of({0x0A}), {0, 0, 0, 0}, 256), 0);
    // A block the heap holds right after the one-entry list (it gives blocks top down).
    const u32 neighbour = w.call(func_80000898, {256});
    ASSERT_EQ(build(), 5);
    const u32 first_list = w.u32_at(game::save_memory::pak_file_list);
    ASSERT_GT(neighbour, first_list);
    // Both asserts check the layout the test depends on. A one-entry list takes 80 bytes and four
    // entries take 320, so growing in place would run into the neighbour.
    ASSERT_LT(neighbour, first_list + 4 * 80); // where four entries in place would reach
    w.put_bytes(neighbour, patterned(256, 9));
    for (u8 k = 0; k < 3; k++) {
        ASSERT_EQ(w.add_file(0x1111, 0x22222222, name_of({static_cast<u8>(0x0B + k)}), {0, 0, 0, 0}, 256), 0);
    }
    // The old list is still there at this point, since nothing dropped it in between; the build
    // has to cope with it.
    ASSERT_EQ(build(), 5);
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(w.bytes_at(neighbour, 256), patterned(256, 9));
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(shown_name(i), display(name_of({static_cast<u8>(0x0A + i)}))) << i;
    }
}

TEST_F(PakAccess, AForeignFullPakIsListedWithinItsBlocks) {
    // Fifteen files of other games with every name byte, then the directory full.
    for (u32 k = 0; k < 16; k++) {
        std::vector<u8> name(16);
        for (u32 i = 0; i < 16; i++) {
            // File k gets the codes from 16k on, so file 2 gets 0x20 to 0x2F before its first one
            // is replaced.
            name[i] = static_cast<u8>(k * 16 + i);
        }
        name[0] = code_to_37; // a name of doubled characters only, the longest shown
        if (k == 15) {
            std::fill(name.begin(), name.end(), code_to_64);
        }
        ASSERT_EQ(w.add_file(static_cast<u16>(0x4100 + k), 0x50000000 + k, name,
                             {code_to_35, code_to_35, code_to_35, code_to_35}, 256),
                  0)
            << k;
    }
    EXPECT_EQ(w.add_file(0x4200, 0x60000000, name_of({1}), {0, 0, 0, 0}, 256), 8); // directory full
    ASSERT_EQ(build(), 5);
    ASSERT_EQ(count(), 16);
    const u32 list = w.u32_at(game::save_memory::pak_file_list);
    // The longest name: 16 doubled, the separator, 4 doubled, the terminator: 43 bytes of 48.
    const std::vector<u8> last = w.bytes_at(list + 15 * 80 + 32, 48);
    EXPECT_EQ(std::count(last.begin(), last.end(), u8{64}), 32);
    EXPECT_EQ(std::count(last.begin(), last.end(), u8{35}), 8);
    // 32 name characters, 2 separator bytes and 8 extension characters fill 0 to 41, which puts
    // the terminator at 42.
    EXPECT_EQ(last[42], 0);
    for (u32 k = 0; k < 16; k++) {
        EXPECT_EQ(w.u16_at(list + 80 * k + 8), 0x4100 + k);
    }
}

TEST_F(PakAccess, CheckAndRepairForgetsTheOpenPort) {
    ASSERT_EQ(open(0), 5);
    EXPECT_EQ(w.call(func_800F0A60), 0u);
    EXPECT_EQ(open_port(), 255u);
    EXPECT_TRUE(w.polling());
    pak_record().forced["repair"] = {4};
    // The first repair left no port open, so one is opened again to show that a failing repair
    // drops it too.
    ASSERT_EQ(open(0), 5);
    EXPECT_EQ(w.call(func_800F0A60), 4u);
    EXPECT_EQ(w.s32_at(game::save_memory::result), 4);
    EXPECT_EQ(open_port(), 255u);
}

} // namespace
} // namespace overlay_a_test
