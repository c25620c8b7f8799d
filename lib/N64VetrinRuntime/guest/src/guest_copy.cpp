// Byte strings into, out of and inside guest memory at any alignment. A guest
// word is a host word holding its bytes in big-endian order, so once the
// destination is word aligned its words are built whole: from a host byte
// string by reversing each group of four, from a guest range whose low address
// bits differ by joining two neighbouring source words shifted. Every byte ends
// where the one-byte lane rule (address XOR 3) puts it.
#include "zarn/guest.hpp"

// Wide vector moves where the processor has them, chosen once at run time;
// elsewhere the words go one by one.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

// The 0 to 3 bytes beside a run of words, between ranges apart.
inline void odd_bytes(u8* rdram, u32 destination, u32 source, u32 count) {
    switch (count) {
    case 3: write_u8(rdram, destination + 2, read_u8(rdram, source + 2)); [[fallthrough]];
    case 2: write_u8(rdram, destination + 1, read_u8(rdram, source + 1)); [[fallthrough]];
    case 1: write_u8(rdram, destination, read_u8(rdram, source)); break;
    default: break;
    }
}

void bytes_down(u8* rdram, u32 destination, u32 source, u32 count) {
    for (u32 i = count; i-- > 0;) {
        write_u8(rdram, destination + i, read_u8(rdram, source + i));
    }
}

// Destination word k (word aligned) is the four guest bytes that start `shift`
// bytes (1 to 3) into source word k: the end of that word and the start of the
// next. A word holds its guest bytes most significant first, so the join is two
// shifts of whole words.
template <u32 shift>
u32 joined_word(const u8* source_word) {
    return (load_word(source_word) << (8 * shift)) | (load_word(source_word + 4) >> (32 - 8 * shift));
}

#if defined(GUEST_COPY_VECTORS)
// Read once at start-up; a copy made before that takes the word loops, which
// give the same bytes.
const bool wide_vectors = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// Sixteen words a move where the processor has them: a source vector is then
// loaded once, and the words one further come from it and the next by a lane
// shift, so the loads cost what a plain copy's do.
const bool widest_vectors = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
}();

// Where it shifts each word and the next as one (VBMI2), a vector takes one
// such shift, leaving alone the one port that runs the 512-bit lane shifts,
// two of which a shift join takes.
const bool funnel_shifts = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi2") != 0;
}();

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load32(const u8* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void store32(u8* at, __m256i value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), value);
}

// Eight joined words at once.
template <u32 shift>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i joined_vector(const u8* source_word) {
    return _mm256_or_si256(_mm256_slli_epi32(load32(source_word), 8 * shift),
                           _mm256_srli_epi32(load32(source_word + 4), 32 - 8 * shift));
}

// Sixteen destination words per step, upwards, then the rest. Each step reads
// all it needs before it writes, and what it reads lies at or above what it
// writes, so a destination below an overlapping source is safe. When the
// ranges lie apart, the words after the last whole vector go as one more
// vector, overlapping the one before: a word stored twice gets the same
// bytes, since no store touches the source. (Aligning either end costs more
// than the stores and loads that straddle cache lines.)
template <u32 shift>
[[gnu::target("avx2"), gnu::always_inline]] inline void joined_vectors_up(u8* destination, const u8* source_word,
                                                                          u32 words, bool apart) {
    u32 k = 0;
    for (; k + 32 <= words; k += 32) {
        const __m256i first = joined_vector<shift>(source_word + 4 * k);
        const __m256i second = joined_vector<shift>(source_word + 4 * k + 32);
        const __m256i third = joined_vector<shift>(source_word + 4 * k + 64);
        const __m256i fourth = joined_vector<shift>(source_word + 4 * k + 96);
        store32(destination + 4 * k, first);
        store32(destination + 4 * k + 32, second);
        store32(destination + 4 * k + 64, third);
        store32(destination + 4 * k + 96, fourth);
    }
    for (; k + 8 <= words; k += 8) {
        store32(destination + 4 * k, joined_vector<shift>(source_word + 4 * k));
    }
    if (apart && k < words) {
        store32(destination + 4 * (words - 8), joined_vector<shift>(source_word + 4 * (words - 8)));
        return;
    }
    for (; k < words; k++) {
        store_word(destination + 4 * k, joined_word<shift>(source_word + 4 * k));
    }
}

