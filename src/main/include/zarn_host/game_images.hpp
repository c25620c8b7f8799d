#pragma once

// The launcher's logo and the game's thumbnail, PNG images built from the
// program's own drawings.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zarn_host {

extern const std::uint8_t logo_png[];
extern const std::size_t logo_png_size;
extern const std::uint8_t thumbnail_png[];
extern const std::size_t thumbnail_png_size;

inline std::span<const std::uint8_t> logo_image() {
    return {logo_png, logo_png_size};
}
inline std::span<const std::uint8_t> thumbnail_image() {
    return {thumbnail_png, thumbnail_png_size};
}

} // namespace zarn_host
