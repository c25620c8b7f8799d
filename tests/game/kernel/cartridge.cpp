/*
 * Records the DMA transfers the game starts and lets the runtime carry them out. Calls to the
 * runtime's entry arrive at the wrapper, which reads the request from guest memory, files it as a
 * save-memory or ROM transfer, runs the real entry and delivers the completion. A test calls
 * insert before the game code runs, then compares the recorded lists. The lists live in one shared
 * state for the whole process, so insert also clears what an earlier test left.
 */
#include "cartridge.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pi.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace cartridge {

namespace {

// The mutex guards both lists, since transfers may be started from guest threads while the test
// runs on its own.
struct State {
    std::mutex mutex;
    std::vector<Transfer> transfers;
    std::vector<SaveTransfer> save_transfers;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void insert(zarn::test::GuestMachine& machine) {
    fake_rom::clear();
    {
        std::lock_guard lock(state().mutex);
        state().transfers.clear();
        state().save_transfers.clear();
    }
    // The wrapper reads the base out of the handle on each transfer, and the game finds the handle
    // through the pointer stored next, so both must be in place first.
    machine.put_u32(zarn::cart_rom_handle + zarn::pi_handle::base, zarn::cart_rom_base);
    machine.put_u32(game::rom_dma::cart_handle, zarn::cart_rom_handle);
}

// The reference is returned without holding the lock, so read it once the guest has stopped
// starting transfers.
const std::vector<Transfer>& transfers() {
    return state().transfers;
}

const std::vector<SaveTransfer>& save_transfers() {
    return state().save_transfers;
}

void forget_save_transfers() {
    std::lock_guard lock(state().mutex);
    state().save_transfers.clear();
}

std::vector<Transfer> copies() {
    std::vector<Transfer> joined;
    for (const Transfer& t : transfers()) {
        if (!joined.empty()) {
            Transfer& last = joined.back();
            // A copy goes on only after a full piece. With pieces of size P, a copy of 2P + 8
            // arrives as P, P and 8 and is joined into one. The 8 then ends it: a later transfer
            // is kept separate even where its addresses follow on.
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

// ---- The runtime's DMA entry, watched ----
//
// The link wraps the runtime's entry: every transfer the game starts is
// recorded, then served by the real entry from the fake ROM, and its completion
// delivered into the request's queue at once, as the guest thread's next queue
// operation would.

using namespace guest;

extern "C" {

void __real__Z16start_pi_dma_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z16start_pi_dma_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    namespace pi = game::pi_io_request;
    const u32 request = reg_u32(ctx, a1);
    const u32 direction = reg_u32(ctx, a2);
    const u32 base = read_u32(rdram, reg_u32(ctx, a0) + zarn::pi_handle::base);
    // The request holds an address that is combined with the handle's base; masking leaves the
    // physical address that decides between save memory and ROM.
    const u32 physical = (read_u32(rdram, request + pi::device) | base) & zarn::pi_address_mask;
    const u32 queue = read_u32(rdram, request + pi::reply_queue);
    // A full reply queue means an earlier completion has not been received yet. A request without
    // a queue skips the check.
    if (queue != 0 && read_s32(rdram, queue + vetrin::guest_mesg_queue::valid_count) >=
                          read_s32(rdram, queue + vetrin::guest_mesg_queue::message_count)) {
        ADD_FAILURE() << "a transfer was started before the last one was waited for";
    }
    if (physical >= zarn::pi_sram_base && physical < zarn::pi_rom_base) {
        // The save memory is the runtime's own.
        std::lock_guard lock(cartridge::state().mutex);
        cartridge::state().save_transfers.push_back(
            {direction, physical - zarn::pi_sram_base, read_u32(rdram, request + pi::memory),
             read_u32(rdram, request + pi::length), read_u8(rdram, game::controllers::suspended) != 0});
    } else {
        EXPECT_EQ(direction, 0u) << "only reads";
        std::lock_guard lock(cartridge::state().mutex);
        cartridge::state().transfers.push_back({physical - zarn::pi_rom_base, read_u32(rdram, request + pi::memory),
                                                read_u32(rdram, request + pi::length)});
    }
    __real__Z16start_pi_dma_ctxPhP13guest_context(rdram, ctx);
    // Runs after the lock above is released, and only once the real entry has served the transfer,
    // so the game finds its completion waiting.
    vetrin::handle_external_messages(rdram);
}

} // extern "C"