// The mirror image, downwards from the top, for a destination above an
// overlapping source.
template <u32 shift>
[[gnu::target("avx2"), gnu::always_inline]] inline void joined_vectors_down(u8* destination, const u8* source_word,
                                                                            u32 words) {
    u32 k = words;
    for (; k >= 16; k -= 16) {
        const __m256i second = joined_vector<shift>(source_word + 4 * k - 32);
        const __m256i first = joined_vector<shift>(source_word + 4 * k - 64);
        store32(destination + 4 * k - 32, second);
        store32(destination + 4 * k - 64, first);
    }
    if (k >= 8) {
        store32(destination + 4 * k - 32, joined_vector<shift>(source_word + 4 * k - 32));
        k -= 8;
    }
    while (k > 0) {
        k--;
        store_word(destination + 4 * k, joined_word<shift>(source_word + 4 * k));
    }
}

[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i load64(const u8* at) {
    return _mm512_loadu_si512(at);
}
[[gnu::target("avx512f"), gnu::always_inline]] inline void store64(u8* at, __m512i value) {
    _mm512_storeu_si512(at, value);
}

// Sixteen joined words from source words k to k + 15 and k + 1 to k + 16.
template <u32 shift>
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i joined_vector(__m512i words, __m512i next_words) {
    // The all-lanes masks (zero where no lane is masked) leave no undefined lanes.
    return _mm512_or_si512(_mm512_maskz_slli_epi32(0xFFFF, words, 8 * shift),
                           _mm512_maskz_srli_epi32(0xFFFF, next_words, 32 - 8 * shift));
}

// The same from two vectors in a row, words k to k + 15 and k + 16 to k + 31:
// the words one further are a lane shift of the two.
template <u32 shift>
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512i joined_in_row(__m512i words, __m512i next) {
    return joined_vector<shift>(words, _mm512_maskz_alignr_epi32(0xFFFF, next, words, 1));
}

// The ways a vector of joined words is formed, for joined_widest_up. Each
// takes source words k to k + 15 and either the sixteen after them (in_row)
// or words k + 1 to k + 16 (one_further).
template <u32 shift>
struct shifted_join {
    [[gnu::target("avx512f"), gnu::always_inline]] __m512i in_row(__m512i words, __m512i next) const {
        return joined_in_row<shift>(words, next);
    }
    [[gnu::target("avx512f"), gnu::always_inline]] __m512i one_further(__m512i words, __m512i next_words) const {
        return joined_vector<shift>(words, next_words);
    }
};

// Each word and the next shifted as one 64-bit value (vpshldd, VBMI2): a
// vector takes one such shift and the lane shift that forms the words one
// further, on two ports. Written as the instruction itself so that the loop
// it sits in, shared with the shift join, is compiled for AVX-512F alone;
// funnel_shifts guards its use.
template <u32 shift>
struct funnel_join {
    [[gnu::target("avx512f"), gnu::always_inline]] static __m512i funnel(__m512i words, __m512i next_words) {
        __m512i joined;
        asm("vpshldd %[bits], %[next_words], %[words], %[joined]"
            : [joined] "=v"(joined)
            : [bits] "i"(8 * shift), [words] "v"(words), [next_words] "v"(next_words));
        return joined;
    }
    [[gnu::target("avx512f"), gnu::always_inline]] __m512i in_row(__m512i words, __m512i next) const {
        return funnel(words, _mm512_maskz_alignr_epi32(0xFFFF, next, words, 1));
    }
    [[gnu::target("avx512f"), gnu::always_inline]] __m512i one_further(__m512i words, __m512i next_words) const {
        return funnel(words, next_words);
    }
};

// joined_vectors_up with sixteen words a vector, for at least sixteen words. A
// step reads the vectors after the ones it writes before writing, and the
// first one it writes from was read by the step before, so the same order
// holds. Four vectors a step keep the loop's own work out of the way.
template <u32 shift, typename Join>
[[gnu::target("avx512f"), gnu::always_inline]] inline void joined_widest_up(u8* destination, const u8* source_word,
                                                                            u32 words, bool apart, const Join& join) {
    u32 k = 0;
    __m512i current = load64(source_word);
    for (; k + 80 <= words; k += 64) {
        const __m512i second = load64(source_word + 4 * k + 64);
        const __m512i third = load64(source_word + 4 * k + 128);
        const __m512i fourth = load64(source_word + 4 * k + 192);
        const __m512i next = load64(source_word + 4 * k + 256);
        store64(destination + 4 * k, join.in_row(current, second));
        store64(destination + 4 * k + 64, join.in_row(second, third));
        store64(destination + 4 * k + 128, join.in_row(third, fourth));
        store64(destination + 4 * k + 192, join.in_row(fourth, next));
        current = next;
    }
    for (; k + 32 <= words; k += 16) {
        const __m512i next = load64(source_word + 4 * k + 64);
        store64(destination + 4 * k, join.in_row(current, next));
        current = next;
    }
    if (k + 16 <= words) {
        store64(destination + 4 * k, join.one_further(current, load64(source_word + 4 * k + 4)));
        k += 16;
    }
    if (apart && k < words) {
        const u32 last = words - 16;
        store64(destination + 4 * last,
                join.one_further(load64(source_word + 4 * last), load64(source_word + 4 * last + 4)));
        return;
    }
    for (; k < words; k++) {
        store_word(destination + 4 * k, joined_word<shift>(source_word + 4 * k));
    }
}

// Up to sixteen words as one vector, its lanes past the last word masked off:
// the masked lanes are neither read nor written, so the source word after the
// last is read only when a lane needs it. All is read before the one store.
template <u32 shift>
[[gnu::target("avx512f"), gnu::always_inline]] inline void joined_masked(u8* destination, const u8* source_word,
                                                                         u32 words) {
    const __mmask16 lanes = static_cast<__mmask16>((1u << words) - 1u);
    const __m512i current = _mm512_maskz_loadu_epi32(lanes, source_word);
    const __m512i next = _mm512_maskz_loadu_epi32(lanes, source_word + 4);
    _mm512_mask_storeu_epi32(destination, lanes, joined_vector<shift>(current, next));
}

[[gnu::target("avx512f"), gnu::noinline]] void joined_masked(u32 shift, u8* destination, const u8* source_word,
                                                             u32 words) {
    switch (shift) {
    case 1: joined_masked<1>(destination, source_word, words); break;
    case 2: joined_masked<2>(destination, source_word, words); break;
    default: joined_masked<3>(destination, source_word, words); break;
    }
}

template <template <u32> class Join>
[[gnu::target("avx512f"), gnu::noinline]] void joined_widest_up(u32 shift, bool apart, u8* destination,
                                                                const u8* source_word, u32 words) {
    switch (shift) {
    case 1: joined_widest_up<1>(destination, source_word, words, apart, Join<1>{}); break;
    case 2: joined_widest_up<2>(destination, source_word, words, apart, Join<2>{}); break;
    default: joined_widest_up<3>(destination, source_word, words, apart, Join<3>{}); break;
    }
}

// The vector moves for each shift, in one function of their own.
[[gnu::target("avx2"), gnu::noinline]] void joined_vectors(u32 shift, bool downward, bool apart, u8* destination,
                                                           const u8* source_word, u32 words) {
    switch (shift) {
    case 1:
        downward ? joined_vectors_down<1>(destination, source_word, words)
                 : joined_vectors_up<1>(destination, source_word, words, apart);
        break;
    case 2:
        downward ? joined_vectors_down<2>(destination, source_word, words)
                 : joined_vectors_up<2>(destination, source_word, words, apart);
        break;
    default:
        downward ? joined_vectors_down<3>(destination, source_word, words)
                 : joined_vectors_up<3>(destination, source_word, words, apart);
        break;
    }
}

// Each group of four bytes reversed.
[[gnu::target("avx2")]] std::size_t swapped_vectors(u8* destination, const u8* source, std::size_t words) {
    const __m256i reversal = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5,
                                              4, 11, 10, 9, 8, 15, 14, 13, 12);
    std::size_t k = 0;
    for (; k + 16 <= words; k += 16) {
        const __m256i first = _mm256_shuffle_epi8(load32(source + 4 * k), reversal);
        const __m256i second = _mm256_shuffle_epi8(load32(source + 4 * k + 32), reversal);
        store32(destination + 4 * k, first);
        store32(destination + 4 * k + 32, second);
    }
    if (k + 8 <= words) {
        store32(destination + 4 * k, _mm256_shuffle_epi8(load32(source + 4 * k), reversal));
        k += 8;
    }
    return k;
}
#endif

