#pragma once

// Overlay A's guest machine with the cartridge save memory of the runtime: a
// scratch data folder whose "saves/<game id>.bin" the save thread writes, the
// save block table of the overlay's data, the serial queue the controller-access
// guard waits on, and the overlay's ROM data the block defaults and the
// record packers read.

#include "cartridge.hpp"
#include "overlay_a_world.hpp"
#include "save_rom_data.hpp"
#include "scratch_files.hpp"

#include <filesystem>
#include <vector>

namespace overlay_a_test {

// The block checksum of size bytes from `from`, computed here; and an image
// with the checksums of its 13 blocks stored behind them.
u32 checksum_of(const std::vector<u8>& bytes, u32 from, u32 size);
void seal_blocks(std::vector<u8>& image);

inline constexpr u32 save_image_size = 0x8000;
inline constexpr u32 device_size = 0x8000;
inline constexpr u32 header_size = 32;
// The device bytes behind the header that hold the save image.
inline constexpr u32 image_backed = device_size - header_size;
// The overlay's option records of the setup entries.
inline constexpr u32 entry_options = 0x8009D9D0;

class SaveWorld : public OverlayAWorld {
public:
    SaveWorld();
    ~SaveWorld();

    // Device bytes as the runtime's save data holds them.
    std::vector<u8> device(u32 offset, u32 size) const;
    std::vector<u8> device() const { return device(0, device_size); }
    void put_device(u32 offset, const std::vector<u8>& bytes);
    // The header, then the image bytes given, then zeros.
    void put_good_device(const std::vector<u8>& image);

    // Puts the overlay's ROM data of the save code (the constructor does).
    void put_save_rom();

    // The overlay's save-memory start-up, with the record of transfers
    // cleared first.
    void start();
    u32 image() const;
    std::vector<u8> image_bytes(u32 offset, u32 size) const { return bytes_at(image() + offset, size); }

    // The save-memory writes since the last start() or forget().
    std::vector<cartridge::SaveTransfer> writes() const;
    void forget();

    // Stops the save thread (writes made so far are saved) and reads the file.
    std::vector<u8> saved_file();
    // The save data as a new game start finds it: the buffer emptied and the
    // file read again.
    void reopen();
    std::filesystem::path save_path() const;

    // The block checksum of size bytes from a guest address, computed here.
    u32 checksum_at(u32 address, u32 size) const;
    // Whether the big-endian checksum behind summed bytes from image offset at matches them.
    bool sealed(u32 at, u32 summed) const;
    bool block_sealed(u32 block) const { return sealed(save_blocks[block].offset, save_blocks[block].summed); }

private:
    zarn::test::ScratchDir dir_;
};

} // namespace overlay_a_test
