/*
 * Turns a file the player picks into a checked, stored ROM, and later into the image the game runs
 * on. select_rom reads the file, brings it to big-endian order, compares its digest with the
 * registered game's and writes the normalized bytes to the data folder. At start
 * check_all_stored_roms hashes the stored copies again and records the ids that pass, and
 * open_stored_rom repeats the check before it hands the bytes to set_rom_image. The data folder
 * and the set of valid ids sit behind one mutex. The folder has to be set first, because stored
 * paths are built from it at each call.
 */
#include "zarn/core/rom.hpp"

#include "platform/backup_files.hpp"
#include "platform/file_notices.hpp"
#include "platform/fnv1a.hpp"
#include "zarn/core/rom_image.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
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
// Bytes read at a time into a buffer that stays in the cache.
constexpr std::size_t read_piece_size = 256u << 10;

struct RomState {
    // Guards both fields below. It is not recursive, so code that holds it must not call
    // get_data_folder or stored_rom_path, which lock it too.
    std::mutex mutex;
    std::filesystem::path data_folder;
    // The transparent comparison lets is_rom_valid look up a string_view without building a
    // std::string.
    std::unordered_set<std::string, platform::Fnv1aHash, std::equal_to<>> valid_roms;
};

RomState& rom_state() {
    // Built on the first call, which the language makes thread-safe, so no static initialization
    // order matters.
    static RomState instance;
    return instance;
}

// Applies swap to each four-byte word in place. The size must be a multiple of four, or the last
// memcpy would run past the end; normalize_rom pads the image before it calls this.
template <typename Swap>
void swap_words(std::vector<std::uint8_t>& image, Swap swap) {
    std::uint8_t* bytes = image.data();
    for (std::size_t i = 0; i < image.size(); i += 4) {
        std::uint32_t word;
        // Copying through a local word avoids the aliasing and alignment trouble of casting the
        // byte pointer.
        std::memcpy(&word, bytes + i, 4);
        word = swap(word);
        std::memcpy(bytes + i, &word, 4);
    }
}

// The image's first four bytes in hexadecimal, as a player compares them.
std::string first_word_text(std::span<const std::uint8_t> image) {
    std::string text;
    for (std::size_t i = 0; i < 4 && i < image.size(); i++) {
        // Room for two hexadecimal digits and the closing zero byte.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X", image[i]);
        text += (i == 0 ? "" : " ") + std::string(byte);
    }
    return text;
}

// The name field of the header (20 bytes at 0x20) as text, without the
// spaces and zero bytes that pad it.
std::string header_name(std::span<const std::uint8_t> image) {
    // assumed: the name field's length, of which the registered name is a prefix.
    constexpr std::size_t name_field_size = 20;
    std::string name;
    // The second bound keeps the loop inside an image that ends before or within the field.
    for (std::size_t i = internal_name_offset; i < internal_name_offset + name_field_size && i < image.size(); i++) {
        name += static_cast<char>(image[i]);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) {
        name.pop_back();
    }
    return printable_text(name);
}

// Compares only as many bytes as the registered name has, so padding or further text after it in
// the header does not matter. A ten-character name needs an image of at least 42 bytes (0x20 +
// 10); a shorter image counts as a mismatch.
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
    // The copy is hashed as it lies on disk, without normalize_rom, because select_rom stored it
    // already padded and in big-endian order.
    if (!image.empty() && check_rom_hash(image, game.rom_hash)) {
        if (keep) {
            *keep = std::move(image);
        }
        return true;
    }
    // A copy that cannot be deleted (a read-only data folder, a file another
    // program holds open) stays; it is checked again at the next start.
    std::error_code error;
    // No copy at all is the ordinary state before a ROM was picked, so it ends here without a
    // notice. symlink_status looks at the link itself, so a link whose target is gone is not taken
    // for a missing file.
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) {
        return false;
    }
    std::filesystem::remove(path, error);
    if (error) {
        // assumed: the line for a stored copy that is no longer the game's ROM and stays.
        tell_player(FileNoticeKind::Damaged, "The stored ROM copy \"" + shown_path(path) +
                                                 "\" is not the game's ROM and cannot be deleted (" + error.message() +
                                                 "); the launcher asks for the ROM again.");
    }
    return false;
}

} // namespace

