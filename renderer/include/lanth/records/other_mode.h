#ifndef LANTH_OTHER_MODE_H
#define LANTH_OTHER_MODE_H

// The fields of the RDP's other-mode high word the renderer decodes by name,
// shared by the C++ code and the HLSL programs.

#ifdef __cplusplus
#include <cstdint>
#define LANTH_OTHER_MODE_VALUE(name, value) inline constexpr std::uint32_t name = value;
#define LANTH_OTHER_MODE_WORD               std::uint32_t
#define LANTH_OTHER_MODE_FUNCTION           inline constexpr std::uint32_t
namespace Lanth {
#else
#define LANTH_OTHER_MODE_VALUE(name, value) static const uint name = value;
#define LANTH_OTHER_MODE_WORD               uint
#define LANTH_OTHER_MODE_FUNCTION           uint
#endif

// The cycle type: bits 20 and 21.
LANTH_OTHER_MODE_VALUE(CycleTypeShift, 20u)
LANTH_OTHER_MODE_VALUE(CycleOne, 0u)
LANTH_OTHER_MODE_VALUE(CycleTwo, 1u)
LANTH_OTHER_MODE_VALUE(CycleCopy, 2u)
LANTH_OTHER_MODE_VALUE(CycleFill, 3u)

LANTH_OTHER_MODE_FUNCTION cycleType(LANTH_OTHER_MODE_WORD otherModeH) {
    return (otherModeH >> CycleTypeShift) & 3u;
}

#ifdef __cplusplus
} // namespace Lanth
#endif

#undef LANTH_OTHER_MODE_VALUE
#undef LANTH_OTHER_MODE_WORD
#undef LANTH_OTHER_MODE_FUNCTION

#endif
