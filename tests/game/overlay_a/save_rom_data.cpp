#include "save_rom_data.hpp"

#include "game/overlay_a/save/block_defaults.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/overlay_a/save/series_records.hpp"

namespace overlay_a_test {

namespace memory = game::save_memory;
namespace map = game::save_image;

namespace {

// Bytes that differ from each other over a long stretch.
std::vector<save_u8> pattern(std::size_t size, save_u8 seed) {
    std::vector<save_u8> bytes(size);
    // The seed changes the starting state, so records with different seeds differ. The top byte is
    // used because the low bits of such a generator repeat after short periods.
    save_u32 state = 0x9E3779B9u ^ seed;
    for (save_u8& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<save_u8>(state >> 24);
    }
    return bytes;
}

} // namespace

// Blocks as the save image's map lays them out, each transfer reaching to the
// next block, so that the checksum behind the summed bytes travels with it.
const BlockEntry save_blocks[16] = {
    {0x0000, 0x5180, 0x5164}, {0x5180, 0x0080, 0x007C}, {0x5200, 0x03A0, 0x0380}, {0x55A0, 0x0040, 0x0020},
    {0x55E0, 0x02A0, 0x0294}, {0x5880, 0x0640, 0x0624}, {0x5EC0, 0x0180, 0x0160}, {0x6040, 0x0180, 0x0170},
    {0x61C0, 0x0020, 0x0008}, {0x61E0, 0x0080, 0x0078}, {0x6260, 0x0140, 0x0134}, {0x63A0, 0x02E0, 0x02C0},
    {0x6680, 0x0060, 0x0040}, {0x0000, 0x66E0, 0x0000}, {0x0000, 0x0000, 0x0000}, {0x5180, 0x0080, 0x0000},
};

namespace save_rom {
// One list for each kind, as pairs of record byte and bit width, closed by the pair 0xEE, 0. Kind
// 1 is the longest with 4 + 5 + 3 + 6 = 18 bits, which with two bits for the kind still fits three
// bytes.
const std::vector<std::vector<save_u8>> settings_fields = {
    {1, 3, 2, 3, 0xEE, 0},
    {3, 4, 7, 5, 10, 3, 12, 6, 0xEE, 0},
    {5, 8, 6, 8, 0xEE, 0},
    {18, 7, 1, 2, 0xEE, 0},
};
std::vector<save_u8> stock_settings(save_u32 index) {
    std::vector<save_u8> r = pattern(19, static_cast<save_u8>(0x30 + index));
    // Byte 0 is the kind, so it must stay within 0 to 3: template 2 has kind 2, and template 5 has
    // kind 1.
    r[0] = static_cast<save_u8>(index & 3);
    return r;
}
// The widths belong to record bytes 2, 3, 4, 5, 0 and 1 in that order, and add up to 24 bits.
const std::vector<save_u8> entry_option_widths = {5, 5, 5, 4, 3, 2};
const std::vector<save_u8> list_field_widths = {3, 7, 4, 7, 4, 7, 4, 7, 4, 8, 8, 8, 8};
const std::vector<save_u8> series_field_widths = {8, 1, 6, 6, 6, 6, 8, 8, 8};
const std::vector<save_u8> option_defaults = {2, 1, 0, 1, 1, 5, 0, 3};
const std::vector<save_u8> button_defaults = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<std::string> default_names = {"ALPHA", "BRAVO",   "CHARLIE",     "DELTA",
                                                "ECHO",  "FOXTROT", "GOLF HOTEL12"};
} // namespace save_rom

void put_save_block_table(zarn::test::GuestMachine& m) {
    for (save_u32 k = 0; k < 16; k++) {
        const save_u32 entry = memory::block_entry(k);
        m.put_u16(entry, static_cast<std::uint16_t>(save_blocks[k].offset));
        m.put_u16(entry + 2, static_cast<std::uint16_t>(save_blocks[k].transfer));
        m.put_u16(entry + 4, static_cast<std::uint16_t>(save_blocks[k].summed));
        // Fills the fourth halfword of the eight-byte entry with a value that stands out if a
        // routine reads it.
        m.put_u16(entry + 6, 0xEEEE);
    }
}

void put_save_rom_data(zarn::test::GuestMachine& m, save_u32 pointed_at) {
    for (save_u32 k = 0; k < 4; k++) {
        // Lists lie 0x40 apart from pointed_at and names 0x20 apart from 0x200 on, so the caller
        // must keep 0x2E0 bytes free there.
        const save_u32 list = pointed_at + 0x40 * k;
        m.put_bytes(list, save_rom::settings_fields[k]);
        // The guest finds a list through this pointer table, indexed by kind, so both the list and
        // its address have to be written.
        m.put_u32(map::settings_field_lists + 4 * k, list);
    }
    for (save_u32 i = 0; i < 11; i++) {
        m.put_bytes(map::stock_settings + 19 * i, save_rom::stock_settings(i));
    }
    m.put_bytes(map::entry_option_widths, save_rom::entry_option_widths);
    m.put_bytes(game::list_areas::field_widths, save_rom::list_field_widths);
    m.put_bytes(game::series_records::field_widths, save_rom::series_field_widths);
    m.put_bytes(game::block_defaults::option_defaults, save_rom::option_defaults);
    m.put_bytes(game::block_defaults::button_defaults, save_rom::button_defaults);
    for (save_u32 n = 0; n < 7; n++) {
        const save_u32 text = pointed_at + 0x200 + 0x20 * n;
        m.put_string(text, save_rom::default_names[n]);
        m.put_u32(game::options_block::default_names + 4 * n, text);
    }
}

} // namespace overlay_a_test
