#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"

#include "platform/backup_files.hpp"
#include "platform/file_notices.hpp"
#include "zarn/core/save.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace zarn {

std::atomic<bool> pak_image_enabled{false};

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t block_mask = 0x7FE0;
constexpr std::size_t page_size = 256;
constexpr std::size_t filesystem_size = 3 * page_size;

// The guest thread doing serial transfers changes the card; the save thread
// writes it back. The mutex guards the card and its flags, the writer mutex
// keeps write-backs in order.
struct PakState {
    std::mutex mutex;
    std::mutex writer;
    std::array<std::uint8_t, pak_image_size> image{};
    bool loaded = false;
    bool format_checked = false;
    bool dirty = false;
    // A damaged file that could not be moved aside: a write-back to it
    // replaces it without keeping it as the backup.
    fs::path damaged_in_place;
    bool failure_told = false;
    std::uint64_t write_backs = 0;
    std::uint64_t failed_write_backs = 0;
};

PakState& pak() {
    static PakState instance;
    return instance;
}

void put_u16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

// An empty file system: four copies of the identity block in page 0, the page
// table in page 1 with its copy in page 2, an empty directory after them.
std::array<std::uint8_t, filesystem_size> empty_filesystem() {
    std::array<std::uint8_t, filesystem_size> fs{};
    std::array<std::uint8_t, 32> id{};
    std::memcpy(id.data(), "QZVZARNMOLDEDPAK", 16);
    for (std::uint8_t i = 0; i < 8; i++) {
        id[16 + i] = i;
    }
    id[25] = 0x01; // device id 0x0001
    id[26] = 0x01; // one bank
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 28; i += 2) {
        sum = static_cast<std::uint16_t>(sum + ((id[i] << 8) | id[i + 1]));
    }
    put_u16(&id[28], sum);
    put_u16(&id[30], static_cast<std::uint16_t>(0xFFF2 - sum));
    for (std::size_t offset : {0x20, 0x60, 0x80, 0xC0}) {
        std::copy(id.begin(), id.end(), fs.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    std::uint8_t* table = fs.data() + page_size;
    for (std::size_t entry = 5; entry < 128; entry++) {
        put_u16(table + 2 * entry, 0x0003); // page free
    }
    std::uint8_t checksum = 0;
    for (std::size_t i = 10; i < page_size; i++) {
        checksum = static_cast<std::uint8_t>(checksum + table[i]);
    }
    table[1] = checksum;
    std::copy(table, table + page_size, table + page_size);
    return fs;
}

bool all_zero(const std::uint8_t* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

void announce_format() {
    std::fprintf(stderr, "[qzv][pak] fresh save image - formatted empty Controller Pak filesystem\n");
}

} // namespace

fs::path get_pak_image_path() {
    fs::path path = get_save_file_path();
    if (!path.empty()) {
        path.replace_extension(".pak.bin");
    }
    return path;
}

namespace {

// The pak mutex is held by the callers of these.
void load_locked(PakState& p) {
    if (p.loaded) {
        return;
    }
    p.loaded = true;
    const fs::path path = get_pak_image_path();
    FixedSizeRead read;
    if (!path.empty()) {
        read = read_fixed_size_file(path, p.image, "Controller Pak image");
    }
    p.damaged_in_place = read.damaged_in_place ? path : fs::path();
    if (read.source == FixedSizeRead::Source::None) {
        std::fprintf(stderr, "[qzvx][pak] no pak image yet - starting blank\n");
        return;
    }
    std::fprintf(stderr, "[qzvx][pak] loaded pak image (%lld bytes)\n", static_cast<long long>(read.bytes_read));
}

void format_locked(PakState& p) {
    if (p.format_checked) {
        return;
    }
    p.format_checked = true;
    if (!pak_image_enabled.load()) {
        std::vector<std::uint8_t> card(pak_image_size);
        save_read(card.data(), 0, static_cast<std::uint32_t>(card.size()));
        if (all_zero(card.data(), card.size())) {
            const auto fs = empty_filesystem();
            save_write(fs.data(), 0, static_cast<std::uint32_t>(fs.size()));
            announce_format();
        }
        return;
    }
    load_locked(p);
    if (all_zero(p.image.data(), p.image.size())) {
        const auto fs = empty_filesystem();
        std::copy(fs.begin(), fs.end(), p.image.begin());
        p.dirty = true;
        announce_format();
    }
}

} // namespace

void load_pak_image() {
    PakState& p = pak();
    std::lock_guard lock(p.mutex);
    load_locked(p);
}

void format_pak_image() {
    PakState& p = pak();
    std::lock_guard lock(p.mutex);
    format_locked(p);
}

void read_pak_block(std::uint32_t address, std::uint8_t* out) {
    PakState& p = pak();
    std::lock_guard lock(p.mutex);
    format_locked(p);
    const std::uint32_t offset = address & block_mask;
    if (!pak_image_enabled.load()) {
        save_read(out, offset, pak_block_size);
        return;
    }
    load_locked(p);
    std::memcpy(out, p.image.data() + offset, pak_block_size);
}

void write_pak_block(std::uint32_t address, const std::uint8_t* data) {
    PakState& p = pak();
    std::lock_guard lock(p.mutex);
    format_locked(p);
    const std::uint32_t offset = address & block_mask;
    if (!pak_image_enabled.load()) {
        save_write(data, offset, pak_block_size);
        return;
    }
    load_locked(p);
    std::memcpy(p.image.data() + offset, data, pak_block_size);
    p.dirty = true;
}

bool pak_image_dirty() {
    PakState& p = pak();
    std::lock_guard lock(p.mutex);
    return p.dirty;
}

bool write_back_pak_image() {
    PakState& p = pak();
    std::lock_guard writing(p.writer);
    std::array<std::uint8_t, pak_image_size> card;
    fs::path damaged;
    {
        std::lock_guard lock(p.mutex);
        if (!p.dirty || !pak_image_enabled.load()) {
            return true;
        }
        card = p.image;
        // Changes made while the file is written mark it again.
        p.dirty = false;
        damaged = p.damaged_in_place;
    }
    // The whole card goes to ".temp" and is swapped in at once: a file on disk
    // is always a complete card, the old one or the new.
    const fs::path path = get_pak_image_path();
    const bool keep_backup = damaged.empty() || damaged != path;
    std::error_code error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!path.empty()) {
        error = write_file_with_backup(path, std::string_view(reinterpret_cast<const char*>(card.data()), card.size()),
                                       keep_backup);
    }
    const bool written = !error;
    std::lock_guard lock(p.mutex);
    if (!written) {
        p.dirty = true;
        p.failed_write_backs++;
        // The game writes the card often: a failing disk is told once, until
        // a write gets through again.
        if (!p.failure_told && !path.empty()) {
            p.failure_told = true;
            tell_unwritten_file(path, error);
        }
        std::fprintf(stderr, "[qzvx][pak] FAILED to write pak image %s\n", path.string().c_str());
        return false;
    }
    if (p.damaged_in_place == path) {
        p.damaged_in_place.clear();
    }
    p.failure_told = false;
    p.write_backs++;
    return true;
}

void request_pak_write_back() {
    if (pak_image_dirty() && !queue_pak_write_back()) {
        write_back_pak_image();
    }
}

void reset_pak_image() {
    PakState& p = pak();
    std::lock_guard writing(p.writer);
    std::lock_guard lock(p.mutex);
    p.image.fill(0);
    p.loaded = false;
    p.format_checked = false;
    p.dirty = false;
    p.damaged_in_place.clear();
    p.failure_told = false;
    p.write_backs = 0;
    p.failed_write_backs = 0;
}

PakStats pak_stats() {
    PakState& p = pak();
    std::lock_guard lock(p.mutex);
    return {p.write_backs, p.failed_write_backs};
}

} // namespace zarn
