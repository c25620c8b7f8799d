// A compressed archive file (its unpacked size, big-endian, then the LZSS
// stream) unpacked by the game's decoder: the output matches a plain decoder of
// the format, and not one byte is written outside the size.
#include "fuzz_seeds.hpp"

#include "game/functions.hpp"
#include "guest_machine.hpp"
#include "lzss_reference.hpp"
#include "zarn/guest.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t source_at = 0x80200000u;
constexpr std::uint32_t dest_at = 0x80300000u;
constexpr std::uint32_t guard = 64;
constexpr std::uint8_t guard_byte = 0xA5;
// Larger sizes only take longer: the work is the same per byte.
constexpr std::uint32_t size_limit = 0x8000;

zarn::fuzz::Seeds seeds() {
    return {
        // "abcabcabc": three literals, then a match of 6 at the literals' window position.
        std::string("\x00\x00\x00\x09\x07"
                    "abc"
                    "\xEE\xF3",
                    10),
        // Eight literals, then a match that reads the zero window before them.
        std::string("\x00\x00\x00\x0C\xFF"
                    "01234567"
                    "\x00\x01",
                    15),
        // A match running past the size.
        std::string("\x00\x00\x00\x05\x01x\xEE\xFF", 8),
        std::string("\x00\x00\x00\x00", 4),
        std::string("\x00\x00\x10\x00", 4),
    };
}

zarn::test::GuestMachine& machine() {
    static zarn::test::GuestMachine guest;
    return guest;
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    std::vector<std::uint8_t> stream(data, data + size);
    std::uint32_t unpacked = (std::uint32_t{stream[0]} << 24) | (std::uint32_t{stream[1]} << 16) |
                             (std::uint32_t{stream[2]} << 8) | stream[3];
    unpacked = std::min(unpacked, size_limit);
    for (int b = 0; b < 4; b++) {
        stream[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(unpacked >> (24 - 8 * b));
    }
    zarn::test::GuestMachine& guest = machine();
    // The stream, then zeros for a decoder that reads past its end.
    std::vector<std::uint8_t> placed = stream;
    placed.resize(stream.size() + 3 * size_limit, 0);
    guest.put_bytes(source_at, placed);
    std::vector<std::uint8_t> before(unpacked + 2 * guard, guard_byte);
    guest.put_bytes(dest_at - guard, before);

    guest.reset_context();
    guest.set_reg(guest::a0, source_at);
    guest.set_reg(guest::a1, dest_at);
    func_80004000(guest.rdram(), guest.ctx());

    const std::vector<std::uint8_t> after = guest.bytes_at(dest_at - guard, unpacked + 2 * guard);
    for (std::uint32_t i = 0; i < guard; i++) {
        if (after[i] != guard_byte || after[guard + unpacked + i] != guard_byte) {
            std::abort();
        }
    }
    std::vector<std::uint8_t> expected(unpacked);
    zarn::test::lzss_plain_decode(stream.data(), stream.size(), expected.data(), unpacked);
    if (!std::equal(expected.begin(), expected.end(), after.begin() + guard)) {
        std::abort();
    }
    return 0;
}
