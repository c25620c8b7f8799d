#pragma once

// Overlay A's save-memory data as the tests give it (our values): the save
// block table and the ROM data the block defaults and the record packers read.
// Pure data: the save world and the synthetic cartridge both place it.

#include "guest_machine.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace overlay_a_test {

using save_u8 = std::uint8_t;
using save_u32 = std::uint32_t;

// The block table the fixture gives the overlay: image offset, transfer length
// and summed length of entries 0 to 15 (14 is unused).
struct BlockEntry {
    save_u32 offset;
    save_u32 transfer;
    save_u32 summed;
};
extern const BlockEntry save_blocks[16];

// The overlay's ROM data as the fixture gives it.
namespace save_rom {
// Field lists of settings kinds 0 to 3 ({record byte, width}, ended by width 0).
extern const std::vector<std::vector<save_u8>> settings_fields;
std::vector<save_u8> stock_settings(save_u32 index);   // 19 bytes of stock record 0 to 10
extern const std::vector<save_u8> entry_option_widths; // 6
extern const std::vector<save_u8> list_field_widths;   // 13
extern const std::vector<save_u8> series_field_widths; // 9
extern const std::vector<save_u8> option_defaults;     // 8
extern const std::vector<save_u8> button_defaults;     // 8
extern const std::vector<std::string> default_names;   // 7
} // namespace save_rom

// The block table at its address, and the ROM data: the tables in place, the
// field lists and the names (reached by pointer) from `pointed_at` on, in
// 0x300 bytes.
void put_save_block_table(zarn::test::GuestMachine& m);
void put_save_rom_data(zarn::test::GuestMachine& m, save_u32 pointed_at);

} // namespace overlay_a_test
