/*
 * Checks how a ROM file picked by the player is identified, brought to big-endian order, stored in
 * the data folder and later reopened. The tests build an artificial image, register games under
 * its hash and pass altered files to select_rom, comparing the result code, the explanation and
 * the stored copy. Each test has its own scratch folder, but the game registry and the data folder
 * setting belong to the process, so the fixture sets the folder anew before each test. A refused
 * file must leave no stored copy, and a failed store must leave an earlier copy whole.
 */
#include "zarn/core/rom.hpp"

#include "platform/backup_files.hpp"
#include "zarn/core/rom_image.hpp"

#include "scratch_files.hpp"

#include <xxhash.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using zarn::RomCheckResult;
using zarn::test::read_bytes;
using zarn::test::write_bytes;

// Three registrations share one image hash: the first is enabled, the second is disabled, and the
// third is enabled but has no internal name to compare with a header.
constexpr const char* cart_id = "test.rom.cart";
constexpr const char* disabled_id = "test.rom.disabled";
constexpr const char* nameless_id = "test.rom.nameless";
constexpr const char* internal_name = "ZARN TEST CART";

// A big-endian image whose length is not a multiple of 4.
Bytes raw_image() {
    // 0x7FFE bytes leave a remainder of 2, so storing the image has to add two zero bytes.
    Bytes image(0x8000 - 2);
    // A fixed seed yields the same image on each call, so tests can build it afresh and compare
    // the results. The unsigned multiplication wraps by definition.
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : image) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    const std::uint8_t first_word[] = {0x80, 0x37, 0x12, 0x40};
    std::memcpy(image.data(), first_word, 4);
    // Goes in without a terminator or padding. The name takes 14 bytes, so the other six of the
    // 20-byte header field keep their pseudo-random values.
    std::memcpy(image.data() + 0x20, internal_name, std::strlen(internal_name));
    return image;
}

// What the stored copy must hold: the image padded with zeros to 4 bytes.
Bytes padded_image() {
    Bytes image = raw_image();
    // Adding 2 is right only for the length chosen in raw_image, and gives 0x8000.
    image.resize(image.size() + 2, 0);
    return image;
}

// Turns 80 37 12 40 into 40 12 37 80 with words set, and into 37 80 40 12 without. The length must
// be a multiple of 4, since each step touches four bytes, so callers pass the padded image.
Bytes swapped(Bytes image, bool words) {
    for (std::size_t i = 0; i < image.size(); i += 4) {
        if (words) {
            std::swap(image[i], image[i + 3]);
            std::swap(image[i + 1], image[i + 2]);
        } else {
            std::swap(image[i], image[i + 1]);
            std::swap(image[i + 2], image[i + 3]);
        }
    }
    return image;
}

// Registers the games once per process, as the registry outlasts the fixture. One descriptor is
// edited between the calls, so a field stays as it was until it is changed: enabled has to be set
// back to true for the third game.
void register_test_games() {
    static bool done = [] {
        Bytes image = padded_image();
        zarn::GameDescriptor game;
        // The hash covers the padded big-endian image, the form in which an accepted file is
        // stored. A hash of the raw image would match no stored copy.
        game.rom_hash = XXH3_64bits(image.data(), image.size());
        game.internal_name = internal_name;
        game.display_name = "Test Cart";
        game.game_id = cart_id;
        game.save_type = zarn::SaveType::Sram;
        zarn::register_game(game);
        game.game_id = disabled_id;
        game.enabled = false;
        zarn::register_game(game);
        game.game_id = nameless_id;
        game.enabled = true;
        game.internal_name.clear();
        zarn::register_game(game);
        return true;
    }();
    (void)done;
}

// Points the library at an empty data folder inside a scratch folder, so a copy stored by one test
// is not found by the next.
class Rom : public testing::Test {
protected:
    void SetUp() override {
        register_test_games();
        zarn::set_data_folder(dir / "data");
        fs::create_directory(dir / "data");
    }

    fs::path stored(const char* id = cart_id) const { return zarn::stored_rom_path(id); }

    // Writes the bytes to picked.rom and selects that file. The file stays there afterwards, and
    // one test selects it again by its path.
    RomCheckResult select(const Bytes& file, const char* id = cart_id) {
        fs::path path = dir / "picked.rom";
        write_bytes(path, file);
        return zarn::select_rom(path, id);
    }

    zarn::test::ScratchDir dir;
};

