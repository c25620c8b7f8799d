/*
 * Builds the cartridge by writing game data at guest addresses into a scratch memory, then copying
 * finished ranges of it into the ROM segments, while ROM-only data goes straight into the ROM. S6
 * and S7 share one load address, so S6 has to be lifted before the scratch range is cleared and
 * refilled for S7.
 */
#include "game_cartridge.hpp"

#include "game_cartridge_parts.hpp"

#include "game/kernel/assets.hpp"
#include "game/kernel/boot/boot.hpp"

#include <gtest/gtest.h>

#include <xxhash.h>

namespace game_cartridge {

namespace {

constexpr u32 entry = 0x80000400;
// Up to the end of the second sample bank's data and some room behind it.
constexpr u32 cartridge_size = 0x1500000;

// What the main segment's copy brings: the data after the code of section 1
// up to the BSS, and the code range the pool hands out.
constexpr u32 resident_data = 0x80038840;
constexpr u32 resident_pool = 0x80008000;
constexpr u32 resident_pool_end = 0x80020000;
// Overlay A's code range handed out by its pool.
constexpr u32 overlay_a_pool = 0x800E4000;
constexpr u32 overlay_a_pool_end = 0x800FE000;
// The sub-overlays' code ranges, past their entry pads.
constexpr u32 sub_overlay_pool = 0x8011CA00;
// Both ends stay below their segment's end, so pool data is lifted with it: S6 ends at 0x8011C900
// + 0xD640 = 0x80129F40, S7 at 0x8016E650.
constexpr u32 s6_pool_end = 0x80122000;
constexpr u32 s7_pool_end = 0x80160000;

} // namespace

// Never shrinks, and new bytes are zero, so fields can be written in any order and gaps read as
// zero.
void Blob::grow(std::size_t size) {
    if (bytes_.size() < size) {
        bytes_.resize(size);
    }
}

void Blob::word(u32 at, u32 value) {
    grow(at + 4);
    for (u32 i = 0; i < 4; i++) {
        bytes_[at + i] = static_cast<u8>(value >> (24 - 8 * i));
    }
}

void Blob::half(u32 at, u16 value) {
    grow(at + 2);
    bytes_[at] = static_cast<u8>(value >> 8);
    bytes_[at + 1] = static_cast<u8>(value);
}

void Blob::byte(u32 at, u8 value) {
    grow(at + 1);
    bytes_[at] = value;
}

void Blob::bytes(u32 at, const std::vector<u8>& b) {
    grow(at + b.size());
    std::copy(b.begin(), b.end(), bytes_.begin() + at);
}

u32 Pool::take(u32 bytes, u32 align) {
    // Rounds up to the alignment, which must be a power of two: 0x80008004 with 8 gives
    // 0x80008008.
    next_ = (next_ + align - 1) & ~(align - 1);
    const u32 at = next_;
    next_ += bytes;
    if (next_ > end_) {
        // Marks the test failed but does not stop it; the caller still gets an address.
        ADD_FAILURE() << std::hex << "the data pool ending at 0x" << end_ << " is full";
    }
    return at;
}

GameCartridge::GameCartridge()
    : cart_(internal_name, entry, cartridge_size,
            {game::assets::rom_offset_table, game::assets::rom_archive_base, game::assets::file_count}) {
    Pool resident_room(resident_pool, resident_pool_end);
    Pool overlay_a_room(overlay_a_pool, overlay_a_pool_end);
    Parts parts{scratch_, cart_, resident_room, overlay_a_room};
    put_kernel(parts);
    put_sound(parts);
    put_overlay_a(parts);

    // The pool lies in the code, outside the data range lifted next, so it needs its own copy.
    // Anything taken from it after this point would not reach the ROM.
    lift(cart_.resident(), resident_pool, resident_pool_end);
    lift(cart_.resident(), resident_data, game::boot::bss_start);
    lift(segment(overlay_a), overlay_a.vram, overlay_a.vram_end());

    Pool s6_room(sub_overlay_pool, s6_pool_end);
    put_s6(parts, s6_room);
    lift(segment(s6), s6.vram, s6.vram_end());

    // S7 lands where S6 did.
    guest::fill_guest(scratch_.rdram(), s7.vram, 0, s7_bss_end - s7.vram);
    Pool s7_room(sub_overlay_pool, s7_pool_end);
    put_s7(parts, s7_room);
    lift(segment(s7), s7.vram, s7.vram_end());
}

void GameCartridge::lift(zarn::test::SyntheticCartridge::Segment segment, u32 from, u32 to) {
    segment.put_bytes(from, scratch_.bytes_at(from, to - from));
}

zarn::GameDescriptor GameCartridge::descriptor() {
    zarn::GameDescriptor d;
    d.rom_hash = digest();
    d.internal_name = internal_name;
    d.display_name = "Synthetic Cartridge";
    d.game_id = game_id;
    d.save_type = zarn::SaveType::Sram;
    d.enabled = true;
    // Sign-extends the address: 0x80000400 becomes 0xFFFFFFFF80000400.
    d.entry_vram = static_cast<std::int64_t>(static_cast<std::int32_t>(entry));
    return d;
}

std::uint64_t GameCartridge::guest_hash(u32 vram, u32 size) {
    const std::vector<u8>& rom = image();
    // Holds only for addresses in the boot copy, at or above the entry.
    const u32 at = zarn::test::SyntheticCartridge::boot_rom + (vram - entry);
    std::vector<u8> host(size);
    for (u32 i = 0; i < size; i++) {
        // Reverses each four-byte word (0, 1, 2, 3 reads 3, 2, 1, 0), so size must be a multiple
        // of 4.
        host[i] = rom[at + (i ^ 3)];
    }
    return XXH3_64bits(host.data(), host.size());
}

} // namespace game_cartridge
