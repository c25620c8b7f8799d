#pragma once

// Overlay A's guest machine with the cartridge save memory of the runtime: a
// scratch data folder whose "saves/<game id>.bin" the save thread writes, the
// save block table of the overlay's data, the serial queue the controller-access
// guard waits on, and stand-ins for the block defaults and the record repair
// until they are written.

#include "cartridge.hpp"
#include "overlay_a_world.hpp"
#include "scratch_files.hpp"

#include <filesystem>
#include <vector>

namespace overlay_a_test {

// The block table the fixture gives the overlay: image offset, transfer length
// and summed length of entries 0 to 15 (14 is unused).
struct BlockEntry {
    u32 offset;
    u32 transfer;
    u32 summed;
};
extern const BlockEntry save_blocks[16];

// What the stand-ins for the block defaults and the block-0 repair write: each
// block's summed bytes filled with its own value.
u8 default_fill(u32 block);
inline constexpr int repair_call = -1; // the block-0 repair in default_calls()

// The block checksum of size bytes from `from`, computed here; and an image
// with the checksums of its 13 blocks stored behind them.
u32 checksum_of(const std::vector<u8>& bytes, u32 from, u32 size);
void seal_blocks(std::vector<u8>& image);

inline constexpr u32 save_image_size = 0x8000;
inline constexpr u32 device_size = 0x8000;
inline constexpr u32 header_size = 32;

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

    // The overlay's save-memory start-up, with the record of transfers and
    // stand-in calls cleared first.
    void start();
    u32 image() const;
    std::vector<u8> image_bytes(u32 offset, u32 size) const { return bytes_at(image() + offset, size); }

    // The save-memory writes since the last start() or forget().
    std::vector<cartridge::SaveTransfer> writes() const;
    std::vector<int> default_calls() const;
    void forget();

    // Stops the save thread (writes made so far are saved) and reads the file.
    std::vector<u8> saved_file();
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
