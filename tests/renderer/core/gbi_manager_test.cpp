/*
 * Checks how a microcode build is recognised from hashes of its text and data segments. Each
 * matching test fills pseudo-random guest memory, builds a small database whose rows pair a size
 * and hash with candidate build names, and hands both to a GBIManager. A match needs a text row
 * and a data row that fit the memory and share a name; otherwise the manager returns null and
 * prints diagnostics. Much of the outcome shows only in the log, so output capture has to start
 * before matchGBI and be collected after it. The last test looks at the shipped build descriptors
 * instead.
 */
#include "lanth/core/gbi_manager.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Lanth::GBIDatabase;
using Lanth::GBIManager;
using Lanth::GBIUCode;

// The longest text range hashed from here, 0x1408 bytes, ends at 0x2408, well short of the data
// segment, so changing the data leaves the text hashes alone.
constexpr std::uint32_t Text = 0x1000;
constexpr std::uint32_t Data = 0x4000;

// The fixed seed gives the same bytes on each call, so a failure repeats exactly. Non-repeating
// contents matter: with uniform memory, two addresses hashed over the same length would give equal
// digests and a row could match the wrong segment.
std::vector<std::uint8_t> guest() {
    std::vector<std::uint8_t> memory(0x10000);
    std::uint32_t seed = 77;
    for (auto& byte : memory) {
        // The low bits of such a generator repeat after short cycles (the lowest byte after 256
        // steps), so the byte is taken from bit 16 upwards.
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    return memory;
}

// Digest of the bytes as they lie in host memory, which is what a database row has to hold to
// match. There is no range check: address + size must stay within memory.
std::uint64_t hash(const std::vector<std::uint8_t>& memory, std::uint32_t address, std::uint32_t size) {
    return XXH3_64bits(memory.data() + address, size);
}

TEST(GBIManagerTest, LongestMatchingTextRowWinsWhateverTheRowOrder) {
    const auto memory = guest();
    GBIDatabase database;
    // Listed longest first, so only sorting by size lets the longer row replace the shorter.
    database.textEntries = {GBIDatabase::row(0x1390, hash(memory, Text, 0x1390), {"F3DEX2.NoN.fifo 2.08"}),
                            GBIDatabase::row(0x100, hash(memory, Text, 0x100), {"F3DEX2.fifo 2.08"}),
                            GBIDatabase::row(0x200, 0x1234, {"F3DEX2.fifo 2.07"})};
    // Both names are listed here, so the choice rests on the text rows alone. The 0x100 row
    // matches as well, but would lead to the build without the NoN flag checked below.
    database.dataEntries = {
        GBIDatabase::row(0x420, hash(memory, Data, 0x420), {"F3DEX2.fifo 2.08", "F3DEX2.NoN.fifo 2.08"})};
    GBIManager manager(&database);
    testing::internal::CaptureStderr();
    Lanth::GBI* gbi = manager.matchGBI(memory.data(), memory.size(), Text, Data);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi->ucode, GBIUCode::F3DEX2);
    EXPECT_EQ(gbi->noN, 1);
    EXPECT_NE(log.find("[qzv][gbi] matched ucode: name='F3DEX2.NoN.fifo 2.08' enum=7 (text=0x1000 data=0x4000)"),
              std::string::npos);
}

TEST(GBIManagerTest, LaterSharedCandidateOfTheTextRowIsChosen) {
    const auto memory = guest();
    GBIDatabase database;
    database.textEntries = {
        GBIDatabase::row(0x800, hash(memory, Text, 0x800), {"F3DEX 1.21", "F3DEX 1.23", "F3DLX 1.23"})};
    // F3DEX 1.21 and F3DLX 1.23 are shared. The two rows list them in opposite orders, so the
    // expected F3DLX 1.23, last in the text row, shows that the text row's order decides and not
    // the data row's.
    database.dataEntries = {GBIDatabase::row(0x800, hash(memory, Data, 0x800), {"F3DLX 1.23", "F3DEX 1.21"})};
    GBIManager manager(&database);
    testing::internal::CaptureStderr();
    Lanth::GBI* gbi = manager.matchGBI(memory.data(), memory.size(), Text, Data);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(gbi, nullptr);
    EXPECT_NE(log.find("name='F3DLX 1.23' enum=6"), std::string::npos);
}

