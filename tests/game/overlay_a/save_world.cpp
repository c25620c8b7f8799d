/*
 * Builds a guest machine whose cartridge save memory is backed by a scratch folder, and lets tests
 * read, replace and reload it. The constructor registers the game before saving starts, then
 * places the block table, the serial queue and the ROM data in guest memory. Two copies of the
 * save data are in play: the device bytes in the runtime's save buffer and the image in guest
 * memory, whose address is read again on each use. saved_file() and reopen() join the save thread
 * before they turn to the file.
 */
#include "save_world.hpp"

#include "save_game.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/overlay_a/save/block_defaults.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/overlay_a/save/series_records.hpp"
#include "vetrin/events.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/core/game.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"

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

SaveWorld::SaveWorld() {
    // What a game start registers; this world starts no game.
    save_game::register_sram_game(dir_.path(), game_id, "Overlay A save test");
    zarn::init_saving(rdram());

    put_save_block_table(*this);

    // The serial queue as the controllers' start-up leaves it, with a read in flight.
    vetrin::osCreateMesgQueue(rdram(), pads::si_queue, pads::si_queue_slot, 1);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::si, pads::si_queue, pads::si_message);
    // The queue has a single slot and this message fills it, so the first receive finds one
    // waiting.
    vetrin::message_queue_send(rdram(), pads::si_queue, pads::si_message, false, false);

    give_regular_block();
    put_save_rom();
}

void SaveWorld::put_save_rom() {
    put_save_rom_data(*this, save_rom_at);
}

SaveWorld::~SaveWorld() {
    // Comes first because the thread writes into the folder of dir_, and members are destroyed
    // once this body has ended.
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

// The four header bytes repeat eight times. An image of the full 0x8000 bytes loses its last 32,
// since 0x7FE0 fit behind the header.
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

// The shift follows the position within the block, not within the vector. Bytes 1, 2, 3 give (0 +
// 1) + (1 + 4) + (2 + 12) = 20; the sum wraps at 32 bits.
u32 checksum_of(const std::vector<u8>& bytes, u32 from, u32 size) {
    u32 sum = 0;
    for (u32 k = 0; k < size; k++) {
        sum += k + (static_cast<u32>(bytes[from + k]) << (k & 15));
    }
    return sum;
}

// Each sum goes big-endian right behind the bytes it covers and is not part of them, so sealing
// twice gives the same image. The image must reach 4 bytes past the summed part of each block.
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
