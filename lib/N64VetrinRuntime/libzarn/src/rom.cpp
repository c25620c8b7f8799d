/*
 * Checks a candidate ROM file, keeps an accepted one as the game id plus .z64 in the data folder,
 * and loads that copy later. select_rom brings the file into big-endian order, compares its digest
 * with the game's and stores it. check_all_stored_roms verifies the stored copies and records the
 * ids that passed, which is_rom_valid then looks up. open_stored_rom verifies its copy again and
 * hands the bytes to set_rom_image. Stored paths are built from the current data folder, so
 * set_data_folder has to come first.
 */
#include "zarn/rom.hpp"

#include "zarn/backup_files.hpp"
#include "zarn/file_notices.hpp"
#include "zarn/fnv1a.hpp"
#include "zarn/rom_image.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unordered_set>

namespace zarn {

namespace {

// The cartridge's address range; a larger file cannot be one of its ROMs.
constexpr std::uintmax_t max_rom_size = 0x0FC00000;
constexpr std::size_t internal_name_offset = 0x20;
// assumed: the cartridge header's length; a file shorter than that holds no ROM.
constexpr std::size_t rom_header_size = 0x40;

// The mutex guards both other members. It is held only to copy, replace or look up a value, not
// during file work.
struct RomState {
    std::mutex mutex;
    std::filesystem::path data_folder;
    std::unordered_set<std::string, Fnv1aHash, std::equal_to<>> valid_roms;
};

RomState& rom_state() {
    static RomState instance;
    return instance;
}

// The image size must be a multiple of 4, or the last memcpy would run past the end; normalize_rom
// pads before calling. Going through memcpy keeps the word access free of alignment and aliasing
// trouble.
template <typename Swap>
void swap_words(std::vector<std::uint8_t>& image, Swap swap) {
    std::uint8_t* bytes = image.data();
    for (std::size_t i = 0; i < image.size(); i += 4) {
        std::uint32_t word;
        std::memcpy(&word, bytes + i, 4);
        word = swap(word);
        std::memcpy(bytes + i, &word, 4);
    }
}

// Compares only as many bytes as name has, so whatever follows it in the image is ignored. A
// 20-byte name needs an image of at least 0x20 + 20 = 52 bytes.
bool has_internal_name(std::span<const std::uint8_t> image, const std::string& name) {
    if (image.size() < internal_name_offset + name.size()) {
        return false;
    }
    return std::memcmp(image.data() + internal_name_offset, name.data(), name.size()) == 0;
}

// Shared end of both stored-copy checks: the copy is loaded only when it still
// is the game's ROM, and deleted when it is not.
bool verify_stored_copy(const GameDescriptor& game, std::vector<std::uint8_t>* keep) {
    const std::filesystem::path path = stored_rom_path(game.game_id);
    std::vector<std::uint8_t> image = read_rom_file(path);
    if (!image.empty() && check_rom_hash(image, game.rom_hash)) {
        if (keep) {
            *keep = std::move(image);
        }
        return true;
    }
    // A copy that cannot be deleted (a read-only data folder, a file another
    // program holds open) stays; it is checked again at the next start.
    std::error_code error;
    // Nothing stored is the ordinary case and stays silent. symlink_status does not follow links,
    // so a dangling link still counts as present and is itself removed below.
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) {
        return false;
    }
    std::filesystem::remove(path, error);
    if (error) {
        std::fprintf(stderr, "[qzv] the stored ROM copy %s failed its check and cannot be deleted: %s\n",
                     shown_path(path).c_str(), error.message().c_str());
    }
    return false;
}

} // namespace

std::string_view rom_check_result_text(RomCheckResult result) {
    switch (result) {
    case RomCheckResult::Success:
        return "";
    case RomCheckResult::FileError:
        return "Failed to open ROM file.";
    case RomCheckResult::NotARom:
        return "This is not a valid ROM file.";
    case RomCheckResult::WrongGame:
        return "This ROM is not the correct game.";
    case RomCheckResult::NotSupported:
        return "This game isn't supported yet.";
    case RomCheckResult::WrongVersion:
        return "This ROM is the correct game, but the wrong version.\n"
               "This project requires the NTSC-U N64 version of the game.";
    case RomCheckResult::UnknownGame:
        return "An unknown error has occurred.";
    case RomCheckResult::StoreFailed:
        return "The ROM is valid, but it could not be copied into the data folder.\n"
               "Check your file permissions and free disk space.";
    }
    // Reached only by a value outside the enumerators.
    return "An unknown error has occurred.";
}

std::string_view rom_refusal_text(RomCheckResult result, std::string_view game_id) {
    const GameDescriptor* game = find_game(game_id);
    // With a digest of 0 in the descriptor, a mismatch says nothing about the user's file, so
    // these two results get the missing-digest text instead.
    if (game != nullptr && game->rom_hash == 0 &&
        (result == RomCheckResult::WrongGame || result == RomCheckResult::WrongVersion)) {
        return missing_rom_digest_text;
    }
    return rom_check_result_text(result);
}

void set_data_folder(const std::filesystem::path& folder) {
    RomState& s = rom_state();
    std::lock_guard lock(s.mutex);
    s.data_folder = folder;
}

std::filesystem::path get_data_folder() {
    RomState& s = rom_state();
    std::lock_guard lock(s.mutex);
    return s.data_folder;
}

// Takes the state mutex through get_data_folder, so a caller must not already hold it: std::mutex
// is not recursive.
std::filesystem::path stored_rom_path(std::string_view game_id) {
    std::string name(game_id);
    name += ".z64";
    return get_data_folder() / name;
}