TEST(GBIManagerTest, NoMatchPrintsTheHashesOfTheUsualLengths) {
    auto memory = guest();
    // A data segment that names its build, in the console's byte order.
    const std::string name = "RSP SW Version: 2.0D, 04-01-96";
    for (std::size_t i = 0; i < name.size(); i++) {
        // Flipping the low two address bits reverses the bytes within each 32-bit word: the first
        // letter, meant for 0x4100, is stored at 0x4103.
        memory[(Data + 0x100 + i) ^ 3u] = static_cast<std::uint8_t>(name[i]);
    }
    // Ends the name; without the zero, pseudo-random bytes would follow straight after it.
    memory[(Data + 0x100 + name.size()) ^ 3u] = 0;
    GBIDatabase database;
    database.textEntries = {GBIDatabase::row(0x1390, 0x1111, {"F3DEX2.fifo 2.08"})};
    database.dataEntries = {GBIDatabase::row(0x420, 0x2222, {"F3DEX2.fifo 2.08"})};
    GBIManager manager(&database);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.matchGBI(memory.data(), memory.size(), Text, Data), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Unable to find a matching GBI in the current database. This game is not supported in HLE.\n"),
              std::string::npos);
    EXPECT_NE(log.find("Detected name in data: " + name + "\n"), std::string::npos);
    struct Line {
        const char* kind;
        std::uint32_t length;
        std::uint32_t address;
    };
    const Line lines[] = {{"text", 0x1000, Text},
                          {"text", 0x13A0, Text},
                          {"text", 0x1408, Text},
                          {"data", 0x420, Data},
                          {"data", 0x800, Data}};
    for (const Line& line : lines) {
        char expected[160];
        // The hashes are taken after the name was written, so the data digests cover the changed
        // bytes. The cast is needed because std::uint64_t need not be the type that %llX expects.
        std::snprintf(expected, sizeof expected, "[qzv][gbi] %shash(len=0x%X)=0x%016llXULL %s=0x%X\n", line.kind,
                      line.length, static_cast<unsigned long long>(hash(memory, line.address, line.length)), line.kind,
                      line.address);
        EXPECT_NE(log.find(expected), std::string::npos) << expected;
    }
}

TEST(GBIManagerTest, RowsWithoutACommonCandidateMatchNothing) {
    const auto memory = guest();
    GBIDatabase database;
    database.textEntries = {GBIDatabase::row(0x100, hash(memory, Text, 0x100), {"F3DEX2.fifo 2.08"})};
    // Both rows match by hash and only the names differ, so the failure is reported with its own
    // message and not as missing hashes.
    database.dataEntries = {GBIDatabase::row(0x100, hash(memory, Data, 0x100), {"S2DEX2.fifo 2.08"})};
    GBIManager manager(&database);
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.matchGBI(memory.data(), memory.size(), Text, Data), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to find a GBI that is shared between the text and "
                                                          "data segment. Is the GBI database configured incorrectly?"),
              std::string::npos);
}

TEST(GBIManagerTest, UnsupportedBuildAnnouncesEveryMatchAndHasOnlyRDPCommands) {
    const auto memory = guest();
    GBIDatabase database;
    database.textEntries = {GBIDatabase::row(0x100, hash(memory, Text, 0x100), {"ZSortp 0.33"})};
    database.dataEntries = {GBIDatabase::row(0x100, hash(memory, Data, 0x100), {"ZSortp 0.33"})};
    GBIManager manager(&database);
    testing::internal::CaptureStderr();
    Lanth::GBI* first = manager.matchGBI(memory.data(), memory.size(), Text, Data);
    Lanth::GBI* second = manager.matchGBI(memory.data(), memory.size(), Text, Data);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    const std::string line = "matched ucode: name='ZSortp 0.33' enum=0";
    const std::size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos);
    // Searching from just past the first hit demands a second announcement, one for each matchGBI
    // call.
    EXPECT_NE(log.find(line, at + 1), std::string::npos);
    // 0xF6 is the RDP's fill rectangle, present in the table; 0x05, a triangle command in F3DEX2,
    // must have no handler.
    EXPECT_NE(first->handlers[0xF6], nullptr);
    EXPECT_EQ(first->handlers[0x05], nullptr);
}