// Whole destination words from source words whose bytes sit `shift` lanes later,
// from the bottom up: safe for a destination below an overlapping source.
template <u32 shift>
void joined_words_up(u8* destination, const u8* source_word, u32 words) {
    for (u32 k = 0; k < words; k++) {
        store_word(destination + 4 * k, joined_word<shift>(source_word + 4 * k));
    }
}

// From the top down, for a destination above an overlapping source.
template <u32 shift>
void joined_words_down(u8* destination, const u8* source_word, u32 words) {
    for (u32 k = words; k > 0;) {
        k--;
        store_word(destination + 4 * k, joined_word<shift>(source_word + 4 * k));
    }
}

template <u32 shift>
void joined_words(bool downward, u8* destination, const u8* source_word, u32 words) {
    downward ? joined_words_down<shift>(destination, source_word, words)
             : joined_words_up<shift>(destination, source_word, words);
}

// Word by word, out of line so that the moves of whole words stay short.
[[gnu::noinline]] void joined_words(u32 shift, bool downward, u8* destination, const u8* source_word, u32 words) {
    switch (shift) {
    case 1: joined_words<1>(downward, destination, source_word, words); break;
    case 2: joined_words<2>(downward, destination, source_word, words); break;
    default: joined_words<3>(downward, destination, source_word, words); break;
    }
}

