/*
 * Carries out guest transfers between RAM and the cartridge's ROM or save memory. start_pi_dma_ctx
 * gathers the request from guest structures, and do_dma picks the target by address: ROM from
 * pi_rom_base up, save memory from pi_sram_base up to there, and a warning for anything lower. ROM
 * reads also try to map an overlay at the address they loaded to. The copy is done within the
 * call, and the completion message is queued after it.
 */
#include "zarn/trace.hpp"
#include "zarn/core/pi.hpp"

#include "vetrin/error.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/errors.hpp"
#include "zarn/guest.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/save.hpp"

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace zarn {

namespace {

// The error exit names this file as the runtime's sources call it.
constexpr const char* source_name = "lib/N64VetrinRuntime/libzarn/src/pi";

// Where overlays load and where mode overlay B's segment lies in ROM; DMAs
// there that register nothing are worth a trace line.
constexpr std::uint32_t overlay_a_load = 0x800E1B90u;
constexpr std::uint32_t sub_overlay_load = 0x8011C900u;
constexpr std::uint32_t overlay_b_rom = 0xD2720u;
// Inclusive, unlike traced_rom_end, which read_rom treats as the first offset past the range.
constexpr std::uint32_t overlay_b_rom_last = 0x13D1CFu;
constexpr std::uint32_t traced_rom_end = 0x144AA0u;

constexpr int logged_rom_reads = 30;
// Numbers the reads across threads; calls 0 to 29 are logged, later ones only when out of range.
// Nothing else is ordered by it, so relaxed access is enough.
std::atomic<int> rom_read_calls{0};

void require_sram() {
    if (!sram_allowed()) {
        show_error_message("Attempted to use SRAM saving with other save type");
        vetrin::error_exit(source_name, __LINE__, "do_dma", 1);
    }
}

// The bytes of a save-memory transfer that lie inside the save buffer; nothing
// beyond its end is read or written.
std::uint32_t save_span(const char* what, std::uint32_t offset, std::uint32_t size) {
    const std::uint64_t length = save_buffer_size();
    // Added in 64 bits, so an offset near the top of the 32-bit range cannot wrap and pass.
    if (std::uint64_t{offset} + size <= length) {
        return size;
    }
    // With a save buffer of 0x8000 bytes, offset 0x7FF0 and size 0x20 give 0x10 bytes; an offset
    // of 0x8000 or more gives 0.
    const std::uint32_t inside = offset < length ? static_cast<std::uint32_t>(length - offset) : 0u;
    std::fprintf(stderr,
                 "[WARN] PI DMA %s save memory past its end: offset 0x%X size 0x%X save size 0x%llX, "
                 "%u bytes moved\n",
                 what, offset, size, static_cast<unsigned long long>(length), inside);
    return inside;
}

void read_save(std::uint8_t* rdram, std::uint32_t ram_address, std::uint32_t offset, std::uint32_t size) {
    const std::uint32_t count = save_span("read from", offset, size);
    if (count == 0) {
        return;
    }
    // Save bytes pass through a host buffer on their way to guest memory. When save_span cuts the
    // count, the rest of the guest's destination keeps its old contents.
    std::vector<std::uint8_t> bytes(count);
    save_read(bytes.data(), offset, count);
    guest::copy_to_guest(rdram, ram_address, bytes.data(), count);
}

void write_save(std::uint8_t* rdram, std::uint32_t ram_address, std::uint32_t offset, std::uint32_t size) {
    const std::uint32_t count = save_span("write to", offset, size);
    if (count != 0) {
        save_write_from_guest(rdram, ram_address, offset, count);
    }
}

void read_rom_and_map(std::uint8_t* rdram, std::uint32_t ram_address, std::uint32_t physical_address,
                      std::uint32_t size) {
    const bool trace = zarn::trace_enabled();
    // The bytes are copied before load_overlay_section is told of them.
    read_rom(rdram, ram_address, physical_address, size);
    const std::uint32_t rom = physical_address - pi_rom_base;
    // A mapped overlay is logged on every load, an unmatched transfer only with tracing on and
    // only for the addresses listed above.
    if (load_overlay_section(rom, ram_address)) {
        std::fprintf(stderr, "[qzv][ovl] map overlay rom=0x%06X -> 0x%08X\n", rom, ram_address);
    } else if (trace && (ram_address == overlay_a_load || ram_address == sub_overlay_load ||
                         (rom >= overlay_b_rom && rom <= overlay_b_rom_last))) {
        std::fprintf(stderr, "[qzvx][ovl?] unmatched DMA rom=0x%06X -> 0x%08X\n", rom, ram_address);
    }
}

} // namespace

void do_dma(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t ram_address, std::uint32_t physical_address,
            std::uint32_t size, std::uint32_t direction) {
    // Wraps for addresses below pi_sram_base, but is used only in branches that have ruled those
    // out.
    const std::uint32_t save_offset = physical_address - pi_sram_base;
    if (direction == 0) {
        // ROM has to be tested first, as its addresses would pass the save memory test too.
        if (physical_address >= pi_rom_base) {
            read_rom_and_map(rdram, ram_address, physical_address, size);
        } else if (physical_address >= pi_sram_base) {
            require_sram();
            read_save(rdram, ram_address, save_offset, size);
        } else {
            std::fprintf(stderr, "[WARN] PI DMA read from unknown region, phys address 0x%08X\n", physical_address);
        }
    } else {
        if (physical_address >= pi_rom_base) {
            // Leaves before the completion message, so the queue receives nothing for this
            // transfer.
            throw std::runtime_error("ROM DMA write unimplemented");
        }
        if (physical_address >= pi_sram_base) {
            require_sram();
            write_save(rdram, ram_address, save_offset, size);
        } else {
            std::fprintf(stderr, "[WARN] PI DMA write to unknown region, phys address 0x%08X\n", physical_address);
        }
    }
    // Even a refused transfer completes, so the thread waiting for it wakes.
    if (queue != 0) {
        // A queue of 0 means that no message is wanted.
        vetrin::enqueue_external_message(queue, 0, false, true);
    }
}

// Copies all of the requested bytes or none: unlike a save transfer, a read that passes the end of
// the ROM is not shortened.
bool read_rom(std::uint8_t* rdram, std::uint32_t ram_address, std::uint32_t physical_address, std::size_t size) {
    const bool trace = zarn::trace_enabled();
    const auto [rom, rom_size] = get_rom_image();
    const std::size_t offset = static_cast<std::uint32_t>(physical_address - pi_rom_base);
    // The size is compared first so that the subtraction cannot wrap. For a ROM of 0x1000 bytes
    // and a size of 0x20, offset 0xFE0 is the last one accepted.
    const bool out_of_range = physical_address < pi_rom_base || size > rom_size || offset > rom_size - size;

    const int call = rom_read_calls.fetch_add(1, std::memory_order_relaxed);
    if (call < logged_rom_reads || out_of_range) {
        std::fprintf(stderr,
                     "[qzv][rom_read#%d] rdram=%p dest=%p ram=0x%llX phys=0x%08X off=0x%zX nbytes=0x%zX "
                     "rom.size=0x%zX rom_base=0x%X%s\n",
                     call, static_cast<void*>(rdram), static_cast<void*>(guest::word_ptr(rdram, ram_address)),
                     static_cast<unsigned long long>(ram_address), physical_address, offset, size, rom_size,
                     pi_rom_base, out_of_range ? "  <<< OUT OF RANGE" : "");
    }
    if (out_of_range) {
        std::fprintf(stderr, "[qzv][rom_read] refusing out-of-range read\n");
        std::fflush(stderr);
        return false;
    }
    if (trace && ((offset >= overlay_b_rom && offset < traced_rom_end) || ram_address == overlay_a_load)) {
        std::fprintf(stderr, "[qzvx][ovl?] rom_read rom=0x%zX -> ram=0x%08X len=0x%zX\n", offset, ram_address, size);
    }
    guest::copy_to_guest(rdram, ram_address, rom + offset, size);
    return true;
}

} // namespace zarn

