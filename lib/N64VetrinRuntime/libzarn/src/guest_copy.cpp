// Byte strings into, out of and inside guest memory at any alignment. A guest
// word is a host word holding its bytes in big-endian order, so once the
// destination is word aligned its words are built whole: from a host byte
// string by reversing each group of four, from a guest range whose low address
// bits differ by joining two neighbouring source words shifted. Every byte ends
// where the one-byte lane rule (address XOR 3) puts it.
#include "zarn/guest.hpp"

// Byte shuffles move sixteen bytes at a time where the processor has them;
// elsewhere the words go one by one.
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define GUEST_COPY_VECTORS 1
#endif

namespace guest {

namespace {

// Below this many bytes the lane rule goes byte by byte.
constexpr u32 bytewise_below = 8;

u8* host(u8* rdram, u32 address) {
    return rdram + host_offset(address);
}
const u8* host(const u8* rdram, u32 address) {
    return rdram + host_offset(address);
}

u32 load_word(const u8* at) {
    u32 value;
    std::memcpy(&value, at, 4);
    return value;
}
void store_word(u8* at, u32 value) {
    std::memcpy(at, &value, 4);
}

void bytes_up(u8* rdram, u32 destination, u32 source, u32 count) {
    for (u32 i = 0; i < count; i++) {
        write_u8(rdram, destination + i, read_u8(rdram, source + i));
    }
}

void bytes_down(u8* rdram, u32 destination, u32 source, u32 count) {
    for (u32 i = count; i-- > 0;) {
        write_u8(rdram, destination + i, read_u8(rdram, source + i));
    }
}

// Destination word k (word aligned) is the four guest bytes that start `shift`
// bytes (1 to 3) into source word k: the end of that word and the start of the next.
u32 joined_word(const u8* source_word, u32 shift_bits) {
    return (load_word(source_word) << shift_bits) | (load_word(source_word + 4) >> (32 - shift_bits));
}

#if defined(GUEST_COPY_VECTORS)
// The same join as byte moves inside each 32-bit lane: a host word keeps its
// least significant byte first, so byte i of a destination word is byte
// i - shift of source word k, or byte i + 4 - shift of source word k + 1.
struct JoinMasks {
    alignas(16) std::int8_t from_word[16];
    alignas(16) std::int8_t from_next[16];
};

constexpr JoinMasks join_masks_for(u32 shift) {
    JoinMasks m{};
    for (u32 lane = 0; lane < 16; lane += 4) {
        for (u32 i = 0; i < 4; i++) {
            const bool own = i >= shift;
            m.from_word[lane + i] = own ? static_cast<std::int8_t>(lane + i - shift) : std::int8_t{-128};
            m.from_next[lane + i] = own ? std::int8_t{-128} : static_cast<std::int8_t>(lane + i + 4 - shift);
        }
    }
    return m;
}

constexpr JoinMasks join_masks[4] = {{}, join_masks_for(1), join_masks_for(2), join_masks_for(3)};

// Each group of four bytes reversed.
alignas(16) constexpr std::int8_t word_reversal[16] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12};

bool has_byte_shuffles() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return supported;
}