std::string_view rom_check_result_text(RomCheckResult result) {
    // Success maps to an empty text, which rom_refusal_message takes to mean there is nothing to
    // report. The return after the switch serves values outside the enumeration.
    switch (result) {
    case RomCheckResult::Success: return "";
    case RomCheckResult::FileError: return "Failed to open ROM file.";
    case RomCheckResult::NotARom: return "This is not a valid ROM file.";
    case RomCheckResult::WrongGame: return "This ROM is not the correct game.";
    case RomCheckResult::NotSupported: return "This game isn't supported yet.";
    case RomCheckResult::WrongVersion:
        return "This ROM is the correct game, but the wrong version.\n"
               "This project requires the NTSC-U N64 version of the game.";
    case RomCheckResult::UnknownGame: return "An unknown error has occurred.";
    case RomCheckResult::StoreFailed:
        return "The ROM is valid, but it could not be copied into the data folder.\n"
               "Check your file permissions and free disk space.";
    }
    return "An unknown error has occurred.";
}

std::string_view rom_refusal_text(RomCheckResult result, std::string_view game_id) {
    const GameDescriptor* game = find_game(game_id);
    // A registered digest of 0 marks a game with nothing to compare against. A verdict of wrong
    // game or wrong version would then mislead the player, so the text about the missing digest
    // replaces it; other results keep their own text.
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

// Returns a copy, so the caller holds no reference into the state once the lock is released.
std::filesystem::path get_data_folder() {
    RomState& s = rom_state();
    std::lock_guard lock(s.mutex);
    return s.data_folder;
}

std::filesystem::path stored_rom_path(std::string_view game_id) {
    std::string name(game_id);
    name += ".z64";
    // An id "abc" gives "abc.z64" in the data folder. While no folder is set, the result is the
    // bare file name, which resolves against the current directory.
    return get_data_folder() / name;
}

// Tells the order from the first four bytes alone. 37 80 40 12 is the big-endian start with the
// bytes of each pair exchanged, and 40 12 37 80 is the same start with all four bytes reversed.
RomByteOrder rom_byte_order(std::span<const std::uint8_t> image) {
    if (image.size() < 4) {
        return RomByteOrder::Unknown;
    }
    const std::uint8_t* b = image.data();
    if (b[0] == 0x80 && b[1] == 0x37 && b[2] == 0x12 && b[3] == 0x40) {
        return RomByteOrder::BigEndian;
    }
    if (b[0] == 0x37 && b[1] == 0x80 && b[2] == 0x40 && b[3] == 0x12) {
        return RomByteOrder::ByteSwapped;
    }
    if (b[0] == 0x40 && b[1] == 0x12 && b[2] == 0x37 && b[3] == 0x80) {
        return RomByteOrder::WordSwapped;
    }
    return RomByteOrder::Unknown;
}

bool normalize_rom(std::vector<std::uint8_t>& image) {
    // Rounds the size up to a multiple of four and fills with zeros, so 5 bytes become 8 while 8
    // stay 8. The padding is part of what gets hashed and stored, and it is added even when the
    // order turns out to be unknown.
    image.resize((image.size() + 3) & ~std::size_t{3}, 0);
    switch (rom_byte_order(image)) {
    case RomByteOrder::BigEndian: return true;
    case RomByteOrder::ByteSwapped:
        // Exchanges the bytes within each 16-bit half. On a little-endian host 37 80 40 12 loads
        // as 0x12408037; the two masked shifts give 0x00120080 and 0x40003700, which join to
        // 0x40123780 and are stored as 80 37 12 40.
        swap_words(image, [](std::uint32_t w) { return ((w >> 8) & 0x00FF00FFu) | ((w << 8) & 0xFF00FF00u); });
        return true;
    case RomByteOrder::WordSwapped:
        // Reverses all four bytes, so 40 12 37 80 becomes 80 37 12 40.
        swap_words(image, [](std::uint32_t w) { return __builtin_bswap32(w); });
        return true;
    case RomByteOrder::Unknown: break;
    }
    return false;
}

std::uint64_t rom_digest(std::span<const std::uint8_t> bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

// The digest depends on byte order and padding, so a ROM must have gone through normalize_rom
// before it can match a registered digest.
bool check_rom_hash(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
    return rom_digest(bytes) == hash;
}

namespace {

// What a file that is no regular one is, as the player would call it.
std::string_view kind_of_file(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::directory: return "is a folder, not a file";
    case std::filesystem::file_type::fifo: return "is a named pipe, not a file";
    case std::filesystem::file_type::socket: return "is a socket, not a file";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character: return "is a device, not a file";
    default: return "is not a regular file";
    }
}

// False when the file is missing, no regular file or cannot be read whole;
// then why not, said of the file ("cannot be opened: ...").
bool read_whole_file(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string* why = nullptr) {
    // Cleared here and again after a short read, so a failed call leaves the vector empty;
    // read_rom_file relies on that to signal failure.
    bytes.clear();
    const auto refuse = [&](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return false;
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        return refuse("cannot be opened: " + error.message());
    }
    // Tested before the file is opened, since opening a named pipe for reading can block until
    // something writes to it.
    if (!std::filesystem::is_regular_file(status)) {
        return refuse(std::string(kind_of_file(status.type())));
    }
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return refuse("cannot be opened: " + error.message());
    }
    // The stream does not say why it failed to open, so the reason is taken from errno. Clearing
    // it first keeps an older error from being reported, and EIO stands in when the library left
    // it at 0.
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        const int code = errno != 0 ? errno : EIO;
        return refuse("cannot be opened: " + std::generic_category().message(code));
    }
    // Read in pieces small enough to stay in the cache and appended, so the
    // image is written once, never zeroed first as a resize would.
    bytes.reserve(static_cast<std::size_t>(size));
    std::unique_ptr<std::uint8_t[]> piece = std::make_unique_for_overwrite<std::uint8_t[]>(read_piece_size);
    // The size noted above sets the goal. A 600 KiB file is read as 256, 256 and 88 KiB; an empty
    // file skips the loop and succeeds with no bytes.
    while (bytes.size() < size) {
        const std::size_t wanted =
            std::min<std::size_t>(read_piece_size, static_cast<std::size_t>(size) - bytes.size());
        stream.read(reinterpret_cast<char*>(piece.get()), static_cast<std::streamsize>(wanted));
        const auto got = static_cast<std::size_t>(stream.gcount());
        bytes.insert(bytes.end(), piece.get(), piece.get() + got);
        // A file that shrank since its size was taken, or a read error, shows up as a short piece
        // and fails the whole read.
        if (got != wanted) {
            const std::size_t read = bytes.size();
            bytes.clear();
            return refuse("could not be read whole (" + std::to_string(read) + " of its " + std::to_string(size) +
                          " bytes were read)");
        }
    }
    return true;
}

} // namespace

