#include <cstdint>

namespace {

// One name defined again in another file, with the same value.
constexpr std::uint32_t trait = 0x8016F14Au;

} // namespace