TEST_F(Rom, EveryByteOrderStoresTheSameBigEndianCopy) {
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"big-endian, unpadded", raw_image()},
        {"big-endian, padded", padded_image()},
        {"byte-swapped", swapped(padded_image(), false)},
        {"word-swapped", swapped(padded_image(), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy of the previous case, so that each byte order has to produce its own.
        fs::remove(stored());
        EXPECT_EQ(select(c.file), RomCheckResult::Success);
        EXPECT_EQ(stored().filename(), "test.rom.cart.z64");
        EXPECT_EQ(read_bytes(stored()), padded_image());
        // The temporary name next to the copy must be gone once the store has succeeded.
        EXPECT_FALSE(fs::exists(zarn::with_suffix(stored(), ".temp")));
    }
}

TEST_F(Rom, RejectedFilesGiveTheirCodeAndStoreNothing) {
    Bytes other_version = padded_image();
    // Offset 0x1000 lies far behind the header, so the hash changes while the internal name still
    // matches.
    other_version[0x1000] ^= 0xFF;
    // Starts from the altered image, so this one differs in its contents and, after the next line,
    // in its name too.
    Bytes other_game = other_version;
    other_game[0x20] = 'Q';
    Bytes header_but_one_byte = padded_image();
    // 0x3F is 63 bytes, one fewer than the 64 of a header, so only the length can be the reason to
    // refuse it.
    header_but_one_byte.resize(0x3F);
    Bytes bad_second_byte = padded_image();
    // Gives 37 37 12 40, whereas a byte-swapped ROM starts with 37 80 40 12. A check of the first
    // byte alone would let it through.
    bad_second_byte[0] = 0x37;

    struct Case {
        const char* name;
        std::optional<Bytes> file; // nullopt: the path does not exist
        const char* game_id;
        RomCheckResult expected;
    };
    // The order of the checks shows in the results. An unregistered game is reported whether or
    // not the file exists. A wrong hash is sorted by the internal name: equal means the wrong
    // version, different means the wrong game, and with no name registered it counts as the wrong
    // version. The disabled game is given the right image, so nothing but its flag can refuse it.
    const Case cases[] = {
        {"three bytes", Bytes{0x80, 0x37, 0x12}, cart_id, RomCheckResult::NotARom},
        {"0x37 then the wrong bytes", bad_second_byte, cart_id, RomCheckResult::NotARom},
        {"empty file", Bytes{}, cart_id, RomCheckResult::NotARom},
        {"a header but one byte, first word and name in place", header_but_one_byte, cart_id, RomCheckResult::NotARom},
        {"missing file", std::nullopt, cart_id, RomCheckResult::FileError},
        {"unregistered game", padded_image(), "test.rom.absent", RomCheckResult::UnknownGame},
        {"unregistered game, no file", std::nullopt, "test.rom.absent", RomCheckResult::UnknownGame},
        {"internal name only", other_version, cart_id, RomCheckResult::WrongVersion},
        {"nothing matches", other_game, cart_id, RomCheckResult::WrongGame},
        {"no internal name registered", other_game, nameless_id, RomCheckResult::WrongVersion},
        {"game not enabled", padded_image(), disabled_id, RomCheckResult::NotSupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path path = dir / "picked.rom";
        // Each case starts without the file, which is all that the missing-file cases need.
        fs::remove(path);
        if (c.file) {
            write_bytes(path, *c.file);
        }
        EXPECT_EQ(zarn::select_rom(path, c.game_id), c.expected);
        EXPECT_FALSE(fs::exists(stored(c.game_id)));
    }
    EXPECT_EQ(zarn::select_rom(dir.path(), cart_id), RomCheckResult::FileError) << "a folder";
}

// A refused ROM is told with the result's own text first, then the file and
// why it was refused: what the file is when it is none, the system's reason
// when it cannot be read, what its first bytes or its header hold.
TEST_F(Rom, ARefusalNamesTheFileAndWhy) {
    Bytes other_version = padded_image();
    other_version[0x1000] ^= 0xFF;
    Bytes other_game = other_version;
    // Blanks the 20-byte name field, then writes ten letters and spaces plus one escape byte. The
    // expected text ends in "GAME?", so an unprintable byte is shown as a question mark and the
    // trailing spaces are dropped.
    std::memset(other_game.data() + 0x20, ' ', 20);
    std::memcpy(other_game.data() + 0x20, "OTHER GAME\x1b", 11);
    const fs::path picked = dir / "picked.rom";
    struct Case {
        const char* name;
        std::function<void()> make; // leaves picked.rom as the case has it
        RomCheckResult expected;
        std::string why;
    };
    // Each cause is set up so that no earlier check can hide it. The oversized file is a real
    // image extended to 0x0FC00001 bytes, one over the limit, and the five-byte file starts with
    // the right word, so both fail on length alone. System reasons are built from the error code
    // because their wording differs between platforms.
    const Case cases[] = {
        {"a text file", [&] { zarn::test::write_text(picked, "These are my notes about the game.\n"); },
         RomCheckResult::NotARom,
         "starts with the bytes 54 68 65 73, where a ROM starts with 80 37 12 40 or those "
         "bytes swapped"},
        {"64 MiB of zeros",
         [&] {
             write_bytes(picked, {});
             // Extending the file fills it with zeros, so 64 MiB need not be built in memory.
             fs::resize_file(picked, 64u << 20);
         },
         RomCheckResult::NotARom,
         "starts with the bytes 00 00 00 00, where a ROM starts with 80 37 12 40 or those "
         "bytes swapped"},
        {"more than a cartridge holds",
         [&] {
             write_bytes(picked, padded_image());
             fs::resize_file(picked, 0x0FC00001);
         },
         RomCheckResult::NotARom, "holds 264241153 bytes, more than the 264241152 a cartridge can"},
        {"empty", [&] { write_bytes(picked, {}); }, RomCheckResult::NotARom, "is empty"},
        {"shorter than a header",
         [&] {
             write_bytes(picked, Bytes{0x80, 0x37, 0x12, 0x40, 0});
         },
         RomCheckResult::NotARom, "holds 5 bytes, fewer than the 64 of a ROM's header"},
        {"a folder", [&] { fs::create_directory(picked); }, RomCheckResult::FileError, "is a folder, not a file"},
#ifndef _WIN32
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(picked.c_str(), 0600), 0); }, RomCheckResult::FileError,
         "is a named pipe, not a file"},
        {"a link to itself", [&] { fs::create_symlink(picked, picked); }, RomCheckResult::FileError,
         "cannot be opened: " + std::make_error_code(std::errc::too_many_symbolic_link_levels).message()},
