/*
 * Packs bytes into an LZSS stream behind a four-byte size, and makes seeded sample data to pack.
 * The encoder walks the input once: at each position it looks for a match in the zeros before the
 * data and in the hash chains, writes a match or a plain byte, then enters the bytes it passed
 * into the chains.
 */
#pragma once

// A classic LZSS encoder for the archive's format: a 4,096-byte window that
// starts as zeros, matches of 3 to 18 bytes, window positions counted 18 bytes
// behind the output position, eight items per flag byte read from bit 0 up.
// Test data only: it finds matches through short hash chains.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace lzss_test {

// The caller must pass at least four bytes.
inline std::uint32_t read_be32(const std::vector<std::uint8_t>& bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

// The compressed file: the unpacked size (big-endian), then the stream.
inline std::vector<std::uint8_t> lzss_encode(const std::vector<std::uint8_t>& data) {
    constexpr long window = 4096;
    constexpr long longest = 18;
    constexpr long shortest = 3;
    constexpr int chain_limit = 64;
    const long n = static_cast<long>(data.size());

    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                                     static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    auto byte_at = [&](long i) -> std::uint8_t { return i < 0 ? 0 : data[static_cast<std::size_t>(i)]; };
    // The source may run into the bytes being matched, since an LZSS unpacker copies one byte at a
    // time: in a run, from = pos - 1 can match all 18 bytes.
    auto match_length = [&](long from, long pos) {
        long length = 0;
        while (length < longest && pos + length < n &&
               byte_at(from + length) == data[static_cast<std::size_t>(pos + length)]) {
            length++;
        }
        return length;
    };

    // head has the newest position for each hash and previous the next older one, with -1 ending a
    // chain.
    std::vector<long> head(1 << 16, -1);
    std::vector<long> previous(data.size(), -1);
    auto hash = [&](long pos) {
        return ((data[static_cast<std::size_t>(pos)] << 8) ^ (data[static_cast<std::size_t>(pos + 1)] << 4) ^
                data[static_cast<std::size_t>(pos + 2)]) &
               0xFFFF;
    };
    auto insert = [&](long pos) {
        // The hash takes three bytes, so the last two positions can't enter a chain.
        if (pos + 2 < n) {
            const int h = hash(pos);
            previous[static_cast<std::size_t>(pos)] = head[static_cast<std::size_t>(h)];
            head[static_cast<std::size_t>(h)] = pos;
        }
    };

    std::size_t flag_at = 0;
    // Starting at 8 opens a flag byte on the first item; empty input opens none and gives just the
    // size.
    int items = 8;
    long pos = 0;
    while (pos < n) {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        long best_length = 0;
        long best_from = 0;
        // The zeros in front of the data.
        for (long from = std::max(pos - window, -longest); from < 0; from++) {
            const long length = match_length(from, pos);
            if (length > best_length) {
                best_length = length;
                best_from = from;
            }
        }
        if (pos + 2 < n) {
            long from = head[static_cast<std::size_t>(hash(pos))];
            // Chains run from newest to oldest, so the first position outside the window ends the
            // search.
            for (int step = 0; from >= 0 && from >= pos - window && step < chain_limit; step++) {
                const long length = match_length(from, pos);
                if (length > best_length) {
                    best_length = length;
                    best_from = from;
                }
                from = previous[static_cast<std::size_t>(from)];
            }
        }
        if (best_length >= shortest) {
            // For best_from 0 the position is -18 & 0xFFF = 0xFEE. With length 5 the bytes are
            // 0xEE and 0xF2: the high nibble holds the position's top four bits, the low one
            // length - 3.
            const auto position = static_cast<std::uint32_t>(best_from - longest) & 0xFFFu;
            out.push_back(static_cast<std::uint8_t>(position));
            out.push_back(static_cast<std::uint8_t>(((position >> 4) & 0xF0u) |
                                                    static_cast<std::uint32_t>(best_length - shortest)));
            for (long k = 0; k < best_length; k++) {
                insert(pos + k);
            }
            pos += best_length;
        } else {
            // A set bit marks a plain byte; a match leaves its bit 0.
            out[flag_at] = static_cast<std::uint8_t>(out[flag_at] | (1u << items));
            out.push_back(data[static_cast<std::size_t>(pos)]);
            insert(pos);
            pos++;
        }
        items++;
    }
    return out;
}

// Data with the shapes a game archive holds: plain bytes, repeats of earlier
// bytes near and far, runs, and stretches of zeros.
inline std::vector<std::uint8_t> sample_data(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    auto below = [&](std::uint32_t limit) { return static_cast<std::uint32_t>(random() % limit); };
    std::vector<std::uint8_t> data;
    data.reserve(size);
    while (data.size() < size) {
        const std::uint32_t kind = below(100);
        // The first piece must be plain bytes, as a repeat needs earlier data and below(0) would
        // divide by zero.
        if (kind < 40 || data.empty()) {
            for (std::uint32_t k = 1 + below(40); k > 0; k--) {
                data.push_back(static_cast<std::uint8_t>(random()));
            }
        } else if (kind < 70) {
            // Distances reach 5000, past the 4,096-byte window, so some repeats lie too far back
            // to be matched to their source.
            const std::size_t distance =
                1 + below(std::min<std::uint32_t>(5000, static_cast<std::uint32_t>(data.size())));
            const std::size_t from = data.size() - distance;
            for (std::uint32_t k = 0, length = 3 + below(60); k < length; k++) {
                data.push_back(data[from + k]);
            }
        } else if (kind < 85) {
            data.insert(data.end(), 3 + below(100), static_cast<std::uint8_t>(random()));
        } else {
            data.insert(data.end(), 3 + below(50), std::uint8_t{0});
        }
    }
    // The last piece may overshoot, so the tail is cut.
    data.resize(size);
    return data;
}

} // namespace lzss_test
