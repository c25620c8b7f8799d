#include "cartridge.hpp"

#include "game/functions.hpp"
#include "game/kernel/rom_dma.hpp"
#include "game/pi_io_request.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/threads.hpp"
#include "zarn/guest.hpp"
#include "zarn/overlays.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace cartridge {

namespace {

constexpr u32 handle = 0x80800000u;
constexpr u32 handle_base = 0x0C;
constexpr u32 rom_base = 0xB0000000u;
constexpr u32 address_mask = 0x1FFFFFFFu;
constexpr u32 physical_rom = 0x10000000u;

struct State {
    std::mutex mutex;
    std::map<u32, std::vector<u8>> rom;
    std::vector<Transfer> transfers;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void insert(zarn::test::GuestMachine& machine) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.rom.clear();
    s.transfers.clear();
    machine.put_u32(handle + handle_base, rom_base);
    machine.put_u32(game::rom_dma::cart_handle, handle);
}

void put(u32 rom, std::vector<u8> bytes) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.rom[rom] = std::move(bytes);
}

u8 byte_at(u32 rom) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.rom.upper_bound(rom);
    if (it == s.rom.begin()) {
        return 0;
    }
    --it;
    const u32 offset = rom - it->first;
    return offset < it->second.size() ? it->second[offset] : 0;
}

const std::vector<Transfer>& transfers() {
    return state().transfers;
}

std::vector<Transfer> copies() {
    std::vector<Transfer> joined;
    for (const Transfer& t : transfers()) {
        if (!joined.empty()) {
            Transfer& last = joined.back();
            const bool full = last.size % game::rom_dma::piece_size == 0;
            if (full && t.rom == last.rom + last.size && t.ram == last.ram + last.size) {
                last.size += t.size;
                continue;
            }
        }
        joined.push_back(t);
    }
    return joined;
}

} // namespace cartridge

// ---- Stand-ins for the runtime entries a ROM copy makes ----

using namespace guest;
namespace pi = game::pi_io_request;

// A read goes at once, tells the overlay bookkeeping what landed where, and
// posts its completion from outside, as the runtime's DMA does.
void start_pi_dma_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const u32 request = reg_u32(ctx, a1);
    EXPECT_EQ(reg_u32(ctx, a2), 0u) << "only reads";
    const u32 base = read_u32(rdram, reg_u32(ctx, a0) + cartridge::handle_base);
    const u32 rom = ((read_u32(rdram, request + pi::device) | base) & cartridge::address_mask) - cartridge::physical_rom;
    const u32 ram = read_u32(rdram, request + pi::memory);
    const u32 size = read_u32(rdram, request + pi::length);
    for (u32 i = 0; i < size; i++) {
        write_u8(rdram, ram + i, cartridge::byte_at(rom + i));
    }
    {
        cartridge::State& s = cartridge::state();
        std::lock_guard lock(s.mutex);
        s.transfers.push_back({rom, ram, size});
    }
    zarn::load_overlay_section(rom, ram);
    vetrin::enqueue_external_message(read_u32(rdram, request + pi::reply_queue), 0, false, true);
    set_reg(ctx, v0, 0);
}

// Test code on no guest thread can never be woken, so a receive there that
// would block fails the test instead of hanging it.
void receive_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    if (vetrin::get_current_thread() == 0) {
        vetrin::handle_external_messages(rdram);
        const bool empty = read_s32(rdram, queue + vetrin::guest_mesg_queue::valid_count) == 0;
        if (empty && reg_s32(ctx, a2) == vetrin::mesg_block) {
            ADD_FAILURE() << "blocking receive on an empty queue 0x" << std::hex << queue;
            set_reg(ctx, v0, 0xFFFFFFFFu);
            return;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(vetrin::receive_message(rdram, queue, reg_u32(ctx, a1), reg_s32(ctx, a2))));
}