RomByteOrder rom_byte_order(std::span<const std::uint8_t> image) {
    if (image.size() < 4) {
        return RomByteOrder::Unknown;
    }
    const std::uint8_t* b = image.data();
    if (b[0] == 0x80 && b[1] == 0x37 && b[2] == 0x12 && b[3] == 0x40) {
        return RomByteOrder::BigEndian;
    }
    // The same four bytes with each pair exchanged.
    if (b[0] == 0x37 && b[1] == 0x80 && b[2] == 0x40 && b[3] == 0x12) {
        return RomByteOrder::ByteSwapped;
    }
    // The same four bytes in reverse order.
    if (b[0] == 0x40 && b[1] == 0x12 && b[2] == 0x37 && b[3] == 0x80) {
        return RomByteOrder::WordSwapped;
    }
    return RomByteOrder::Unknown;
}

bool normalize_rom(std::vector<std::uint8_t>& image) {
    // Zero padding to whole words, e.g. 5 bytes become (5 + 3) & ~3 = 8. The padding counts
    // towards the digest and stays even when the order turns out to be unknown.
    image.resize((image.size() + 3) & ~std::size_t{3}, 0);
    switch (rom_byte_order(image)) {
    case RomByteOrder::BigEndian:
        return true;
    case RomByteOrder::ByteSwapped:
        // On a little-endian host the bytes 37 80 40 12 load as 0x12408037, become 0x40123780 and
        // are stored as 80 37 12 40.
        swap_words(image, [](std::uint32_t w) { return ((w >> 8) & 0x00FF00FFu) | ((w << 8) & 0xFF00FF00u); });
        return true;
    case RomByteOrder::WordSwapped:
        swap_words(image, [](std::uint32_t w) { return __builtin_bswap32(w); });
        return true;
    case RomByteOrder::Unknown:
        break;
    }
    return false;
}

std::uint64_t rom_digest(std::span<const std::uint8_t> bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

bool check_rom_hash(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
    return rom_digest(bytes) == hash;
}

namespace {

// False when the file is missing, no regular file or cannot be read whole.
bool read_whole_file(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream stream(path, std::ios::binary);
    // Covers a failed size query as well as a failed open, before size is used.
    if (error || !stream) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read must not pass for a whole file; clearing the bytes lets read_rom_file report it
    // as empty.
    if (static_cast<std::uintmax_t>(stream.gcount()) != size) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace

// An empty result means a failed read or an empty file; verify_stored_copy rejects both alike.
std::vector<std::uint8_t> read_rom_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    read_whole_file(path, bytes);
    return bytes;
}

bool write_rom_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return write_file_replacing(path, bytes);
}

RomCheckResult select_rom(const std::filesystem::path& path, std::string_view game_id) {
    const GameDescriptor* game = find_game(game_id);
    if (!game) {
        return RomCheckResult::UnknownGame;
    }
    std::error_code error;
    // Refuses an oversized file before it is read into memory. If the size query fails,
    // read_whole_file below settles the outcome.
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > max_rom_size) {
        return RomCheckResult::NotARom;
    }
    std::vector<std::uint8_t> image;
    if (!read_whole_file(path, image)) {
        return RomCheckResult::FileError;
    }
    // A file that opened but is too short to hold a header (an empty one too) is
    // no ROM, not a file that failed to open.
    if (image.size() < rom_header_size || !normalize_rom(image)) {
        return RomCheckResult::NotARom;
    }
    // Runs on the normalized image, so the same ROM gives one digest in all three byte orders.
    if (check_rom_hash(image, game->rom_hash)) {
        if (!game->enabled) {
            return RomCheckResult::NotSupported;
        }
        // The normalized bytes are stored, not the file as picked, which is why verify_stored_copy
        // can hash its copy without reordering it.
        return write_rom_file(stored_rom_path(game->game_id), image) ? RomCheckResult::Success
                                                                     : RomCheckResult::StoreFailed;
    }
    // The digest did not match, so the name separates another game from another version of this
    // one. A descriptor without a name skips this test.
    if (!game->internal_name.empty() && !has_internal_name(image, game->internal_name)) {
        return RomCheckResult::WrongGame;
    }
    return game->enabled ? RomCheckResult::WrongVersion : RomCheckResult::NotSupported;
}

bool check_stored_rom(const GameDescriptor& game) {
    return verify_stored_copy(game, nullptr);
}

// The set is built without the lock, since check_stored_rom takes the same mutex while forming the
// path and would deadlock. Replacing the whole set also drops ids that passed earlier but fail
// now.
void check_all_stored_roms() {
    std::unordered_set<std::string, Fnv1aHash, std::equal_to<>> valid;
    for (const std::string& id : registered_game_ids()) {
        const GameDescriptor* game = find_game(id);
        if (game && check_stored_rom(*game)) {
            valid.insert(id);
        }
    }
    RomState& s = rom_state();
    std::lock_guard lock(s.mutex);
    s.valid_roms = std::move(valid);
}

// Answers from the last check_all_stored_roms run, and is false for every id before the first.
// select_rom does not add to the set.
bool is_rom_valid(std::string_view game_id) {
    RomState& s = rom_state();
    std::lock_guard lock(s.mutex);
    return s.valid_roms.find(game_id) != s.valid_roms.end();
}

bool open_stored_rom(std::string_view game_id) {
    const GameDescriptor* game = find_game(game_id);
    if (!game) {
        return false;
    }
    std::vector<std::uint8_t> image;
    // The image that passed the digest check is the one handed on, so the file is not read a
    // second time.
    if (!verify_stored_copy(*game, &image)) {
        return false;
    }
    set_rom_image(std::move(image));
    return true;
}

} // namespace zarn
