// A serial command block as the game writes it, run through the controller
// emulation with a Controller Pak image attached and then read back: every
// frame (status, reads, pak reads and writes, their CRCs) stays inside the
// block and the pak image, whatever the lengths and commands say.
#include "fuzz_files.hpp"
#include "fuzz_seeds.hpp"

#include "guest_machine.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/save.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

constexpr std::uint32_t block_address = 0x80090250u;

std::string block(std::initializer_list<std::uint8_t> frames) {
    std::string bytes(zarn::pif_block_size, '\0');
    std::size_t at = 0;
    for (std::uint8_t b : frames) {
        bytes[at++] = static_cast<char>(b);
    }
    bytes[63] = 1;
    return bytes;
}

zarn::fuzz::Seeds seeds() {
    return {
        // Status of channel 0, then the end mark.
        block({0xFF, 0x01, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFE}),
        // A controller read on channel 0.
        block({0x01, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}),
        // A pak read of address 0x8001 (the CRC bits included), 33 reply bytes.
        block({0x03, 0x21, 0x02, 0x80, 0x01, 0xFE}),
        // A pak write of 32 bytes to 0x0400.
        block({0x23, 0x01, 0x03, 0x04, 0x00, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
               15,   16,   17,   18,   19,   20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 0xFE}),
        // Channels skipped, then an oversized length.
        block({0x00, 0x00, 0x00, 0x3F, 0x3F, 0x02}),
    };
}

zarn::test::GuestMachine& machine() {
    static zarn::test::GuestMachine guest;
    return guest;
}

// Pak writes go to a folder of this process's own.
const bool prepared = [] {
    const std::filesystem::path folder = zarn::fuzz::scratch_folder("pif-fuzz");
    std::filesystem::create_directories(folder / "saves");
    zarn::set_data_folder(folder);
    zarn::set_save_file_path("", "fuzz");
    zarn::pak_image_enabled.store(true);
    return true;
}();

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)prepared;
    zarn::test::GuestMachine& guest = machine();
    std::uint8_t* rdram = guest.rdram();
    for (std::size_t i = 0; i < zarn::pif_block_size; i++) {
        guest::write_u8(rdram, block_address + static_cast<std::uint32_t>(i), i < size ? data[i] : 0);
    }
    for (std::uint32_t direction : {1u, 0u}) {
        guest.reset_context();
        guest.set_reg(guest::a0, direction);
        guest.set_reg(guest::a1, block_address);
        zarn::pif_ram_access(rdram, guest.ctx());
    }
    return 0;
}
