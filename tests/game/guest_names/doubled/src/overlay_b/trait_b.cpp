/*
 * Defines one address constant, local to its source file.
 */
#include <cstdint>

namespace {

constexpr std::uint32_t trait = 0x8016F14Au;

} // namespace
