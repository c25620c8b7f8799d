#include "save_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/overlay_a/block_defaults.hpp"
#include "game/overlay_a/list_areas.hpp"
#include "game/overlay_a/options_block.hpp"
#include "game/overlay_a/save_image.hpp"
#include "game/overlay_a/save_memory.hpp"
#include "game/overlay_a/series_records.hpp"
#include "vetrin/events.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/game.hpp"
#include "zarn/guest.hpp"
#include "zarn/rom.hpp"
#include "zarn/runtime.hpp"
#include "zarn/save.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace overlay_a_test {

namespace memory = game::save_memory;
namespace map = game::save_image;
namespace pads = game::controllers;

namespace {

constexpr const char* game_id = "test.overlay_a.save";

// Where the fixture keeps the ROM data that the overlay reaches by pointer.
constexpr u32 save_rom_at = 0x80490000;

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
const std::vector<std::vector<u8>> settings_fields = {
    {1, 3, 2, 3, 0xEE, 0},
    {3, 4, 7, 5, 10, 3, 12, 6, 0xEE, 0},
    {5, 8, 6, 8, 0xEE, 0},
    {18, 7, 1, 2, 0xEE, 0},
};
std::vector<u8> stock_settings(u32 index) {
    std::vector<u8> r = patterned(19, static_cast<u8>(0x30 + index));
    r[0] = static_cast<u8>(index & 3);
    return r;
}
const std::vector<u8> entry_option_widths = {5, 5, 5, 4, 3, 2};
const std::vector<u8> list_field_widths = {3, 7, 4, 7, 4, 7, 4, 7, 4, 8, 8, 8, 8};
const std::vector<u8> series_field_widths = {8, 1, 6, 6, 6, 6, 8, 8, 8};
const std::vector<u8> option_defaults = {2, 1, 0, 1, 1, 5, 0, 3};
const std::vector<u8> button_defaults = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<std::string> default_names = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT",
                                                "GOLF HOTEL12"};
} // namespace save_rom

SaveWorld::SaveWorld() {
    zarn::set_data_folder(dir_.path());
    zarn::GameDescriptor game;
    game.game_id = game_id;
    game.display_name = "Overlay A save test";
    game.save_type = zarn::SaveType::Sram;
    zarn::register_game(game);
    zarn::set_current_game(game_id, "mode");
    // A game start records the save type every save check reads; this world starts no game.
    zarn::set_save_type(game.save_type);
    zarn::init_saving(rdram());

    for (u32 k = 0; k < 16; k++) {
        const u32 entry = memory::block_entry(k);
        put_u16(entry, static_cast<u16>(save_blocks[k].offset));
        put_u16(entry + 2, static_cast<u16>(save_blocks[k].transfer));
        put_u16(entry + 4, static_cast<u16>(save_blocks[k].summed));
        put_u16(entry + 6, 0xEEEE);
    }

    // The serial queue as the controllers' start-up leaves it, with a read in flight.
    vetrin::osCreateMesgQueue(rdram(), pads::si_queue, pads::si_queue_slot, 1);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::si, pads::si_queue, pads::si_message);
    vetrin::message_queue_send(rdram(), pads::si_queue, pads::si_message, false, false);

    give_regular_block();
    put_save_rom();
}

void SaveWorld::put_save_rom() {
    for (u32 k = 0; k < 4; k++) {
        const u32 list = save_rom_at + 0x40 * k;
        put_bytes(list, save_rom::settings_fields[k]);
        put_u32(map::settings_field_lists + 4 * k, list);
    }
    for (u32 i = 0; i < 11; i++) {
        put_bytes(map::stock_settings + 19 * i, save_rom::stock_settings(i));
    }
    put_bytes(map::entry_option_widths, save_rom::entry_option_widths);
    put_bytes(game::list_areas::field_widths, save_rom::list_field_widths);
    put_bytes(game::series_records::field_widths, save_rom::series_field_widths);
    put_bytes(game::block_defaults::option_defaults, save_rom::option_defaults);
    put_bytes(game::block_defaults::button_defaults, save_rom::button_defaults);
    for (u32 n = 0; n < 7; n++) {
        const u32 text = save_rom_at + 0x200 + 0x20 * n;
        put_string(text, save_rom::default_names[n]);
        put_u32(game::options_block::default_names + 4 * n, text);
    }
}

SaveWorld::~SaveWorld() {
    zarn::join_save_thread();
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::si, 0, 0);
    zarn::clear_current_game();
}

std::vector<u8> SaveWorld::device(u32 offset, u32 size) const {
    std::vector<u8> bytes(size);
    zarn::save_read(bytes.data(), offset, size);
    return bytes;
}

void SaveWorld::put_device(u32 offset, const std::vector<u8>& bytes) {
    zarn::save_write(bytes.data(), offset, static_cast<u32>(bytes.size()));
}

void SaveWorld::put_good_device(const std::vector<u8>& image) {
    std::vector<u8> bytes(device_size, 0);
    for (u32 i = 0; i < header_size; i++) {
        bytes[i] = std::array<u8, 4>{0x19, 0x99, 0x09, 0x01}[i % 4];
    }
    std::copy(image.begin(), image.begin() + std::min<std::size_t>(image.size(), device_size - header_size),
              bytes.begin() + header_size);
    put_device(0, bytes);
}

void SaveWorld::start() {
    forget();
    call(func_800F4CA4);
}

u32 SaveWorld::image() const {
    return u32_at(memory::image);
}

std::vector<cartridge::SaveTransfer> SaveWorld::writes() const {
    std::vector<cartridge::SaveTransfer> all;
    for (const cartridge::SaveTransfer& t : cartridge::save_transfers()) {
        if (t.direction != 0) {
            all.push_back(t);
        }
    }
    return all;
}

void SaveWorld::forget() {
    cartridge::forget_save_transfers();
}

std::vector<u8> SaveWorld::saved_file() {
    zarn::join_save_thread();
    return zarn::test::read_bytes(save_path());
}

void SaveWorld::reopen() {
    zarn::join_save_thread();
    zarn::resize_save_buffer(0);
    zarn::init_saving(rdram());
}

std::filesystem::path SaveWorld::save_path() const {
    return dir_ / "saves" / (std::string(game_id) + ".bin");
}

u32 SaveWorld::checksum_at(u32 address, u32 size) const {
    return checksum_of(bytes_at(address, size), 0, size);
}

bool SaveWorld::sealed(u32 at, u32 summed) const {
    const std::vector<u8> stored = image_bytes(at + summed, 4);
    const u32 word = (u32{stored[0]} << 24) | (u32{stored[1]} << 16) | (u32{stored[2]} << 8) | stored[3];
    return word == checksum_at(image() + at, summed);
}

u32 checksum_of(const std::vector<u8>& bytes, u32 from, u32 size) {
    u32 sum = 0;
    for (u32 k = 0; k < size; k++) {
        sum += k + (static_cast<u32>(bytes[from + k]) << (k & 15));
    }
    return sum;
}

void seal_blocks(std::vector<u8>& image) {
    for (u32 k = 0; k < 13; k++) {
        const BlockEntry& e = save_blocks[k];
        const u32 sum = checksum_of(image, e.offset, e.summed);
        for (u32 i = 0; i < 4; i++) {
            image[e.offset + e.summed + i] = static_cast<u8>(sum >> (24 - 8 * i));
        }
    }
}

} // namespace overlay_a_test
