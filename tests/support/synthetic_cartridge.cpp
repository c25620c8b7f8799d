/*
 * Builds a cartridge image in memory. The constructor writes the header, and segments turn guest
 * addresses into ROM offsets and write straight into the image. Archive files are only collected
 * at first; image() lays them out when one has changed, and digest() goes through image(), so both
 * see the finished archive. Misplaced data is reported as a test failure and left out, and the
 * test runs on.
 */
#include "synthetic_cartridge.hpp"

#include "zarn/core/rom.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace zarn::test {

namespace {

constexpr std::uint8_t big_endian_magic[4] = {0x80, 0x37, 0x12, 0x40};
constexpr std::size_t name_offset = 0x20;
constexpr std::size_t name_length = 20;

// Highest byte first: 0x80001000 becomes 80 00 10 00. There is no range check here, so the caller
// must make sure that four bytes fit.
void put_word(std::vector<std::uint8_t>& rom, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; i++) {
        rom[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

} // namespace

// The size must reach at least 0x34, the end of the name field, because the header is written
// unchecked.
SyntheticCartridge::SyntheticCartridge(std::string internal_name, std::uint32_t entry_vram, std::uint32_t size,
                                       ArchiveLayout archive)
    : name_(std::move(internal_name)), entry_vram_(entry_vram), archive_(archive), rom_(size, 0),
      files_(archive.file_count) {
    std::copy(std::begin(big_endian_magic), std::end(big_endian_magic), rom_.begin());
    put_word(rom_, 8, entry_vram);
    // The name field is padded with blanks, as the console's headers are.
    std::fill_n(rom_.begin() + name_offset, name_length, static_cast<std::uint8_t>(' '));
    // A longer name is cut at 20 bytes, and a full one has no terminator.
    std::copy_n(name_.begin(), std::min(name_.size(), name_length), rom_.begin() + name_offset);
}

// With a segment at ROM 0x1000 and guest address 0x80000400, address 0x80000410 gives 0x1010. The
// 0 returned after a failure is a real ROM offset, so writers must test holds() first.
std::uint32_t SyntheticCartridge::Segment::offset(std::uint32_t vram, std::size_t bytes) const {
    if (!holds(vram, bytes)) {
        ADD_FAILURE() << std::hex << "guest data at 0x" << vram << " lies outside the segment at 0x" << vram_ << " (0x"
                      << size_ << " bytes)";
        return 0;
    }
    return rom_ + (vram - vram_);
}

void SyntheticCartridge::Segment::put_bytes(std::uint32_t vram, std::span<const std::uint8_t> bytes) {
    if (!holds(vram, bytes.size())) {
        // Called only to record the failure; returning afterwards keeps the bytes from landing on
        // the header at offset 0.
        offset(vram, bytes.size());
        return;
    }
    cart_->put_rom(offset(vram, bytes.size()), bytes);
}

void SyntheticCartridge::Segment::put_u8(std::uint32_t vram, std::uint8_t value) {
    put_bytes(vram, std::span<const std::uint8_t>(&value, 1));
}

void SyntheticCartridge::Segment::put_u16(std::uint32_t vram, std::uint16_t value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    put_bytes(vram, bytes);
}

void SyntheticCartridge::Segment::put_u32(std::uint32_t vram, std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    put_bytes(vram, bytes);
}

void SyntheticCartridge::Segment::put_f32(std::uint32_t vram, float value) {
    // Stores the bit pattern, not a converted number: 1.0f becomes 3F 80 00 00.
    put_u32(vram, std::bit_cast<std::uint32_t>(value));
}

void SyntheticCartridge::Segment::put_f64(std::uint32_t vram, double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // The high word goes to the lower address, as big-endian order asks.
    put_u32(vram, static_cast<std::uint32_t>(bits >> 32));
    put_u32(vram + 4, static_cast<std::uint32_t>(bits));
}

void SyntheticCartridge::Segment::put_string(std::uint32_t vram, std::string_view text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The terminating zero counts towards the segment's bounds too.
    bytes.push_back(0);
    put_bytes(vram, bytes);
}

std::uint32_t SyntheticCartridge::Segment::u32_at(std::uint32_t vram) const {
    const std::uint32_t at = offset(vram, 4);
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; i++) {
        value = (value << 8) | cart_->rom_byte(at + i);
    }
    return value;
}

std::uint8_t SyntheticCartridge::Segment::u8_at(std::uint32_t vram) const {
    return cart_->rom_byte(offset(vram, 1));
}

void SyntheticCartridge::put_rom(std::uint32_t rom, std::span<const std::uint8_t> bytes) {
    // Subtracting after the first test can't wrap, whereas adding the offset and the length might.
    if (rom > rom_.size() || bytes.size() > rom_.size() - rom) {
        ADD_FAILURE() << std::hex << "ROM bytes at 0x" << rom << " run past the cartridge's end";
        return;
    }
    std::copy(bytes.begin(), bytes.end(), rom_.begin() + rom);
}

void SyntheticCartridge::put_file(std::uint32_t id, std::vector<std::uint8_t> bytes) {
    if (id < 1 || id > files_.size()) {
        ADD_FAILURE() << "no file id " << id;
        return;
    }
    // Replaces any earlier file with this id and resets its packed flag, so put_packed_file must
    // set the flag after this call.
    files_[id - 1] = File{std::move(bytes), false};
    archive_dirty_ = true;
}

void SyntheticCartridge::put_packed_file(std::uint32_t id, std::vector<std::uint8_t> packed) {
    put_file(id, std::move(packed));
    // Tested again because put_file reports a bad id but returns nothing to tell its caller.
    if (id >= 1 && id <= files_.size()) {
        files_[id - 1].packed = true;
    }
}

// Files follow one another from the base, each starting on an even offset
// (bit 0 of an offset word is the compressed flag): an odd-sized file gets
// one zero byte after it.
void SyntheticCartridge::lay_out_archive() {
    std::uint32_t offset = 0;
    const std::uint32_t table = archive_.table_rom;
    for (std::uint32_t k = 0; k < files_.size(); k++) {
        const File& f = files_[k];
        const std::uint32_t start = archive_.base_rom + offset;
        // Files that start below the table must end before it; for those that start behind it,
        // put_rom checks the cartridge's end.
        if (start + f.bytes.size() > std::min<std::size_t>(table, rom_.size()) && start < table) {
            ADD_FAILURE() << "the archive's files run into its offset table at file " << k + 1;
            return;
        }
        put_rom(start, f.bytes);
        // A packed file of 5 bytes followed by a plain one of 4 gives the words 1 and 6, then 10
        // as the closing word.
        put_word(rom_, table + 4 * k, offset | (f.packed ? 1u : 0u));
        offset += static_cast<std::uint32_t>((f.bytes.size() + 1) & ~std::size_t{1});
    }
    // The extra word marks where the last file ends, so each file's extent follows from two
    // neighbouring words.
    put_word(rom_, table + 4 * static_cast<std::size_t>(files_.size()), offset);
    archive_dirty_ = false;
}

const std::vector<std::uint8_t>& SyntheticCartridge::image() {
    // A layout that stops early at the table leaves the flag set, so the next call tries again and
    // reports again.
    if (archive_dirty_) {
        lay_out_archive();
    }
    return rom_;
}

std::uint64_t SyntheticCartridge::digest() {
    return zarn::rom_digest(image());
}

} // namespace zarn::test
