#pragma once

// A cartridge image laid out as the game's own: the header with the internal
// name, the boot megabyte that the game start copies to the entry address, the
// ROM segments the overlay loader copies to their load addresses, and the asset
// archive (offset table and files) the kernel's loader reads. Guest data is
// placed by the guest address it will have once its segment is loaded, so the
// game finds it where it reads it only after its own copies have run.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zarn::test {

// Where the archive lives: its offset table (one word more than there are
// files) and the base its offsets count from.
struct ArchiveLayout {
    std::uint32_t table_rom;
    std::uint32_t base_rom;
    std::uint32_t file_count;
};

class SyntheticCartridge {
public:
    // The boot copy: this ROM range lands at the entry address.
    static constexpr std::uint32_t boot_rom = 0x1000;
    static constexpr std::uint32_t boot_size = 0x100000;

    SyntheticCartridge(std::string internal_name, std::uint32_t entry_vram, std::uint32_t size, ArchiveLayout archive);

    // The guest data of one ROM segment, written by guest address: bytes in
    // guest (big-endian) order at the ROM offset the segment's copy reads them from.
    class Segment {
    public:
        Segment(SyntheticCartridge& cartridge, std::uint32_t rom, std::uint32_t vram, std::uint32_t size)
            : cart_(&cartridge), rom_(rom), vram_(vram), size_(size) {}

        void put_bytes(std::uint32_t vram, std::span<const std::uint8_t> bytes);
        void put_u8(std::uint32_t vram, std::uint8_t value);
        void put_u16(std::uint32_t vram, std::uint16_t value);
        void put_u32(std::uint32_t vram, std::uint32_t value);
        void put_f32(std::uint32_t vram, float value);
        void put_f64(std::uint32_t vram, double value);
        void put_string(std::uint32_t vram, std::string_view text);
        std::uint32_t u32_at(std::uint32_t vram) const;
        std::uint8_t u8_at(std::uint32_t vram) const;

        std::uint32_t rom() const { return rom_; }
        std::uint32_t vram() const { return vram_; }
        std::uint32_t size() const { return size_; }
        bool holds(std::uint32_t vram, std::size_t bytes = 1) const {
            return vram >= vram_ && vram - vram_ + bytes <= size_;
        }

    private:
        std::uint32_t offset(std::uint32_t vram, std::size_t bytes) const;

        SyntheticCartridge* cart_;
        std::uint32_t rom_;
        std::uint32_t vram_;
        std::uint32_t size_;
    };

    // The resident segment: the boot megabyte at the entry address.
    Segment resident() { return Segment(*this, boot_rom, entry_vram_, boot_size); }
    // Any other segment the game copies whole to one address.
    Segment segment(std::uint32_t rom, std::uint32_t vram, std::uint32_t size) {
        return Segment(*this, rom, vram, size);
    }

    // Raw ROM bytes (sound banks, sample data, anything read by ROM address).
    void put_rom(std::uint32_t rom, std::span<const std::uint8_t> bytes);
    std::uint8_t rom_byte(std::uint32_t rom) const { return rom_.at(rom); }

    // An archive file stored as it is, or compressed: the compressed form
    // starts with its unpacked size as a big-endian word. Ids count from 1;
    // files not placed are empty.
    void put_file(std::uint32_t id, std::vector<std::uint8_t> bytes);
    void put_packed_file(std::uint32_t id, std::vector<std::uint8_t> packed);

    // The whole image, with the archive laid out behind its base and its
    // offset table written. Fails the test when the files run into the table
    // or past the cartridge's end.
    const std::vector<std::uint8_t>& image();
    // XXH3-64 of the image as the runtime checks it.
    std::uint64_t digest();

    const std::string& internal_name() const { return name_; }

private:
    struct File {
        std::vector<std::uint8_t> bytes;
        bool packed = false;
    };

    void lay_out_archive();

    std::string name_;
    std::uint32_t entry_vram_;
    ArchiveLayout archive_;
    std::vector<std::uint8_t> rom_;
    std::vector<File> files_;
    bool archive_dirty_ = true;
};

} // namespace zarn::test