#endif
        {"missing", [] {}, RomCheckResult::FileError,
         "cannot be opened: " + std::make_error_code(std::errc::no_such_file_or_directory).message()},
        {"another game", [&] { write_bytes(picked, other_game); }, RomCheckResult::WrongGame,
         "is named \"OTHER GAME?\" in its header, where this game's ROM is named \"ZARN TEST CART\""},
        {"another version", [&] { write_bytes(picked, other_version); }, RomCheckResult::WrongVersion,
         "has this game's name in its header, but its contents are not those of the supported version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes whatever the last case left: a file, an empty folder, a pipe or the link itself,
        // which is not followed.
        fs::remove(picked);
        c.make();
        std::string why;
        EXPECT_EQ(zarn::select_rom(picked, cart_id, why), c.expected);
        EXPECT_EQ(why, c.why);
        // The full message is the result's text, a line break, the quoted path, the reason and a
        // full stop, so a reason is worded to follow the file's name and carries no full stop of
        // its own.
        EXPECT_EQ(zarn::rom_refusal_message(c.expected, cart_id, picked, why),
                  std::string(zarn::rom_check_result_text(c.expected)) + "\n\"" + picked.string() + "\" " + c.why +
                      ".");
        EXPECT_FALSE(fs::exists(stored()));
        // The overload with an error code keeps a failed removal from throwing and ending the
        // test.
        std::error_code ignored;
        fs::remove(picked, ignored);
    }
    std::string why;
    EXPECT_EQ(zarn::select_rom(picked, "test.rom.absent", why), RomCheckResult::UnknownGame);
    EXPECT_EQ(why, "was not checked: no game \"test.rom.absent\" is registered");
    write_bytes(picked, padded_image());
    // The string still holds the previous reason here, so a success has to clear it.
    EXPECT_EQ(zarn::select_rom(picked, cart_id, why), RomCheckResult::Success);
    EXPECT_EQ(why, "");
    EXPECT_EQ(zarn::rom_refusal_message(RomCheckResult::Success, cart_id, picked, why), "");
}

TEST_F(Rom, EveryResultHasItsText) {
    const std::pair<RomCheckResult, const char*> texts[] = {
        {RomCheckResult::Success, ""},
        {RomCheckResult::FileError, "Failed to open ROM file."},
        {RomCheckResult::NotARom, "This is not a valid ROM file."},
        {RomCheckResult::WrongGame, "This ROM is not the correct game."},
        {RomCheckResult::NotSupported, "This game isn't supported yet."},
        {RomCheckResult::WrongVersion, "This ROM is the correct game, but the wrong version.\n"
                                       "This project requires the NTSC-U N64 version of the game."},
        {RomCheckResult::UnknownGame, "An unknown error has occurred."},
        {RomCheckResult::StoreFailed, "The ROM is valid, but it could not be copied into the data folder.\n"
                                      "Check your file permissions and free disk space."},
    };
    // The value is added to a failure message as a number, because the texts alone would not say
    // which code was wrong.
    for (const auto& [code, text] : texts) {
        EXPECT_EQ(zarn::rom_check_result_text(code), text) << static_cast<int>(code);
    }
    // Pins two numeric values, so that reordering or inserting enumerators before them fails here.
    EXPECT_EQ(static_cast<int>(RomCheckResult::WrongVersion), 5);
    EXPECT_EQ(static_cast<int>(RomCheckResult::UnknownGame), 6);
}

