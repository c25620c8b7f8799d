#include "save_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/overlay_a/save_memory.hpp"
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
namespace pads = game::controllers;

namespace {

constexpr const char* game_id = "test.overlay_a.save";

// Overlay A code the character loaders reach through the lookup that is not
// written yet: the colour packer of the loaded records.
constexpr u32 character_packers[] = {0x800F6144};

void answer_zero(u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 0);
}

std::vector<int>& calls() {
    static std::vector<int> c;
    return c;
}

void fill_block(u8* rdram, u32 block) {
    const u32 image = guest::read_u32(rdram, memory::image);
    const BlockEntry& e = save_blocks[block];
    for (u32 i = 0; i < e.summed; i++) {
        guest::write_u8(rdram, image + e.offset + i, default_fill(block));
    }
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

u8 default_fill(u32 block) {
    return static_cast<u8>(0x41 + 7 * block);
}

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
    for (u32 vram : character_packers) {
        stand_in(vram, answer_zero);
    }
    calls().clear();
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

std::vector<int> SaveWorld::default_calls() const {
    return calls();
}

void SaveWorld::forget() {
    cartridge::forget_save_transfers();
    calls().clear();
}

std::vector<u8> SaveWorld::saved_file() {
    zarn::join_save_thread();
    return zarn::test::read_bytes(save_path());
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

// ---- Stand-ins for the block defaults and the block-0 repair ----

void func_800EF528(std::uint8_t* rdram, guest_context* ctx) {
    const std::uint32_t block = guest::reg_u32(ctx, guest::a0);
    overlay_a_test::calls().push_back(static_cast<int>(block));
    if (block < 13) {
        overlay_a_test::fill_block(rdram, block);
    }
}

void func_800EF1E8(std::uint8_t* rdram, guest_context*) {
    overlay_a_test::calls().push_back(overlay_a_test::repair_call);
    overlay_a_test::fill_block(rdram, 0);
}
