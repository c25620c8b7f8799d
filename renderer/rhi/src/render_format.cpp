#include "kestra/render_format.hpp"

#include <array>

namespace kestra {

namespace {

struct FormatRow {
    std::string_view name;
    std::int32_t dxgi;
};

// In value order; the DXGI number is the format of the same name, except that
// the depth-stencil value is kept typeless so that views can read either plane.
constexpr std::array<FormatRow, RenderFormatCount> formatRows = {{
    {"UNKNOWN", 0},
    {"R32G32B32A32_TYPELESS", 1},
    {"R32G32B32A32_FLOAT", 2},
    {"R32G32B32A32_UINT", 3},
    {"R32G32B32A32_SINT", 4},
    {"R32G32B32_TYPELESS", 5},
    {"R32G32B32_FLOAT", 6},
    {"R32G32B32_UINT", 7},
    {"R32G32B32_SINT", 8},
    {"R16G16B16A16_TYPELESS", 9},
    {"R16G16B16A16_FLOAT", 10},
    {"R16G16B16A16_UNORM", 11},
    {"R16G16B16A16_UINT", 12},
    {"R16G16B16A16_SNORM", 13},
    {"R16G16B16A16_SINT", 14},
    {"R32G32_TYPELESS", 15},
    {"R32G32_FLOAT", 16},
    {"R32G32_UINT", 17},
    {"R32G32_SINT", 18},
    {"R8G8B8A8_TYPELESS", 27},
    {"R8G8B8A8_UNORM", 28},
    {"R8G8B8A8_UINT", 30},
    {"R8G8B8A8_SNORM", 31},
    {"R8G8B8A8_SINT", 32},
    {"B8G8R8A8_UNORM", 87},
    {"R16G16_TYPELESS", 33},
    {"R16G16_FLOAT", 34},
    {"R16G16_UNORM", 35},
    {"R16G16_UINT", 36},
    {"R16G16_SNORM", 37},
    {"R16G16_SINT", 38},
    {"R32_TYPELESS", 39},
    {"D32_FLOAT", 40},
    {"D32_FLOAT_S8_UINT", 19},
    {"R32_FLOAT", 41},
    {"R32_UINT", 42},
    {"R32_SINT", 43},
    {"R8G8_TYPELESS", 48},
    {"R8G8_UNORM", 49},
    {"R8G8_UINT", 50},
    {"R8G8_SNORM", 51},
    {"R8G8_SINT", 52},
    {"R16_TYPELESS", 53},
    {"R16_FLOAT", 54},
    {"D16_UNORM", 55},
    {"R16_UNORM", 56},
    {"R16_UINT", 57},
    {"R16_SNORM", 58},
    {"R16_SINT", 59},
    {"R8_TYPELESS", 60},
    {"R8_UNORM", 61},
    {"R8_UINT", 62},
    {"R8_SNORM", 63},
    {"R8_SINT", 64},
    {"BC1_TYPELESS", 70},
    {"BC1_UNORM", 71},
    {"BC1_UNORM_SRGB", 72},
    {"BC2_TYPELESS", 73},
    {"BC2_UNORM", 74},
    {"BC2_UNORM_SRGB", 75},
    {"BC3_TYPELESS", 76},
    {"BC3_UNORM", 77},
    {"BC3_UNORM_SRGB", 78},
    {"BC4_TYPELESS", 79},
    {"BC4_UNORM", 80},
    {"BC4_SNORM", 81},
    {"BC5_TYPELESS", 82},
    {"BC5_UNORM", 83},
    {"BC5_SNORM", 84},
    {"BC6H_TYPELESS", 94},
    {"BC6H_UF16", 95},
    {"BC6H_SF16", 96},
    {"BC7_TYPELESS", 97},
    {"BC7_UNORM", 98},
    {"BC7_UNORM_SRGB", 99},
}};

} // namespace

std::string_view renderFormatName(RenderFormat format) {
    auto index = static_cast<std::uint32_t>(format);
    return index < RenderFormatCount ? formatRows[index].name : std::string_view();
}

RenderFormat renderFormatFromName(std::string_view name) {
    for (std::uint32_t i = 0; i < RenderFormatCount; i++) {
        if (formatRows[i].name == name) {
            return static_cast<RenderFormat>(i);
        }
    }
    return RenderFormat::UNKNOWN;
}

std::int32_t dxgiFormatValue(RenderFormat format) {
    auto index = static_cast<std::uint32_t>(format);
    return index < RenderFormatCount ? formatRows[index].dxgi : -1;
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
