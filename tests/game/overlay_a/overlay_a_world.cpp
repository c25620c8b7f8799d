/*
 * Sets up and drives the guest machine that overlay A's tests run on. The constructor registers
 * the game's sections, loads the boot copy and then overlay A, and last calls guest code to start
 * the text renderer and empty the image cache, so the code must be in the function lookup by then.
 * The lookup lies outside the object, which is why the destructor resets it. The other methods
 * store asset files, read cache entries and display lists back as plain values, or call the
 * guest's own functions.
 */
#include "overlay_a_world.hpp"

#include "character_world.hpp"
#include "lzss_encoder.hpp"

#include "game/functions.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/strings/byte_strings.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

namespace overlay_a_test {

namespace assets = game::assets;
namespace text = game::text;
namespace cache = game::image_cache;
namespace entry_field = game::image_cache_entry;
namespace slot = game::text_sprite_slot;

namespace {

// The boot copy: 1 MiB of ROM from 0x1000 lands at the entry address.
constexpr u32 boot_rom = 0x1000;
constexpr u32 boot_entry = 0x80000400;
constexpr u32 boot_size = 0x100000;

// Searches by the section's own number, which need not be its place in the table. If none matches,
// the test is marked failed and the first section stands in, so the caller still gets a reference
// to go on with.
const zarn::SectionInfo& section(std::uint64_t number) {
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (std::size_t i = 0; i < zarn::registered_section_count(); i++) {
        if (sections[i].index == number) {
            return sections[i];
        }
    }
    ADD_FAILURE() << "no section " << number;
    return sections[0];
}

// What the overlay loader's first transfer of a section tells the runtime.
void load_section(std::uint64_t number) {
    const zarn::SectionInfo& s = section(number);
    if (!zarn::load_overlay_section(s.rom, s.vram)) {
        ADD_FAILURE() << "section " << number << " did not register";
    }
}

} // namespace

OverlayAWorld::OverlayAWorld() {
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(boot_rom, boot_entry, boot_size);
    load_section(overlay_a_section);
    start_text();
    empty_cache();
}

OverlayAWorld::~OverlayAWorld() {
    zarn::register_sections(nullptr, 0, 0);
    zarn::init_function_map();
}

void OverlayAWorld::load_sub_overlay(SubOverlay which) {
    load_section(which == SubOverlay::s6 ? s6_section : s7_section);
}

void OverlayAWorld::stand_in(u32 vram, zarn::GuestFunction* func) {
    zarn::set_function(vram, func);
}

void OverlayAWorld::start_text() {
    put_asset(text::icons_asset, text_test::icon_file());
    put_asset(text::small_font_asset, text_test::small_font_file());
    put_asset(text::large_font_asset, text_test::large_font_file());
    // Numbers are drawn with the bar glyph, so they have ink.
    put_string(game::byte_strings::digit_characters, "IIIIIIIIII");
    call(func_800096D0);
}

// Texts lie 64 bytes apart, so one longer than 63 characters runs into the next: text 2 starts at
// 0x80470080.
u32 OverlayAWorld::text(u32 n, std::string_view content) {
    const u32 address = texts_at + 64 * n;
    put_string(address, content);
    return address;
}

void OverlayAWorld::put_file(u32 id, std::vector<u8> bytes) {
    put_asset(id, std::move(bytes));
}

void OverlayAWorld::put_packed_file(u32 id, const std::vector<u8>& bytes) {
    std::vector<u8> packed = lzss_test::lzss_encode(bytes);
    EXPECT_LE(packed.size(), 0x1000u) << "a compressed file keeps to its ROM slot";
    const u32 offsets = u32_at(assets::offset_table);
    // Ids count from 1, so the words for id 3 lie 8 bytes into both tables.
    const u32 word = offsets + 4 * (id - 1);
    // Stored first, because the compressed bit is added to the offset word already in the table,
    // and the size there is replaced by the unpacked one.
    put_asset(id, std::move(packed));
    put_u32(word, u32_at(word) | assets::compressed_bit);
    put_u32(u32_at(assets::size_table) + 4 * (id - 1), static_cast<u32>(bytes.size()));
}

void OverlayAWorld::empty_cache() {
    call(func_800EBEF0);
}

CacheEntry OverlayAWorld::cache_entry(u32 index) const {
    const u32 e = cache::entry(index);
    return {static_cast<s32>(u32_at(e + entry_field::key)), u32_at(e + entry_field::data),
            static_cast<s32>(u32_at(e + entry_field::keep)), u32_at(e + entry_field::flags)};
}

std::vector<CacheEntry> OverlayAWorld::cache_entries() const {
    std::vector<CacheEntry> all;
    for (u32 i = 0; i < cache::entry_count; i++) {
        all.push_back(cache_entry(i));
    }
    return all;
}

// Images asked for earlier get their data in the second call, so a test reads an entry's data
// after this.
void OverlayAWorld::end_frame() {
    call(func_800EC274);
    call(func_800EC374);
}

void OverlayAWorld::open_list() {
    fill_bytes(list_start, list_fill, list_capacity);
    put_u32(list_pointer, list_start);
}

std::vector<Command> OverlayAWorld::commands() const {
    const u32 end = list_end();
    // The end may equal the start (no commands) or the start plus the capacity (a full list). At 8
    // bytes a command, an end of 0x80460118 gives three. The test against the start comes first,
    // so the subtraction cannot wrap.
    if (end < list_start || end > list_start + list_capacity || (end - list_start) % 8 != 0) {
        ADD_FAILURE() << "the list end 0x" << std::hex << end << " is not a command boundary of the list";
        return {};
    }
    return commands_at(list_start, (end - list_start) / 8);
}

std::vector<Command> OverlayAWorld::commands_at(u32 address, u32 count) const {
    std::vector<Command> all;
    for (u32 i = 0; i < count; i++) {
        all.push_back({u32_at(address + 8 * i), u32_at(address + 8 * i + 4)});
    }
    return all;
}

void OverlayAWorld::open_long_list() {
    fill_bytes(long_list_start, list_fill, long_list_capacity);
    // Both kinds of list share this one word, so opening one gives up the other; read back with
    // the method that matches.
    put_u32(list_pointer, long_list_start);
}

std::vector<Command> OverlayAWorld::long_list_commands() const {
    const u32 end = list_end();
    if (end < long_list_start || end > long_list_start + long_list_capacity || (end - long_list_start) % 8 != 0) {
        ADD_FAILURE() << "the list end 0x" << std::hex << end << " is not a command boundary of the long list";
        return {};
    }
    return commands_at(long_list_start, (end - long_list_start) / 8);
}

u32 OverlayAWorld::place_text_image(u32 key, u32 style, u16 row_width, u16 height, u16 width, u32 pixels) {
    EXPECT_NE(key & slot::key_number, 0u) << "only number keys have no text to sign";
    const u32 table = u32_at(text::slot_table);
    for (u32 i = 0; i < slot::count; i++) {
        const u32 s = table + slot::size * i;
        if (u32_at(s + slot::key) != slot::key_free) {
            continue;
        }
        put_u32(s + slot::key, key);
        put_u32(s + slot::image, pixels);
        // Two pixels to a byte: a row width of 16 and a height of 12 give 96 bytes.
        put_u32(s + slot::image_size, static_cast<u32>(row_width) * height / 2);
        put_u16(s + slot::row_width, row_width);
        put_u16(s + slot::height, height);
        put_u16(s + slot::width, width);
        put_u16(s + slot::flags, static_cast<u16>(style));
        put_u32(s + slot::text_signature, 0);
        return s;
    }
    ADD_FAILURE() << "no free text slot";
    return 0;
}

} // namespace overlay_a_test
