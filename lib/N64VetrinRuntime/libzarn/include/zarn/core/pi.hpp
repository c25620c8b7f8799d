#pragma once

// Cartridge transfers over the peripheral interface: ROM reads (which also tell
// the overlay bookkeeping what code is resident) and the save-memory window.
// A transfer is done at once on the calling guest thread; its completion
// message is then posted to the request's queue.

#include "zarn/guest_context.hpp"

#include <cstddef>
#include <cstdint>

namespace zarn {

// Physical address space of a transfer (the low 29 bits of a device address).
inline constexpr std::uint32_t pi_address_mask = 0x1FFFFFFFu;
inline constexpr std::uint32_t pi_rom_base = 0x10000000u;  // cartridge ROM from here
inline constexpr std::uint32_t pi_sram_base = 0x08000000u; // save memory up to the ROM

// Fields of the guest PI handle record the runtime writes (offsets).
namespace pi_handle {
inline constexpr std::uint32_t type = 0x04;   // u8
inline constexpr std::uint32_t domain = 0x09; // u8
inline constexpr std::uint32_t base = 0x0C;   // u32
} // namespace pi_handle

// Fields of the guest I/O message of a transfer (offsets).
namespace pi_request {
inline constexpr std::uint32_t queue = 0x04;  // u32: completion queue
inline constexpr std::uint32_t ram = 0x08;    // u32: guest RAM address
inline constexpr std::uint32_t device = 0x0C; // u32: device address
inline constexpr std::uint32_t size = 0x10;   // u32: bytes
} // namespace pi_request

inline constexpr std::uint32_t cart_rom_handle = 0x80800000u;
inline constexpr std::uint32_t cart_rom_base = 0xB0000000u;
inline constexpr std::uint32_t drive_rom_handle = 0x8080005Cu;
inline constexpr std::uint32_t drive_rom_base = 0xA6000000u;

// Direction 0 reads from the device into guest RAM; any other value writes.
void do_dma(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t ram_address, std::uint32_t physical_address,
            std::uint32_t size, std::uint32_t direction);

// Copies ROM bytes to guest RAM in guest byte order. A read outside the image is
// refused with a log line and copies nothing; true when it copied.
bool read_rom(std::uint8_t* rdram, std::uint32_t ram_address, std::uint32_t physical_address, std::size_t size);

} // namespace zarn

// Entries of the game's function table (and the drive handle routine the boot
// thread calls by name).
void start_pi_dma_ctx(std::uint8_t* rdram, guest_context* ctx);
void init_cart_rom_ctx(std::uint8_t* rdram, guest_context* ctx);
void init_drive_rom_ctx(std::uint8_t* rdram, guest_context* ctx);
