#pragma once

// The data folder and the identity of the game's ROM: validating a ROM the user
// picks, keeping its normalised copy (the game id plus ".z64" in the data
// folder), re-checking that copy and loading it at game start.

#include "zarn/core/game.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

enum class RomCheckResult : int {
    Success = 0,
    FileError = 1,    // unreadable
    NotARom = 2,      // none of the three byte orders, or too short for a header (an empty file too)
    WrongGame = 3,    // hash and internal name differ
    NotSupported = 4, // the game is registered but not enabled
    WrongVersion = 5, // hash differs, internal name matches
    UnknownGame = 6,  // game id not registered
    StoreFailed = 7,  // valid, but its copy could not be written
};

// What the launcher shows for a result; empty for success.
std::string_view rom_check_result_text(RomCheckResult result);

// A game registered without its ROM's digest (0, a build not given one)
// accepts no ROM: the program says this at start, and in place of the wrong
// game's or version's text.
inline constexpr std::string_view missing_rom_digest_text =
    "This build was made without the supported ROM's digest, so it accepts no ROM; "
    "see \"The ROM's digest\" in README.md.";

// The launcher's text for a refused ROM of the game; empty for success.
std::string_view rom_refusal_text(RomCheckResult result, std::string_view game_id);

// Set once by the host before the runtime starts.
void set_data_folder(const std::filesystem::path& folder);
std::filesystem::path get_data_folder();

// The stored copy of a game's ROM.
std::filesystem::path stored_rom_path(std::string_view game_id);

enum class RomByteOrder {
    BigEndian,   // 80 37 12 40
    ByteSwapped, // 37 80 40 12: the bytes of every halfword swapped
    WordSwapped, // 40 12 37 80: every 4-byte group reversed
    Unknown,
};

// Judged by the first word; a shorter image is Unknown.
RomByteOrder rom_byte_order(std::span<const std::uint8_t> image);

// Pads the image with zero bytes to a multiple of 4 and puts it in big-endian
// order. False, with the image padded but otherwise unchanged, when its byte
// order is unknown.
bool normalize_rom(std::vector<std::uint8_t>& image);

// XXH3-64 with seed 0 over all the bytes.
std::uint64_t rom_digest(std::span<const std::uint8_t> bytes);
bool check_rom_hash(std::span<const std::uint8_t> bytes, std::uint64_t hash);

// The whole file; empty when it is missing or cannot be read.
std::vector<std::uint8_t> read_rom_file(const std::filesystem::path& path);

// Replaces the file with the bytes; a failed write keeps the previous file.
bool write_rom_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Validates the user's ROM for a registered game and stores its normalised copy.
RomCheckResult select_rom(const std::filesystem::path& path, std::string_view game_id);
// The same, with why a ROM was refused in `why`, said of the file in plain
// words ("is a folder, not a file", "cannot be opened: Permission denied");
// empty for success.
RomCheckResult select_rom(const std::filesystem::path& path, std::string_view game_id, std::string& why);

// What the launcher's box says of a refused ROM: the result's own text, then
// on a line of its own the file and why it was refused; empty for success and
// for a result without a text.
std::string rom_refusal_message(RomCheckResult result, std::string_view game_id, const std::filesystem::path& path,
                                std::string_view why);

// True when the stored copy hashes to the game's digest; otherwise (also when it
// is missing) the copy is deleted. A deletion that fails (a read-only data
// folder) leaves the copy, which is then checked again at the next start.
bool check_stored_rom(const GameDescriptor& game);

// Checks every registered game's stored copy and remembers those that pass.
void check_all_stored_roms();

// Whether the game's stored copy passed the last check_all_stored_roms.
bool is_rom_valid(std::string_view game_id);

// Loads the stored copy as the ROM image when it still hashes to the game's
// digest; otherwise deletes it. False also for an unregistered id.
bool open_stored_rom(std::string_view game_id);

} // namespace zarn
