#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint64_t fnv1a_offset_basis = 14695981039346656037ull;
inline constexpr std::uint64_t fnv1a_prime = 1099511628211ull;

constexpr std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t hash = fnv1a_offset_basis) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; i++) {
        hash = (hash ^ bytes[i]) * fnv1a_prime;
    }
    return hash;
}

// Hash for maps keyed by guest addresses, by 64-bit keys and by names: FNV-1a
// over the key's little-endian bytes or the name's characters.
struct Fnv1aHash {
    using is_transparent = void;

    std::size_t operator()(std::uint32_t value) const {
        std::uint64_t hash = fnv1a_offset_basis;
        for (int i = 0; i < 4; i++) {
            hash = (hash ^ ((value >> (8 * i)) & 0xFFu)) * fnv1a_prime;
        }
        return static_cast<std::size_t>(hash);
    }
    // Only a key of 64 bits: a narrower one hashes as the 32-bit key it promotes to.
    template <typename Key>
    requires std::same_as<Key, std::uint64_t> std::size_t operator()(Key value) const {
        std::uint64_t hash = fnv1a_offset_basis;
        for (int i = 0; i < 8; i++) {
            hash = (hash ^ ((value >> (8 * i)) & 0xFFu)) * fnv1a_prime;
        }
        return static_cast<std::size_t>(hash);
    }
    std::size_t operator()(std::string_view text) const {
        return static_cast<std::size_t>(fnv1a(text.data(), text.size()));
    }
    std::size_t operator()(const std::string& text) const { return (*this)(std::string_view(text)); }
    std::size_t operator()(const char* text) const { return (*this)(std::string_view(text)); }
};

} // namespace platform
