/*
 * Builds the cartridge image in a host byte vector and hands it to the runtime. RomSegment turns
 * guest addresses into ROM offsets through rom_of, which checks the bounds, and writes values in
 * the guest's big-endian order; OverlayBRom owns the bytes that its segments point into. Later
 * writes change just this vector until install is called again.
 */
#include "overlay_b_rom.hpp"

#include "zarn/core/rom_image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace overlay_b_test {

u32 RomSegment::rom_of(u32 address, u32 length) const {
    // Comparing the length with the room left avoids a sum that could wrap. With 2 bytes left, a
    // length of 4 fails, while an exact fit passes.
    if (address < vram_ || address - vram_ > size_ || length > size_ - (address - vram_)) {
        ADD_FAILURE() << std::hex << "0x" << address << "+0x" << length << " lies outside the ROM segment at 0x"
                      << vram_;
        return rom_;
    }
    return rom_ + (address - vram_);
}

void RomSegment::put_u8(u32 address, u8 value) {
    (*bytes_)[rom_of(address)] = value;
}

void RomSegment::put_u16(u32 address, u16 value) {
    const u32 at = rom_of(address, 2);
    (*bytes_)[at] = static_cast<u8>(value >> 8);
    (*bytes_)[at + 1] = static_cast<u8>(value);
}

void RomSegment::put_u32(u32 address, u32 value) {
    const u32 at = rom_of(address, 4);
    // The highest byte goes first: 0x12345678 is stored as 12 34 56 78.
    for (u32 i = 0; i < 4; i++) {
        (*bytes_)[at + i] = static_cast<u8>(value >> (24 - 8 * i));
    }
}

void RomSegment::put_f32(u32 address, float value) {
    put_u32(address, std::bit_cast<u32>(value));
}

void RomSegment::put_f64(u32 address, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The high word takes the lower address, as a big-endian double needs.
    put_u32(address, static_cast<u32>(bits >> 32));
    put_u32(address + 4, static_cast<u32>(bits));
}

void RomSegment::put_bytes(u32 address, const std::vector<u8>& bytes) {
    const u32 at = rom_of(address, static_cast<u32>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), bytes_->begin() + at);
}

void RomSegment::put_halves(u32 address, std::initializer_list<u16> halves) {
    // Each half is checked by itself, so those before the segment's end are already written when a
    // later one fails.
    for (u16 h : halves) {
        put_u16(address, h);
        address += 2;
    }
}

void RomSegment::put_words(u32 address, std::initializer_list<u32> words) {
    for (u32 w : words) {
        put_u32(address, w);
        address += 4;
    }
}

void RomSegment::put_f32s(u32 address, std::initializer_list<float> values) {
    for (float v : values) {
        put_f32(address, v);
        address += 4;
    }
}

u32 RomSegment::u32_at(u32 address) const {
    const u32 at = rom_of(address, 4);
    u32 value = 0;
    for (u32 i = 0; i < 4; i++) {
        value = value << 8 | (*bytes_)[at + i];
    }
    return value;
}

OverlayBRom::OverlayBRom() : bytes_(size, 0) {}

void OverlayBRom::put_rom(u32 offset, const std::vector<u8>& bytes) {
    // The offset is tested first so that the subtraction cannot wrap. A block that does not fit is
    // left out whole, not cut short.
    if (offset > bytes_.size() || bytes.size() > bytes_.size() - offset) {
        ADD_FAILURE() << std::hex << "0x" << bytes.size() << " bytes at ROM 0x" << offset
                      << " do not fit the cartridge";
        return;
    }
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + offset);
}

void OverlayBRom::extend(u32 end) {
    // The image can grow but never shrink, so a smaller end leaves it and its contents unchanged.
    if (end > bytes_.size()) {
        bytes_.resize(end, 0);
    }
}

void OverlayBRom::install() const {
    zarn::set_rom_image(bytes_);
}

} // namespace overlay_b_test