// A game registered without its ROM's digest (0) accepts no ROM. Where every
// ROM would read as the wrong game or version, the launcher's text says the
// build lacks the digest; the other refusals keep their own texts, and a game
// with its digest keeps the wrong version's.
TEST_F(Rom, WithoutADigestTheRefusalSaysTheBuildLacksIt) {
    // With no digest even the right image cannot match, so select_rom still sorts files by name.
    // Only rom_refusal_text turns the wrong game and the wrong version into the missing-digest
    // text.
    constexpr const char* digestless_id = "test.rom.digestless";
    zarn::GameDescriptor game;
    game.rom_hash = 0;
    game.internal_name = internal_name;
    game.display_name = "Test Cart Without Digest";
    game.game_id = digestless_id;
    zarn::register_game(game);
    const std::string lacks_digest = "This build was made without the supported ROM's digest, so it accepts no ROM; "
                                     "see \"The ROM's digest\" in README.md.";
    Bytes other_game = padded_image();
    other_game[0x20] = 'Q';
    Bytes other_version = padded_image();
    other_version[0x1000] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes file;
        const char* game_id;
        RomCheckResult expected;
        std::string text;
    };
    const Case cases[] = {
        {"the game's own name", padded_image(), digestless_id, RomCheckResult::WrongVersion, lacks_digest},
        {"another name", other_game, digestless_id, RomCheckResult::WrongGame, lacks_digest},
        {"not a ROM", Bytes(64, 0x11), digestless_id, RomCheckResult::NotARom, "This is not a valid ROM file."},
        {"with a digest", other_version, cart_id, RomCheckResult::WrongVersion,
         "This ROM is the correct game, but the wrong version.\n"
         "This project requires the NTSC-U N64 version of the game."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RomCheckResult result = select(c.file, c.game_id);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(zarn::rom_refusal_text(result, c.game_id), c.text);
        EXPECT_FALSE(fs::exists(stored(c.game_id)));
    }
    const RomCheckResult missing = zarn::select_rom(dir / "missing.rom", digestless_id);
    EXPECT_EQ(missing, RomCheckResult::FileError);
    EXPECT_EQ(zarn::rom_refusal_text(missing, digestless_id), "Failed to open ROM file.");
    EXPECT_EQ(zarn::rom_refusal_text(RomCheckResult::Success, digestless_id), "");
    // An id that is not registered has no digest to be missing, so the plain text of the result is
    // kept.
    EXPECT_EQ(zarn::rom_refusal_text(RomCheckResult::WrongGame, "test.rom.unregistered"),
              "This ROM is not the correct game.");
}

TEST_F(Rom, FailedStoreOfTheCopyIsAFailure) {
    // The data folder cannot hold files: its path runs through a regular file.
    zarn::test::write_text(dir / "blocker", "");
    zarn::set_data_folder(dir / "blocker" / "data");
    EXPECT_EQ(select(padded_image()), RomCheckResult::StoreFailed);
    std::string why;
    // Selects the picked.rom that the call above wrote, this time asking for the reason.
    EXPECT_EQ(zarn::select_rom(dir / "picked.rom", cart_id, why), RomCheckResult::StoreFailed);
#ifdef _WIN32
    // Windows says a path through a file is not found.
    const std::errc reason = std::errc::no_such_file_or_directory;
#else
    const std::errc reason = std::errc::not_a_directory;
#endif
    EXPECT_EQ(why, "is the right ROM, but its copy \"" + stored().string() + "\" could not be written (" +
                       std::make_error_code(reason).message() + ")");

#ifndef _WIN32 // a full disk is simulated with a file-size limit
    // A full disk: the previous copy stays whole.
    zarn::set_data_folder(dir / "data");
    // A good copy must exist first, as the failed store below has to leave it unchanged.
    ASSERT_EQ(select(padded_image()), RomCheckResult::Success);
    fs::path picked = dir / "picked.rom";
    write_bytes(picked, swapped(padded_image(), true));
    // The file-size limit applies to a whole process, so it is set in a child, whose exit status
    // brings the result back. 4096 bytes are fewer than the 32768 of the copy, so the write fails
    // partway.
    int status = zarn::test::run_in_child([&] {
        zarn::test::limit_file_size(4096);
        return static_cast<int>(zarn::select_rom(picked, cart_id));
    });
    EXPECT_EQ(status, static_cast<int>(RomCheckResult::StoreFailed));
    EXPECT_EQ(read_bytes(stored()), padded_image());
    // The partly written file has to be cleaned up as well.
    EXPECT_FALSE(fs::exists(zarn::with_suffix(stored(), ".temp")));
#endif
}