TEST(GBIManagerTest, BuildsOfOneFamilySwitchFlagsWithoutRebuildingTheTable) {
    auto memory = guest();
    constexpr std::uint32_t OtherText = 0x8000;
    GBIDatabase database;
    database.textEntries = {GBIDatabase::row(0x100, hash(memory, Text, 0x100), {"F3DEX2.fifo 2.08"}),
                            GBIDatabase::row(0x100, hash(memory, OtherText, 0x100), {"F3DEX2.NoN.fifo 2.08"})};
    database.dataEntries = {
        GBIDatabase::row(0x100, hash(memory, Data, 0x100), {"F3DEX2.fifo 2.08", "F3DEX2.NoN.fifo 2.08"})};
    GBIManager manager(&database);
    testing::internal::CaptureStderr();
    Lanth::GBI* a = manager.matchGBI(memory.data(), memory.size(), Text, Data);
    ASSERT_NE(a, nullptr);
    a->handlers[0x05] = nullptr; // a rebuild would put the handler back
    Lanth::GBI* b = manager.matchGBI(memory.data(), memory.size(), OtherText, Data);
    // Saved at once because a, b and c turn out to be the same table: the third match clears the
    // flag in place, and reading b->noN afterwards would give 0.
    const std::uint8_t noNAfterSecond = b->noN;
    Lanth::GBI* c = manager.matchGBI(memory.data(), memory.size(), Text, Data);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(noNAfterSecond, 1);
    EXPECT_EQ(c->noN, 0);
    EXPECT_EQ(c->handlers[0x05], nullptr);
    // Equal first and last positions mean the announcement was printed no more than once over the
    // three matches.
    EXPECT_EQ(log.find("matched ucode"), log.rfind("matched ucode"));
}

TEST(GBIManagerTest, ProbeRowPrintsTheDigestOfItsSize) {
    const auto memory = guest();
    GBIDatabase database;
    // ProbeHash marks a row that asks for a digest instead of matching, so the result is null even
    // though the data row fits.
    database.textEntries = {GBIDatabase::row(0x200, Lanth::GBIDatabaseEntry::ProbeHash, {"F3DEX2.fifo 2.08"})};
    database.dataEntries = {GBIDatabase::row(0x100, hash(memory, Data, 0x100), {"F3DEX2.fifo 2.08"})};
    GBIManager manager(&database);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(manager.matchGBI(memory.data(), memory.size(), Text, Data), nullptr);
    // Ends the stderr capture and drops the text; GoogleTest allows one stderr capturer at a time,
    // so a capture left open would break the next test that starts one.
    testing::internal::GetCapturedStderr();
    char expected[80];
    std::snprintf(expected, sizeof expected, "HASH: 0x%016llXULL SIZE: 0x200\n",
                  static_cast<unsigned long long>(hash(memory, Text, 0x200)));
    // Compared whole, so the digest line must be printed once and be the only thing on stdout.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(GBIManagerTest, SegmentsPastTheEndOfGuestMemoryAreNotRead) {
    const auto memory = guest();
    GBIDatabase database;
    database.textEntries = {GBIDatabase::row(0x1390, 0x1, {"F3DEX2.fifo 2.08"})};
    database.dataEntries = {GBIDatabase::row(0x420, 0x2, {"F3DEX2.fifo 2.08"})};
    GBIManager manager(&database);
    testing::internal::CaptureStderr();
    // Guest memory ends at 0x10000: the text address leaves 8 bytes before the end, and the data
    // address lies wholly beyond it.
    EXPECT_EQ(manager.matchGBI(memory.data(), memory.size(), 0xFFF8, 0xFFFFF8), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    // The hash lines still name the addresses; only the bytes inside guest memory are hashed.
    char expected[100];
    // The line reports the usual length 0x1000, while the digest covers just the 8 bytes that
    // exist.
    std::snprintf(expected, sizeof expected, "texthash(len=0x1000)=0x%016llXULL text=0xFFF8",
                  static_cast<unsigned long long>(hash(memory, 0xFFF8, 8)));
    EXPECT_NE(log.find(expected), std::string::npos);
}

TEST(GBIManagerTest, ShippedDatabaseKnowsEveryBuildAndTheirFlags) {
    const auto& all = GBIDatabase::descriptors();
    EXPECT_EQ(all.size(), 110u);
    int noN = 0, special = 0, point = 0;
    for (const auto& d : all) {
        // The flags are added up as 0 or 1, so each sum is the number of builds that carry the
        // flag. Adding a descriptor or changing a flag means updating the totals below.
        noN += d.noN;
        special += d.special1MatrixUpdate;
        point += d.pointLighting;
    }
    EXPECT_EQ(noN, 29);
    EXPECT_EQ(special, 2);
    EXPECT_EQ(point, 3);
    // ASSERT rather than EXPECT, since the next check dereferences the same lookup.
    ASSERT_NE(GBIDatabase::findDescriptor("SW Version: Unknown (PD)"), nullptr);
    EXPECT_EQ(GBIDatabase::findDescriptor("SW Version: Unknown (PD)")->ucode, GBIUCode::F3DPD);
}

} // namespace