// Being weak, this gives way at link time to a strong definition of the same name, as do the two
// handle functions below.
[[gnu::weak]] void start_pi_dma_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::uint32_t handle = guest::reg_u32(ctx, guest::a0);
    const std::uint32_t request = guest::reg_u32(ctx, guest::a1);
    const std::uint32_t direction = guest::reg_u32(ctx, guest::a2);
    const std::uint32_t device = guest::read_u32(rdram, request + zarn::pi_request::device);
    const std::uint32_t base = guest::read_u32(rdram, handle + zarn::pi_handle::base);
    // The handle's base and the request's device address are joined by OR, which equals a sum only
    // while they share no set bits: 0x10000000 and 0x2000 give 0x10002000 before the mask.
    const std::uint32_t physical = (device | base) & zarn::pi_address_mask;
    zarn::do_dma(rdram, guest::read_u32(rdram, request + zarn::pi_request::queue),
                 guest::read_u32(rdram, request + zarn::pi_request::ram), physical,
                 guest::read_u32(rdram, request + zarn::pi_request::size), direction);
    // The guest gets 0 even for a refused transfer; the refusal shows only in the log.
    guest::set_reg(ctx, guest::v0, 0);
}

namespace {

// Fills in the base that start_pi_dma_ctx later reads back through the handle, so a handle must be
// set up here before a transfer relies on it.
void write_pi_handle(std::uint8_t* rdram, std::uint32_t handle, std::uint8_t type, std::uint32_t base) {
    guest::write_u8(rdram, handle + zarn::pi_handle::type, type);
    guest::write_u8(rdram, handle + zarn::pi_handle::domain, 0);
    guest::write_u32(rdram, handle + zarn::pi_handle::base, base);
}

} // namespace

[[gnu::weak]] void init_cart_rom_ctx(std::uint8_t* rdram, guest_context* ctx) {
    write_pi_handle(rdram, zarn::cart_rom_handle, 0, zarn::cart_rom_base);
    // The handle lies at a fixed guest address, so repeated calls rewrite it and return the same
    // value.
    guest::set_reg(ctx, guest::v0, zarn::cart_rom_handle);
}

[[gnu::weak]] void init_drive_rom_ctx(std::uint8_t* rdram, guest_context* ctx) {
    // Differs from the cartridge handle in its address, its base and its type, 1 instead of 0.
    write_pi_handle(rdram, zarn::drive_rom_handle, 1, zarn::drive_rom_base);
    guest::set_reg(ctx, guest::v0, zarn::drive_rom_handle);
}
