/*
 * Builds a patch in one growing byte buffer: the constructor writes the header, each action call
 * appends its bytes, and a finish call returns a copy with the footer added. Actions are not
 * compared with the declared sizes, so a caller can also write patches that do not add up.
 */
#pragma once

// BPS patches for tests and fuzz seeds, written action by action, with the
// checksums of the footer computed bit by bit (the CRC-32 of zip and PNG).

#include <cstdint>
#include <string>
#include <vector>

namespace zarn::test {

// Covers the first length bytes, which must not exceed the vector's size.
inline std::uint32_t crc32_bitwise(const std::vector<std::uint8_t>& bytes, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++) {
            // The subtraction turns the lowest bit into a mask of all ones or all zeros, so the
            // polynomial is applied only when that bit was set.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

class BpsWriter {
public:
    BpsWriter(std::uint64_t source_size, std::uint64_t target_size, const std::string& metadata = "") {
        bytes = {'B', 'P', 'S', '1'};
        number(source_size);
        number(target_size);
        number(metadata.size());
        bytes.insert(bytes.end(), metadata.begin(), metadata.end());
    }

    // The format's variable-length number.
    void number(std::uint64_t value) {
        while (true) {
            const std::uint8_t low = value & 0x7F;
            value >>= 7;
            if (value == 0) {
                bytes.push_back(0x80 | low);
                return;
            }
            bytes.push_back(low);
            // Taking one off gives every value a single encoding: 127 is FF, and 128 is 00 80.
            value--;
        }
    }
    void signed_number(std::int64_t value) {
        const std::uint64_t magnitude =
            value < 0 ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
        // The sign sits in the lowest bit: 3 becomes 6 and -3 becomes 7.
        number((magnitude << 1) | (value < 0 ? 1u : 0u));
    }
    // Length is stored less one, so it must be at least 1. Five bytes of target_read give (4 << 2)
    // | 1 = 17, written as 0x91.
    void action(std::uint64_t kind, std::uint64_t length) { number(((length - 1) << 2) | kind); }

    BpsWriter& source_read(std::uint64_t length) {
        action(0, length);
        return *this;
    }
    BpsWriter& target_read(const std::vector<std::uint8_t>& data) {
        action(1, data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // The offset is relative to where the previous source copy ended; target copies keep a
    // separate position.
    BpsWriter& source_copy(std::uint64_t length, std::int64_t relative) {
        action(2, length);
        signed_number(relative);
        return *this;
    }
    BpsWriter& target_copy(std::uint64_t length, std::int64_t relative) {
        action(3, length);
        signed_number(relative);
        return *this;
    }

    // The patch with its footer: the checksums of source, target and the patch.
    std::vector<std::uint8_t> finish(const std::vector<std::uint8_t>& source,
                                     const std::vector<std::uint8_t>& target) const {
        std::vector<std::uint8_t> out = bytes;
        put(out, crc32_bitwise(source, source.size()));
        put(out, crc32_bitwise(target, target.size()));
        // Must come last, since it also covers the two checksums just appended.
        put(out, crc32_bitwise(out, out.size()));
        return out;
    }
    // A footer of three zero words.
    std::vector<std::uint8_t> finish_zero() const {
        std::vector<std::uint8_t> out = bytes;
        out.insert(out.end(), 12, 0);
        return out;
    }

    std::vector<std::uint8_t> bytes;

private:
    static void put(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int i = 0; i < 4; i++) {
            // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
};

} // namespace zarn::test