__m128i load16(const u8* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
void store16(u8* at, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
}

[[gnu::target("ssse3")]] __m128i joined_words_shuffled(const u8* source_word, __m128i from_word, __m128i from_next) {
    return _mm_or_si128(_mm_shuffle_epi8(load16(source_word), from_word),
                        _mm_shuffle_epi8(load16(source_word + 4), from_next));
}

__m128i mask(const std::int8_t* bytes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Sixteen destination bytes per step, upwards. Each step reads before it
// writes, and what it reads lies at or above what it writes, so a destination
// below an overlapping source is safe.
[[gnu::target("ssse3")]] void joined_vectors_up(u8* destination, const u8* source_word, u32 shift, std::size_t vectors) {
    const __m128i from_word = mask(join_masks[shift].from_word);
    const __m128i from_next = mask(join_masks[shift].from_next);
    for (const u8* const end = source_word + 16 * (vectors & ~std::size_t{1}); source_word != end;
         source_word += 32, destination += 32) {
        const __m128i first = joined_words_shuffled(source_word, from_word, from_next);
        const __m128i second = joined_words_shuffled(source_word + 16, from_word, from_next);
        store16(destination, first);
        store16(destination + 16, second);
    }
    if ((vectors & 1) != 0) {
        store16(destination, joined_words_shuffled(source_word, from_word, from_next));
    }
}

// The mirror image, downwards from the ends, for a destination above an
// overlapping source.
[[gnu::target("ssse3")]] void joined_vectors_down(u8* destination_end, const u8* source_word_end, u32 shift,
                                                  std::size_t vectors) {
    const __m128i from_word = mask(join_masks[shift].from_word);
    const __m128i from_next = mask(join_masks[shift].from_next);
    for (const u8* const end = source_word_end - 16 * (vectors & ~std::size_t{1}); source_word_end != end;
         source_word_end -= 32, destination_end -= 32) {
        const __m128i second = joined_words_shuffled(source_word_end - 16, from_word, from_next);
        const __m128i first = joined_words_shuffled(source_word_end - 32, from_word, from_next);
        store16(destination_end - 16, second);
        store16(destination_end - 32, first);
    }
    if ((vectors & 1) != 0) {
        store16(destination_end - 16, joined_words_shuffled(source_word_end - 16, from_word, from_next));
    }
}

[[gnu::target("ssse3")]] void swapped_vectors(u8* destination, const u8* source, std::size_t vectors) {
    const __m128i reversal = mask(word_reversal);
    for (const u8* const end = source + 16 * (vectors & ~std::size_t{1}); source != end;
         source += 32, destination += 32) {
        const __m128i first = _mm_shuffle_epi8(load16(source), reversal);
        const __m128i second = _mm_shuffle_epi8(load16(source + 16), reversal);
        store16(destination, first);
        store16(destination + 16, second);
    }
    if ((vectors & 1) != 0) {
        store16(destination, _mm_shuffle_epi8(load16(source), reversal));
    }
}

#endif

// Words to the next 16-byte boundary of the host destination (stores that
// straddle cache lines cost more than the few words done one by one).
u32 words_to_boundary(const u8* at) {
    return static_cast<u32>((0u - reinterpret_cast<std::uintptr_t>(at)) & 15u) / 4;
}

// Whole destination words from source words whose bytes sit `shift` lanes later,
// from the bottom up: safe for a destination below an overlapping source.
void joined_words_up(u8* destination, const u8* source_word, u32 shift, u32 words) {
    const u32 bits = 8 * shift;
    u32 k = 0;
#if defined(GUEST_COPY_VECTORS)
    if (has_byte_shuffles() && words >= 8) {
        for (const u32 aligned = words_to_boundary(destination); k < aligned; k++) {
            store_word(destination + 4 * k, joined_word(source_word + 4 * k, bits));
        }
        const u32 vectors = (words - k) / 4;
        joined_vectors_up(destination + 4 * k, source_word + 4 * k, shift, vectors);
        k += 4 * vectors;
    }
#endif
    for (; k < words; k++) {
        store_word(destination + 4 * k, joined_word(source_word + 4 * k, bits));
    }
}

// From the top down, for a destination above an overlapping source.
void joined_words_down(u8* destination, const u8* source_word, u32 shift, u32 words) {
    const u32 bits = 8 * shift;
    u32 k = words;
#if defined(GUEST_COPY_VECTORS)
    if (has_byte_shuffles() && words >= 8) {
        for (const u32 aligned = words - (4 - words_to_boundary(destination + 4 * words)) % 4; k > aligned;) {
            k--;
            store_word(destination + 4 * k, joined_word(source_word + 4 * k, bits));
        }
        const u32 vectors = k / 4;
        joined_vectors_down(destination + 4 * k, source_word + 4 * k, shift, vectors);
        k -= 4 * vectors;
    }
#endif
    while (k > 0) {
        k--;
        store_word(destination + 4 * k, joined_word(source_word + 4 * k, bits));
    }
}

// Four bytes in big-endian order become one word, and back: the same reversal.
void swapped_words(u8* destination, const u8* source, std::size_t words) {
    std::size_t k = 0;
#if defined(GUEST_COPY_VECTORS)
    if (has_byte_shuffles() && words >= 8) {
        for (const std::size_t aligned = words_to_boundary(destination); k < aligned; k++) {
            store_word(destination + 4 * k, __builtin_bswap32(load_word(source + 4 * k)));
        }
        const std::size_t vectors = (words - k) / 4;
        swapped_vectors(destination + 4 * k, source + 4 * k, vectors);
        k += 4 * vectors;
    }
#endif
    for (; k < words; k++) {
        store_word(destination + 4 * k, __builtin_bswap32(load_word(source + 4 * k)));
    }
}

} // namespace

void move_bytes(u8* rdram, u32 destination, u32 source, u32 count) {
    if (count == 0 || destination == source) {
        return;
    }
    const u64 gap = host_offset(destination) - host_offset(source);
    const bool downward = host_offset(destination) > host_offset(source) && gap < count;
    if (count < bytewise_below) {
        downward ? bytes_down(rdram, destination, source, count) : bytes_up(rdram, destination, source, count);
        return;
    }
    const u32 head = (0u - destination) & 3u;
    const u32 words = (count - head) / 4;
    const u32 tail = count - head - 4 * words;
    const u32 word_destination = destination + head;
    const u32 word_source = source + head;
    const u32 shift = word_source & 3u;
    auto middle = [&] {
        if (shift == 0) {
            std::memmove(host(rdram, word_destination), host(rdram, word_source), 4 * std::size_t{words});
        } else if (downward) {
            joined_words_down(host(rdram, word_destination), host(rdram, word_source & ~3u), shift, words);
        } else {
            joined_words_up(host(rdram, word_destination), host(rdram, word_source & ~3u), shift, words);
        }
    };
    if (downward) {
        bytes_down(rdram, word_destination + 4 * words, word_source + 4 * words, tail);
        middle();
        bytes_down(rdram, destination, source, head);
    } else {
        bytes_up(rdram, destination, source, head);
        middle();
        bytes_up(rdram, word_destination + 4 * words, word_source + 4 * words, tail);
    }
}

void copy_to_guest(u8* rdram, u32 address, const void* source, std::size_t size) {
    const auto* bytes = static_cast<const u8*>(source);
    std::size_t head = (0u - address) & 3u;
    if (head > size) {
        head = size;
    }
    for (std::size_t i = 0; i < head; i++) {
        write_u8(rdram, static_cast<u32>(address + i), bytes[i]);
    }
    const std::size_t words = (size - head) / 4;
    swapped_words(host(rdram, static_cast<u32>(address + head)), bytes + head, words);
    for (std::size_t i = head + 4 * words; i < size; i++) {
        write_u8(rdram, static_cast<u32>(address + i), bytes[i]);
    }
}

void copy_from_guest(const u8* rdram, u32 address, void* destination, std::size_t size) {
    auto* bytes = static_cast<u8*>(destination);
    std::size_t head = (0u - address) & 3u;
    if (head > size) {
        head = size;
    }
    for (std::size_t i = 0; i < head; i++) {
        bytes[i] = read_u8(rdram, static_cast<u32>(address + i));
    }
    const std::size_t words = (size - head) / 4;
    swapped_words(bytes + head, host(rdram, static_cast<u32>(address + head)), words);
    for (std::size_t i = head + 4 * words; i < size; i++) {
        bytes[i] = read_u8(rdram, static_cast<u32>(address + i));
    }
}

} // namespace guest