// Four bytes in big-endian order become one word, and back: the same reversal.
// Host buffers and guest memory lie apart, so the words after the last whole
// vector go as one more vector, overlapping the one before.
void swapped_words(u8* destination, const u8* source, std::size_t words) {
    std::size_t k = 0;
#if defined(GUEST_COPY_VECTORS)
    if (wide_vectors && words >= 8) {
        k = swapped_vectors(destination, source, words);
        if (k < words) {
            swapped_vectors(destination + 4 * (words - 8), source + 4 * (words - 8), 8);
            k = words;
        }
    }
#endif
    for (; k < words; k++) {
        store_word(destination + 4 * k, __builtin_bswap32(load_word(source + 4 * k)));
    }
}

// The destination's whole words from the source words their bytes sit
// `shift` lanes into.
inline void whole_words(u32 shift, bool downward, bool apart, u8* destination, const u8* source_word, u32 words) {
    if (shift == 0) {
        std::memmove(destination, source_word, 4 * std::size_t{words});
#if defined(GUEST_COPY_VECTORS)
    } else if (widest_vectors && words >= 8 && words <= 16) {
        joined_masked(shift, destination, source_word, words);
    } else if (widest_vectors && !downward && words >= 16) {
        if (funnel_shifts) {
            joined_widest_up<funnel_join>(shift, apart, destination, source_word, words);
        } else {
            joined_widest_up<shifted_join>(shift, apart, destination, source_word, words);
        }
    } else if (wide_vectors && words >= 8) {
        joined_vectors(shift, downward, apart, destination, source_word, words);
#endif
    } else {
        joined_words(shift, downward, destination, source_word, words);
    }
}

// Ranges that overlap or lie close, a few bytes, or nothing to do.
[[gnu::noinline]] void move_near(u8* rdram, u32 destination, u32 source, u32 count) {
    if (count == 0 || destination == source) {
        return;
    }
    const u64 to_offset = host_offset(destination);
    const u64 from_offset = host_offset(source);
    const bool downward = to_offset > from_offset && to_offset - from_offset < count;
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
    if (downward) {
        bytes_down(rdram, word_destination + 4 * words, word_source + 4 * words, tail);
    } else {
        bytes_up(rdram, destination, source, head);
    }
    whole_words(shift, downward, false, host(rdram, word_destination), host(rdram, word_source & ~3u), words);
    if (downward) {
        bytes_down(rdram, destination, source, head);
    } else {
        bytes_up(rdram, word_destination + 4 * words, word_source + 4 * words, tail);
    }
}

} // namespace

void move_bytes(u8* rdram, u32 destination, u32 source, u32 count) {
    const u64 to_offset = host_offset(destination);
    const u64 from_offset = host_offset(source);
    const u64 distance = to_offset > from_offset ? to_offset - from_offset : from_offset - to_offset;
    // Apart by more than the range and the word read past its end, either way:
    // the common case, kept short. The odd bytes go first, since a byte load
    // right after a run of vector stores waits for them.
    if (distance < u64{count} + 8 || count < bytewise_below) {
        move_near(rdram, destination, source, count);
        return;
    }
    const u32 head = (0u - destination) & 3u;
    const u32 words = (count - head) / 4;
    const u32 word_destination = destination + head;
    const u32 word_source = source + head;
    odd_bytes(rdram, destination, source, head);
    odd_bytes(rdram, word_destination + 4 * words, word_source + 4 * words, count - head - 4 * words);
    whole_words(word_source & 3u, false, true, host(rdram, word_destination), host(rdram, word_source & ~3u), words);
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