// An empty result means either that the read failed or that the file is empty; callers that need
// the difference use read_whole_file.
std::vector<std::uint8_t> read_rom_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    read_whole_file(path, bytes);
    return bytes;
}

bool write_rom_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return write_file_replacing(path, bytes);
}

RomCheckResult select_rom(const std::filesystem::path& path, std::string_view game_id) {
    std::string why;
    return select_rom(path, game_id, why);
}

// assumed: the words that say why a ROM is refused, said of the file after the
// result's own text.
RomCheckResult select_rom(const std::filesystem::path& path, std::string_view game_id, std::string& why) {
    // Emptied first, so that after Success the caller finds no reason left from an earlier call.
    why.clear();
    const auto refuse = [&](RomCheckResult result, std::string reason) {
        why = std::move(reason);
        return result;
    };
    const GameDescriptor* game = find_game(game_id);
    if (!game) {
        return refuse(RomCheckResult::UnknownGame,
                      "was not checked: no game \"" + printable_text(game_id) + "\" is registered");
    }
    std::error_code error;
    // Looks at the size before reading, so that an oversized file is not loaded into memory. An
    // error is passed over here because read_whole_file meets it again and words the reason.
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > max_rom_size) {
        return refuse(RomCheckResult::NotARom, "holds " + std::to_string(size) + " bytes, more than the " +
                                                   std::to_string(max_rom_size) + " a cartridge can");
    }
    std::vector<std::uint8_t> image;
    if (!read_whole_file(path, image, &why)) {
        return RomCheckResult::FileError;
    }
    // A file that opened but is too short to hold a header (an empty one too) is
    // no ROM, not a file that failed to open.
    if (image.empty()) {
        return refuse(RomCheckResult::NotARom, "is empty");
    }
    // Checked before normalize_rom so the message can quote the bytes as they are in the file.
    // Files of one to three bytes are left to the length check below.
    if (image.size() >= 4 && rom_byte_order(image) == RomByteOrder::Unknown) {
        return refuse(RomCheckResult::NotARom, "starts with the bytes " + first_word_text(image) +
                                                   ", where a ROM starts with 80 37 12 40 or those bytes swapped");
    }
    // The length is compared before normalize_rom pads the image, so a 61-byte file is refused and
    // not rounded up to 64. The order of a longer image is already known here, so normalize_rom
    // succeeds and the message about the length holds.
    if (image.size() < rom_header_size || !normalize_rom(image)) {
        return refuse(RomCheckResult::NotARom, "holds " + std::to_string(image.size()) + " bytes, fewer than the " +
                                                   std::to_string(rom_header_size) + " of a ROM's header");
    }
    // A matching digest settles the question without a look at the name. The checks after this
    // block only choose which refusal explains the mismatch.
    if (check_rom_hash(image, game->rom_hash)) {
        if (!game->enabled) {
            return refuse(RomCheckResult::NotSupported, "is a ROM of a game this build does not enable");
        }
        // Writes the normalized image, not the file's own bytes, so the copy is big-endian
        // whatever order the player's file had.
        const std::filesystem::path stored = stored_rom_path(game->game_id);
        const std::error_code stored_error = write_file_with_backup(
            stored, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), false);
        return stored_error
                   ? refuse(RomCheckResult::StoreFailed, "is the right ROM, but its copy \"" + shown_path(stored) +
                                                             "\" could not be written (" + stored_error.message() + ")")
                   : RomCheckResult::Success;
    }
    // A game registered without an internal name skips this test and cannot give WrongGame.
    if (!game->internal_name.empty() && !has_internal_name(image, game->internal_name)) {
        return refuse(RomCheckResult::WrongGame, "is named \"" + header_name(image) +
                                                     "\" in its header, where this game's ROM is named \"" +
                                                     printable_text(game->internal_name) + "\"");
    }
    if (!game->enabled) {
        return refuse(RomCheckResult::NotSupported, "is a ROM of a game this build does not enable");
    }
    return refuse(RomCheckResult::WrongVersion,
                  "has this game's name in its header, but its contents are not those of the supported version");
}

