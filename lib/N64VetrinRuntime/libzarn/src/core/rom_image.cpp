/*
 * Keeps the current ROM image in one vector that the setters swap and get_rom_image exposes as
 * pointer and length. set_rom_image frees the previous buffer, so pointers taken from it must not
 * be used afterwards.
 */
#include "zarn/core/rom_image.hpp"

namespace zarn {

namespace {

std::vector<std::uint8_t>& rom_image() {
    static std::vector<std::uint8_t> image;
    return image;
}

} // namespace

void set_rom_image(std::vector<std::uint8_t> image) {
    // Swapping releases the previous image when the argument goes.
    rom_image().swap(image);
}

std::vector<std::uint8_t> exchange_rom_image(std::vector<std::uint8_t> image) {
    rom_image().swap(image);
    return image;
}

std::pair<const std::uint8_t*, std::size_t> get_rom_image() {
    const std::vector<std::uint8_t>& image = rom_image();
    if (image.empty()) {
        return {nullptr, 0};
    }
    return {image.data(), image.size()};
}

} // namespace zarn
