#ifndef LANTH_RASTER_FLAGS_H
#define LANTH_RASTER_FLAGS_H

// The bits of a shader description's flags word: the renderer state writes
// them, the raster programs and the pipeline switches read them. Shared by the
// C++ code and the HLSL programs, so each is declared through one macro.

#ifdef __cplusplus
#include <cstdint>
#define LANTH_RASTER_FLAG(name, value) inline constexpr std::uint32_t name = value;
namespace Lanth {
#else
#define LANTH_RASTER_FLAG(name, value) static const uint name = value;
#endif

// A rectangle: its positions arrive in clip space, not in framebuffer pixels.
LANTH_RASTER_FLAG(FlagRectangle, 1u << 0)
LANTH_RASTER_FLAG(FlagNoNearClipping, 1u << 1)
LANTH_RASTER_FLAG(FlagCulling, 1u << 2)
LANTH_RASTER_FLAG(FlagSmoothShading, 1u << 3)
// Filtered draws mix four texels (bilinear) rather than three.
LANTH_RASTER_FLAG(FlagNoThreePoint, 1u << 4)
// The two two-cycle blender forms that read memory in both cycles.
LANTH_RASTER_FLAG(FlagBlenderStandard, 1u << 5)
LANTH_RASTER_FLAG(FlagBlenderSecond, 1u << 6)
// The draw's level-of-detail tiles differ in format or clamp: each tile carries its own modes.
LANTH_RASTER_FLAG(FlagDynamicTiles, 1u << 7)
// Texels come straight from the texture memory image, not from decoded textures.
LANTH_RASTER_FLAG(FlagTMEMOverflow, 1u << 8)
// Clamp/mirror bits of texture slot n: S at bits 9 + 4n (2 bits), T at 11 + 4n.
LANTH_RASTER_FLAG(FlagTileModesShift, 9u)
LANTH_RASTER_FLAG(FlagTexel0, 1u << 17)
LANTH_RASTER_FLAG(FlagTexel1, 1u << 18)
// Hardware sampler index of texture slot n at bits 19 + 4n (4 bits), 0 for none.
LANTH_RASTER_FLAG(FlagTileSamplerShift, 19u)
LANTH_RASTER_FLAG(FlagUpscale, 1u << 27)
LANTH_RASTER_FLAG(FlagScaledLOD, 1u << 28)
LANTH_RASTER_FLAG(FlagHighPrecision, 1u << 29)
// log2 of the sample count at bits 30-31.
LANTH_RASTER_FLAG(FlagSampleCountShift, 30u)

#ifdef __cplusplus
} // namespace Lanth
#endif
#undef LANTH_RASTER_FLAG

#endif