// Joins the result's text, the quoted path and the reason into one message, such as "This is not a
// valid ROM file." followed on the next line by the path and "is empty." Reasons therefore start
// with a verb and carry no final period.
std::string rom_refusal_message(RomCheckResult result, std::string_view game_id, const std::filesystem::path& path,
                                std::string_view why) {
    const std::string_view text = rom_refusal_text(result, game_id);
    if (text.empty()) {
        return {};
    }
    std::string reason(why);
    // The views are compared by content. The reason from select_rom speaks of a mismatch, which
    // would contradict the text about the missing digest, so it is replaced.
    if (text == missing_rom_digest_text) {
        reason = "was not checked: this build has no digest to check a ROM against";
    }
    std::string message(text);
    message += "\n\"" + shown_path(path) + "\"";
    if (!reason.empty()) {
        message += " " + reason;
    }
    message += ".";
    return message;
}

bool check_stored_rom(const GameDescriptor& game) {
    return verify_stored_copy(game, nullptr);
}

void check_all_stored_roms() {
    // Filled without holding the mutex: check_stored_rom reaches stored_rom_path, which takes the
    // same mutex, and would deadlock under it. It also keeps is_rom_valid from waiting while whole
    // ROMs are read and hashed.
    std::unordered_set<std::string, platform::Fnv1aHash, std::equal_to<>> valid;
    for (const std::string& id : registered_game_ids()) {
        const GameDescriptor* game = find_game(id);
        if (game && check_stored_rom(*game)) {
            valid.insert(id);
        }
    }
    RomState& s = rom_state();
    std::lock_guard lock(s.mutex);
    // Replaces the whole set, so ids whose copy no longer passes drop out, and readers see either
    // the old set or the new one.
    s.valid_roms = std::move(valid);
}

// Answers from the last run of check_all_stored_roms without touching the disk. Before the first
// run no id is valid, and a ROM stored since then counts only after another run.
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
    // Checks the digest again instead of asking is_rom_valid, because the file may have changed
    // since the start. On failure the image already in place is left alone.
    if (!verify_stored_copy(*game, &image)) {
        return false;
    }
    set_rom_image(std::move(image));
    return true;
}

} // namespace zarn
