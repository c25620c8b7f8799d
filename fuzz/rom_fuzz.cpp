// A ROM file from the user in any byte order: padded and put in big-endian
// order. A known order ends with the big-endian start, and normalising that
// again changes nothing; an unknown one is left as it was, padded.
#include "fuzz_seeds.hpp"

#include "zarn/core/rom.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

zarn::fuzz::Seeds seeds() {
    return {
        std::string("\x80\x37\x12\x40\x00\x00\x00\x0F\x80\x00\x04\x00", 12),
        std::string("\x37\x80\x40\x12\x00\x00\x0F\x00\x00\x80\x00\x04", 12),
        std::string("\x40\x12\x37\x80\x0F\x00\x00\x00\x00\x04\x00\x80", 12),
        std::string("\x80\x37\x12", 3),
        "not a rom",
        "",
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> image(data, data + size);
    const bool known = zarn::normalize_rom(image);
    if (image.size() != ((size + 3) & ~std::size_t{3})) {
        std::abort();
    }
    if (!known) {
        if (!std::equal(data, data + size, image.begin())) {
            std::abort();
        }
        return 0;
    }
    if (zarn::rom_byte_order(image) != zarn::RomByteOrder::BigEndian) {
        std::abort();
    }
    const std::vector<std::uint8_t> once = image;
    if (!zarn::normalize_rom(image) || image != once) {
        std::abort();
    }
    return 0;
}
