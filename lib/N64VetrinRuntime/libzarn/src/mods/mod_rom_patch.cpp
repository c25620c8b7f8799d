/*
 * Rebuilds a patched image from a source image and a BPS patch held in memory. PatchReader walks
 * the patch and decodes its numbers, and apply_bps_patch uses it to read the header, then runs the
 * copy commands until the footer. Each length and offset is checked before bytes are copied,
 * because the checksums are compared after the whole target has been built. The caller's output is
 * replaced after those comparisons succeed.
 */
#include "zarn/mods/mod_rom_patch.hpp"

#include <array>
#include <cstring>

namespace zarn::mods {

namespace {

constexpr std::int32_t patch_applied = 0;
constexpr std::int32_t patch_malformed = 1;
constexpr std::int32_t patch_wrong_source_size = 2;
constexpr std::size_t footer_size = 12;

// The values are the low two bits of a command, so these four cases cover everything that command
// & 3 can yield.
enum Action : std::uint64_t {
    source_read = 0,
    target_read = 1,
    source_copy = 2,
    target_copy = 3,
};

// Built at compile time: each entry is the CRC-32 remainder of one byte value, worked out low bit
// first, so crc32 can take a whole byte per step.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; i++) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; bit++) {
            value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        table[i] = value;
    }
    return table;
}();

// Starts from all ones and inverts at the end, as standard CRC-32 does; an empty span therefore
// gives 0.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc = crc_table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// The caller must make sure four bytes exist at offset. Each byte is widened before its shift,
// since a plain byte would become a signed int and could reach the sign bit at 24. Bytes 78 56 34
// 12 give 0x12345678.
std::uint32_t read_u32_le(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} | (std::uint32_t{bytes[offset + 1]} << 8) |
           (std::uint32_t{bytes[offset + 2]} << 16) | (std::uint32_t{bytes[offset + 3]} << 24);
}

class PatchReader {
public:
    explicit PatchReader(std::span<const std::uint8_t> bytes) : patch(bytes) {}

    // The format's variable-length number; false when it runs past the end or
    // does not fit 64 bits.
    bool number(std::uint64_t& value) {
        // Each byte carries seven bits, lowest group first, and a set top bit marks the last byte.
        // After every byte that is not the last, the new shift is also added, so no value has two
        // encodings. For 00 81: the first byte leaves data at 0, then shift becomes 128 and data
        // 128; the second adds 1 * 128, giving 256.
        std::uint64_t data = 0;
        std::uint64_t shift = 1;
        while (true) {
            if (offset >= patch.size()) {
                return false;
            }
            const std::uint8_t byte = patch[offset++];
            std::uint64_t part = 0;
            if (__builtin_mul_overflow(std::uint64_t{byte & 0x7Fu}, shift, &part) ||
                __builtin_add_overflow(data, part, &data)) {
                return false;
            }
            if ((byte & 0x80) != 0) {
                value = data;
                return true;
            }
            if (__builtin_mul_overflow(shift, std::uint64_t{128}, &shift) ||
                __builtin_add_overflow(data, shift, &data)) {
                return false;
            }
        }
    }

    // A relative offset applied to position; false below 0 or past 64 bits.
    bool move(std::uint64_t& position) {
        std::uint64_t encoded = 0;
        if (!number(encoded)) {
            return false;
        }
        // The low bit is the sign and the rest the distance: 4 moves forward by 2, 5 moves back by
        // 2.
        const std::uint64_t distance = encoded >> 1;
        if ((encoded & 1) != 0) {
            if (distance > position) {
                return false;
            }
            position -= distance;
            return true;
        }
        return !__builtin_add_overflow(position, distance, &position);
    }

    std::span<const std::uint8_t> patch;
    std::size_t offset = 0;
};

} // namespace

