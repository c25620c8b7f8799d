#include "fake_rom.hpp"

#include "zarn/core/rom_image.hpp"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace fake_rom {

namespace {

// Every read the kernel makes stays inside it.
constexpr std::size_t cartridge_size = 32u << 20;

struct Rom {
    std::mutex mutex;
    std::uint8_t* bytes = nullptr;
    std::vector<std::pair<std::uint32_t, std::size_t>> placed;
};

Rom& rom() {
    static Rom r;
    return r;
}

// The blank cartridge becomes the runtime's ROM image once; its bytes stay where
// they are for as long as nothing else replaces the image, and the pieces are
// written straight into them. The lock is held.
std::uint8_t* image(Rom& r) {
    const auto [bytes, size] = zarn::get_rom_image();
    if (r.bytes == nullptr || bytes != r.bytes || size != cartridge_size) {
        zarn::set_rom_image(std::vector<std::uint8_t>(cartridge_size, 0));
        r.bytes = const_cast<std::uint8_t*>(zarn::get_rom_image().first);
        r.placed.clear();
    }
    return r.bytes;
}

} // namespace

void clear() {
    Rom& r = rom();
    std::lock_guard lock(r.mutex);
    std::uint8_t* bytes = image(r);
    for (const auto& [address, size] : r.placed) {
        std::memset(bytes + address, 0, size);
    }
    r.placed.clear();
}

void put(std::uint32_t address, std::vector<std::uint8_t> bytes) {
    Rom& r = rom();
    std::lock_guard lock(r.mutex);
    const std::size_t size = address < cartridge_size ? std::min(bytes.size(), cartridge_size - address) : 0;
    std::memcpy(image(r) + address, bytes.data(), size);
    r.placed.emplace_back(address, size);
}

std::uint8_t byte_at(std::uint32_t address) {
    Rom& r = rom();
    std::lock_guard lock(r.mutex);
    return address < cartridge_size ? image(r)[address] : 0;
}

} // namespace fake_rom
