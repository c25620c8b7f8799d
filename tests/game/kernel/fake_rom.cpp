#include "fake_rom.hpp"

#include <map>
#include <mutex>

namespace fake_rom {

namespace {

struct Rom {
    std::mutex mutex;
    std::map<std::uint32_t, std::vector<std::uint8_t>> pieces;
};

Rom& rom() {
    static Rom r;
    return r;
}

} // namespace

void clear() {
    std::lock_guard lock(rom().mutex);
    rom().pieces.clear();
}

void put(std::uint32_t address, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(rom().mutex);
    rom().pieces[address] = std::move(bytes);
}

std::uint8_t byte_at(std::uint32_t address) {
    std::lock_guard lock(rom().mutex);
    const auto& pieces = rom().pieces;
    auto it = pieces.upper_bound(address);
    if (it == pieces.begin()) {
        return 0;
    }
    --it;
    const std::uint32_t offset = address - it->first;
    return offset < it->second.size() ? it->second[offset] : 0;
}

} // namespace fake_rom