// Returns one of the three patch_ codes above. A source of the wrong length has its own code; a
// source of the right length but with other contents fails its checksum and is reported as
// malformed.
std::int32_t apply_bps_patch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch,
                             std::vector<std::uint8_t>& output) {
    if (patch.size() < 5 || std::memcmp(patch.data(), "BPS1", 4) != 0) {
        return patch_malformed;
    }
    PatchReader reader(patch);
    reader.offset = 4;
    std::uint64_t source_size = 0;
    std::uint64_t target_size = 0;
    std::uint64_t metadata_size = 0;
    if (!reader.number(source_size) || reader.offset >= patch.size() || !reader.number(target_size) ||
        reader.offset >= patch.size() || !reader.number(metadata_size)) {
        return patch_malformed;
    }
    // Compared before the cast and the addition, so the offset cannot pass the end. At least one
    // byte must remain after the metadata.
    if (metadata_size >= patch.size() - reader.offset) {
        return patch_malformed;
    }
    reader.offset += static_cast<std::size_t>(metadata_size);
    if (source_size != source.size()) {
        return patch_wrong_source_size;
    }

    std::vector<std::uint8_t> target;
    // The patch states target_size itself, so the reservation is capped; a huge claim cannot ask
    // for more than max_patched_rom_size.
    target.reserve(static_cast<std::size_t>(target_size < max_patched_rom_size ? target_size : max_patched_rom_size));
    std::uint64_t source_offset = 0;
    std::uint64_t target_offset = 0;
    // Whether length more bytes still fit the image.
    const auto room_for = [&](std::uint64_t length) { return length <= max_patched_rom_size - target.size(); };
    // The size test comes first so that subtracting footer_size cannot wrap around.
    while (patch.size() >= footer_size && reader.offset < patch.size() - footer_size) {
        std::uint64_t command = 0;
        if (!reader.number(command)) {
            return patch_malformed;
        }
        // The low two bits choose the action and the rest is the length minus one, so no command
        // is empty. Command 13 is action 1, target_read, with a length of 13 / 4 + 1 = 4 bytes.
        const std::uint64_t length = (command >> 2) + 1;
        if (!room_for(length)) {
            return patch_malformed;
        }
        const auto count = static_cast<std::size_t>(length);
        switch (command & 3) {
        case source_read: {
            // This action has no offset of its own: it copies from the source at the position
            // target has reached.
            if (target.size() > source.size() || length > source.size() - target.size()) {
                return patch_malformed;
            }
            const auto begin = source.begin() + static_cast<std::ptrdiff_t>(target.size());
            target.insert(target.end(), begin, begin + static_cast<std::ptrdiff_t>(count));
            break;
        }
        case target_read: {
            // The limit here is the end of the patch, not the footer. A read that runs into the
            // footer ends the loop and is refused by the offset check after it.
            if (length > patch.size() - reader.offset) {
                return patch_malformed;
            }
            const auto begin = patch.begin() + static_cast<std::ptrdiff_t>(reader.offset);
            target.insert(target.end(), begin, begin + static_cast<std::ptrdiff_t>(count));
            reader.offset += count;
            break;
        }
        case source_copy: {
            // source_offset carries over between commands, so each move is relative to where the
            // previous source copy ended. It is checked against the size before the subtraction,
            // which would otherwise wrap.
            if (!reader.move(source_offset) || source_offset > source.size() ||
                length > source.size() - source_offset) {
                return patch_malformed;
            }
            const auto begin = source.begin() + static_cast<std::ptrdiff_t>(source_offset);
            target.insert(target.end(), begin, begin + static_cast<std::ptrdiff_t>(count));
            source_offset += length;
            break;
        }
        case target_copy: {
            // Starting below target.size() is enough for any length: each step adds one byte and
            // advances the offset by one, so the gap never closes. With a target of A B, an offset
            // of 0 and a length of 4, the result is A B A B A B.
            if (!reader.move(target_offset) || target_offset >= target.size()) {
                return patch_malformed;
            }
            // Byte by byte: a copy may repeat what it has itself just written.
            for (std::size_t i = 0; i < count; i++) {
                target.push_back(target[static_cast<std::size_t>(target_offset++)]);
            }
            break;
        }
        }
    }
    // The commands must end exactly at the footer. This also refuses patches too short to hold
    // one, which the footer reads below depend on.
    if (patch.size() < footer_size || reader.offset != patch.size() - footer_size) {
        return patch_malformed;
    }
    const std::size_t footer = patch.size() - footer_size;
    // The footer holds the checksums of source, target and patch, in that order. The patch's own
    // covers everything but its last four bytes, which are that checksum.
    if (read_u32_le(patch, footer + 8) != crc32(patch.first(patch.size() - 4)) ||
        read_u32_le(patch, footer) != crc32(source) || read_u32_le(patch, footer + 4) != crc32(target)) {
        return patch_malformed;
    }
    output = std::move(target);
    return patch_applied;
}

} // namespace zarn::mods
