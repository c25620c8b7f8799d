#include "kestra/render_format.hpp"

#include <array>

namespace kestra {

namespace {

// In value order, each value's name beside its DXGI number: the format of the
// same name, except that the depth-stencil value is kept typeless so that
// views can read either plane.
constexpr std::array<std::int32_t, RenderFormatCount> dxgiValues = {{
    0,  // UNKNOWN
    1,  // R32G32B32A32_TYPELESS
    2,  // R32G32B32A32_FLOAT
    3,  // R32G32B32A32_UINT
    4,  // R32G32B32A32_SINT
    5,  // R32G32B32_TYPELESS
    6,  // R32G32B32_FLOAT
    7,  // R32G32B32_UINT
    8,  // R32G32B32_SINT
    9,  // R16G16B16A16_TYPELESS
    10, // R16G16B16A16_FLOAT
    11, // R16G16B16A16_UNORM
    12, // R16G16B16A16_UINT
    13, // R16G16B16A16_SNORM
    14, // R16G16B16A16_SINT
    15, // R32G32_TYPELESS
    16, // R32G32_FLOAT
    17, // R32G32_UINT
    18, // R32G32_SINT
    27, // R8G8B8A8_TYPELESS
    28, // R8G8B8A8_UNORM
    30, // R8G8B8A8_UINT
    31, // R8G8B8A8_SNORM
    32, // R8G8B8A8_SINT
    87, // B8G8R8A8_UNORM
    33, // R16G16_TYPELESS
    34, // R16G16_FLOAT
    35, // R16G16_UNORM
    36, // R16G16_UINT
    37, // R16G16_SNORM
    38, // R16G16_SINT
    39, // R32_TYPELESS
    40, // D32_FLOAT
    19, // D32_FLOAT_S8_UINT
    41, // R32_FLOAT
    42, // R32_UINT
    43, // R32_SINT
    48, // R8G8_TYPELESS
    49, // R8G8_UNORM
    50, // R8G8_UINT
    51, // R8G8_SNORM
    52, // R8G8_SINT
    53, // R16_TYPELESS
    54, // R16_FLOAT
    55, // D16_UNORM
    56, // R16_UNORM
    57, // R16_UINT
    58, // R16_SNORM
    59, // R16_SINT
    60, // R8_TYPELESS
    61, // R8_UNORM
    62, // R8_UINT
    63, // R8_SNORM
    64, // R8_SINT
    70, // BC1_TYPELESS
    71, // BC1_UNORM
    72, // BC1_UNORM_SRGB
    73, // BC2_TYPELESS
    74, // BC2_UNORM
    75, // BC2_UNORM_SRGB
    76, // BC3_TYPELESS
    77, // BC3_UNORM
    78, // BC3_UNORM_SRGB
    79, // BC4_TYPELESS
    80, // BC4_UNORM
    81, // BC4_SNORM
    82, // BC5_TYPELESS
    83, // BC5_UNORM
    84, // BC5_SNORM
    94, // BC6H_TYPELESS
    95, // BC6H_UF16
    96, // BC6H_SF16
    97, // BC7_TYPELESS
    98, // BC7_UNORM
    99, // BC7_UNORM_SRGB
}};

} // namespace

std::int32_t dxgiFormatValue(RenderFormat format) {
    auto index = static_cast<std::uint32_t>(format);
    return index < RenderFormatCount ? dxgiValues[index] : -1;
}

} // namespace kestra

namespace kestra {

std::uint32_t RenderFormatSize(RenderFormat format) {
    // Runs of values sharing a size: the last value of each run and its bytes.
    struct Run {
        std::uint32_t last;
        std::uint32_t bytes;
    };
    constexpr Run runs[] = {{0, 1},  {4, 16}, {8, 12}, {18, 8}, {32, 4},  {33, 8}, {36, 4},
                            {41, 2}, {48, 2}, {53, 1}, {56, 8}, {62, 16}, {65, 8}, {74, 16}};
    auto value = static_cast<std::uint32_t>(format);
    for (const Run& run : runs) {
        if (value <= run.last) {
            return value == 0 ? 1 : run.bytes;
        }
    }
    return 1;
}

} // namespace kestra