TEST_F(Rom, StoredCopyIsCheckedAtStartAndDeletedWhenEdited) {
    ASSERT_EQ(select(swapped(padded_image(), false)), RomCheckResult::Success);
    zarn::check_all_stored_roms();
    // Validity is read after check_all_stored_roms has gone through the copies. The disabled game
    // has no stored copy here, and the absent one is not registered.
    EXPECT_TRUE(zarn::is_rom_valid(cart_id));
    EXPECT_FALSE(zarn::is_rom_valid(disabled_id));
    EXPECT_FALSE(zarn::is_rom_valid("test.rom.absent"));

    Bytes edited = padded_image();
    // One flipped bit in the middle leaves the length, first word and name as they were, so only
    // the hash can reveal the edit. The second check must also withdraw the validity granted by
    // the first.
    edited[0x4000] ^= 1;
    write_bytes(stored(), edited);
    zarn::check_all_stored_roms();
    EXPECT_FALSE(zarn::is_rom_valid(cart_id));
    EXPECT_FALSE(fs::exists(stored()));
}

TEST_F(Rom, OpenStoredRomHandsTheImageOverOrDeletesTheCopy) {
    // The file picked is the unpadded image, so the image handed over must be two bytes longer
    // than the file.
    ASSERT_EQ(select(raw_image()), RomCheckResult::Success);
    ASSERT_TRUE(zarn::open_stored_rom(cart_id));
    auto [data, size] = zarn::get_rom_image();
    EXPECT_EQ(Bytes(data, data + size), padded_image());

    // The first word is right but the rest is missing. A copy that fails its check is deleted, so
    // the second attempt below meets a missing file instead.
    write_bytes(stored(), Bytes{0x80, 0x37, 0x12, 0x40});
    EXPECT_FALSE(zarn::open_stored_rom(cart_id));
    EXPECT_FALSE(fs::exists(stored()));
    EXPECT_FALSE(zarn::open_stored_rom(cart_id)) << "missing copy";
    EXPECT_FALSE(zarn::open_stored_rom("test.rom.absent"));
}

TEST(RomIdentity, NormalisationAndHash) {
    EXPECT_EQ(zarn::rom_byte_order(Bytes{0x80, 0x37, 0x12, 0x40}), zarn::RomByteOrder::BigEndian);
    EXPECT_EQ(zarn::rom_byte_order(Bytes{0x37, 0x80, 0x40, 0x12}), zarn::RomByteOrder::ByteSwapped);
    EXPECT_EQ(zarn::rom_byte_order(Bytes{0x40, 0x12, 0x37, 0x80}), zarn::RomByteOrder::WordSwapped);
    // These are the first three bytes of a word-swapped ROM, but the order is decided only from a
    // full word.
    EXPECT_EQ(zarn::rom_byte_order(Bytes{0x40, 0x12, 0x37}), zarn::RomByteOrder::Unknown);

    // Seven bytes are padded before the words are reversed: 1 2 3 becomes 1 2 3 0 and then 0 3 2
    // 1. Swapping first would put the zero at the end.
    Bytes image{0x40, 0x12, 0x37, 0x80, 1, 2, 3};
    ASSERT_TRUE(zarn::normalize_rom(image));
    EXPECT_EQ(image, (Bytes{0x80, 0x37, 0x12, 0x40, 0, 3, 2, 1}));
    Bytes not_rom{1, 2, 3, 4, 5};
    EXPECT_FALSE(zarn::normalize_rom(not_rom));
    // Padding happens even when the order is unknown: five bytes grow to eight and keep their
    // order, so a caller cannot count on its buffer being unchanged after a refusal.
    EXPECT_EQ(not_rom, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));

    EXPECT_TRUE(zarn::check_rom_hash(image, XXH3_64bits(image.data(), image.size())));
    // A hash over one byte less must not match, which shows that the whole image is covered.
    EXPECT_FALSE(zarn::check_rom_hash(image, XXH3_64bits(image.data(), image.size() - 1)));
}

} // namespace
