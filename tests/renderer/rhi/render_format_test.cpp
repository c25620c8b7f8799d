/*
 * Pins the format enumeration to its tables: the number, Vulkan format, DXGI number, size and
 * depth or block class of each value. The conversion and classification tests walk the same rows,
 * while the sizes stand in an array indexed by value. Values past the table must give fixed
 * fallback results. A new format therefore needs a row and a size here, and the literal 75, used
 * as the first invalid value, has to move with it.
 */
#include "kestra/render_format.hpp"
#include "vulkan/vulkan_conversions.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kestra {
namespace {

// One format with its expected conversions. The name is more than a label: the classification test
// reads the depth and block classes from its first letters.
struct FormatRow {
    RenderFormat format;
    // Written out by hand instead of taken from the enumerator, so a reordered or inserted
    // enumerator shows up as a mismatch.
    std::uint32_t value;
    const char* name;
    VkFormat vulkan;
    // Signed like the conversion's result, which is -1 for values without a format.
    std::int32_t dxgi;
};

// The enumerator and its text come from one argument and cannot drift apart: row 24 becomes
// RenderFormat::B8G8R8A8_UNORM, 24, "B8G8R8A8_UNORM" and the two targets. Vulkan has no typeless
// formats, so those rows name a typed sibling, float for 32- and 16-bit channels and unorm for
// 8-bit ones, while DXGI keeps a number of its own. Value and DXGI number agree only up to 18; 19
// is already DXGI 27.
#define FORMAT_ROW(value, name, vulkan, dxgi) \
    { RenderFormat::name, value, #name, vulkan, dxgi }

// Every value with its name, its Vulkan format and its DXGI number.
const FormatRow formatRows[] = {
    FORMAT_ROW(0, UNKNOWN, VK_FORMAT_UNDEFINED, 0),
    FORMAT_ROW(1, R32G32B32A32_TYPELESS, VK_FORMAT_R32G32B32A32_SFLOAT, 1),
    FORMAT_ROW(2, R32G32B32A32_FLOAT, VK_FORMAT_R32G32B32A32_SFLOAT, 2),
    FORMAT_ROW(3, R32G32B32A32_UINT, VK_FORMAT_R32G32B32A32_UINT, 3),
    FORMAT_ROW(4, R32G32B32A32_SINT, VK_FORMAT_R32G32B32A32_SINT, 4),
    FORMAT_ROW(5, R32G32B32_TYPELESS, VK_FORMAT_R32G32B32_SFLOAT, 5),
    FORMAT_ROW(6, R32G32B32_FLOAT, VK_FORMAT_R32G32B32_SFLOAT, 6),
    FORMAT_ROW(7, R32G32B32_UINT, VK_FORMAT_R32G32B32_UINT, 7),
    FORMAT_ROW(8, R32G32B32_SINT, VK_FORMAT_R32G32B32_SINT, 8),
    FORMAT_ROW(9, R16G16B16A16_TYPELESS, VK_FORMAT_R16G16B16A16_SFLOAT, 9),
    FORMAT_ROW(10, R16G16B16A16_FLOAT, VK_FORMAT_R16G16B16A16_SFLOAT, 10),
    FORMAT_ROW(11, R16G16B16A16_UNORM, VK_FORMAT_R16G16B16A16_UNORM, 11),
    FORMAT_ROW(12, R16G16B16A16_UINT, VK_FORMAT_R16G16B16A16_UINT, 12),
    FORMAT_ROW(13, R16G16B16A16_SNORM, VK_FORMAT_R16G16B16A16_SNORM, 13),
    FORMAT_ROW(14, R16G16B16A16_SINT, VK_FORMAT_R16G16B16A16_SINT, 14),
    FORMAT_ROW(15, R32G32_TYPELESS, VK_FORMAT_R32G32_SFLOAT, 15),
    FORMAT_ROW(16, R32G32_FLOAT, VK_FORMAT_R32G32_SFLOAT, 16),
    FORMAT_ROW(17, R32G32_UINT, VK_FORMAT_R32G32_UINT, 17),
    FORMAT_ROW(18, R32G32_SINT, VK_FORMAT_R32G32_SINT, 18),
    FORMAT_ROW(19, R8G8B8A8_TYPELESS, VK_FORMAT_R8G8B8A8_UNORM, 27),
    FORMAT_ROW(20, R8G8B8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM, 28),
    FORMAT_ROW(21, R8G8B8A8_UINT, VK_FORMAT_R8G8B8A8_UINT, 30),
    FORMAT_ROW(22, R8G8B8A8_SNORM, VK_FORMAT_R8G8B8A8_SNORM, 31),
    FORMAT_ROW(23, R8G8B8A8_SINT, VK_FORMAT_R8G8B8A8_SINT, 32),
    FORMAT_ROW(24, B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM, 87),
    FORMAT_ROW(25, R16G16_TYPELESS, VK_FORMAT_R16G16_SFLOAT, 33),
    FORMAT_ROW(26, R16G16_FLOAT, VK_FORMAT_R16G16_SFLOAT, 34),
    FORMAT_ROW(27, R16G16_UNORM, VK_FORMAT_R16G16_UNORM, 35),
    FORMAT_ROW(28, R16G16_UINT, VK_FORMAT_R16G16_UINT, 36),
    FORMAT_ROW(29, R16G16_SNORM, VK_FORMAT_R16G16_SNORM, 37),
    FORMAT_ROW(30, R16G16_SINT, VK_FORMAT_R16G16_SINT, 38),
    FORMAT_ROW(31, R32_TYPELESS, VK_FORMAT_R32_SFLOAT, 39),
    FORMAT_ROW(32, D32_FLOAT, VK_FORMAT_D32_SFLOAT, 40),
    FORMAT_ROW(33, D32_FLOAT_S8_UINT, VK_FORMAT_D32_SFLOAT_S8_UINT, 19),
    FORMAT_ROW(34, R32_FLOAT, VK_FORMAT_R32_SFLOAT, 41),
    FORMAT_ROW(35, R32_UINT, VK_FORMAT_R32_UINT, 42),
    FORMAT_ROW(36, R32_SINT, VK_FORMAT_R32_SINT, 43),
    FORMAT_ROW(37, R8G8_TYPELESS, VK_FORMAT_R8G8_UNORM, 48),
    FORMAT_ROW(38, R8G8_UNORM, VK_FORMAT_R8G8_UNORM, 49),
    FORMAT_ROW(39, R8G8_UINT, VK_FORMAT_R8G8_UINT, 50),
    FORMAT_ROW(40, R8G8_SNORM, VK_FORMAT_R8G8_SNORM, 51),
    FORMAT_ROW(41, R8G8_SINT, VK_FORMAT_R8G8_SINT, 52),
    FORMAT_ROW(42, R16_TYPELESS, VK_FORMAT_R16_SFLOAT, 53),
    FORMAT_ROW(43, R16_FLOAT, VK_FORMAT_R16_SFLOAT, 54),
    FORMAT_ROW(44, D16_UNORM, VK_FORMAT_D16_UNORM, 55),
    FORMAT_ROW(45, R16_UNORM, VK_FORMAT_R16_UNORM, 56),
    FORMAT_ROW(46, R16_UINT, VK_FORMAT_R16_UINT, 57),
    FORMAT_ROW(47, R16_SNORM, VK_FORMAT_R16_SNORM, 58),
    FORMAT_ROW(48, R16_SINT, VK_FORMAT_R16_SINT, 59),
    FORMAT_ROW(49, R8_TYPELESS, VK_FORMAT_R8_UNORM, 60),
    FORMAT_ROW(50, R8_UNORM, VK_FORMAT_R8_UNORM, 61),
    FORMAT_ROW(51, R8_UINT, VK_FORMAT_R8_UINT, 62),
    FORMAT_ROW(52, R8_SNORM, VK_FORMAT_R8_SNORM, 63),
    FORMAT_ROW(53, R8_SINT, VK_FORMAT_R8_SINT, 64),
    FORMAT_ROW(54, BC1_TYPELESS, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 70),
    FORMAT_ROW(55, BC1_UNORM, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 71),
    FORMAT_ROW(56, BC1_UNORM_SRGB, VK_FORMAT_BC1_RGBA_SRGB_BLOCK, 72),
    FORMAT_ROW(57, BC2_TYPELESS, VK_FORMAT_BC2_UNORM_BLOCK, 73),
    FORMAT_ROW(58, BC2_UNORM, VK_FORMAT_BC2_UNORM_BLOCK, 74),
    FORMAT_ROW(59, BC2_UNORM_SRGB, VK_FORMAT_BC2_SRGB_BLOCK, 75),
    FORMAT_ROW(60, BC3_TYPELESS, VK_FORMAT_BC3_UNORM_BLOCK, 76),
    FORMAT_ROW(61, BC3_UNORM, VK_FORMAT_BC3_UNORM_BLOCK, 77),
    FORMAT_ROW(62, BC3_UNORM_SRGB, VK_FORMAT_BC3_SRGB_BLOCK, 78),
    FORMAT_ROW(63, BC4_TYPELESS, VK_FORMAT_BC4_UNORM_BLOCK, 79),
    FORMAT_ROW(64, BC4_UNORM, VK_FORMAT_BC4_UNORM_BLOCK, 80),
    FORMAT_ROW(65, BC4_SNORM, VK_FORMAT_BC4_SNORM_BLOCK, 81),
    FORMAT_ROW(66, BC5_TYPELESS, VK_FORMAT_BC5_UNORM_BLOCK, 82),
    FORMAT_ROW(67, BC5_UNORM, VK_FORMAT_BC5_UNORM_BLOCK, 83),
    FORMAT_ROW(68, BC5_SNORM, VK_FORMAT_BC5_SNORM_BLOCK, 84),
    FORMAT_ROW(69, BC6H_TYPELESS, VK_FORMAT_BC6H_UFLOAT_BLOCK, 94),
    FORMAT_ROW(70, BC6H_UF16, VK_FORMAT_BC6H_UFLOAT_BLOCK, 95),
    FORMAT_ROW(71, BC6H_SF16, VK_FORMAT_BC6H_SFLOAT_BLOCK, 96),
    FORMAT_ROW(72, BC7_TYPELESS, VK_FORMAT_BC7_UNORM_BLOCK, 97),
    FORMAT_ROW(73, BC7_UNORM, VK_FORMAT_BC7_UNORM_BLOCK, 98),
    FORMAT_ROW(74, BC7_UNORM_SRGB, VK_FORMAT_BC7_SRGB_BLOCK, 99),
};
#undef FORMAT_ROW

TEST(RenderFormat, EveryValueConvertsByItsRow) {
    // This makes the walk complete: a format added to the enumeration without a row stops the test
    // here.
    ASSERT_EQ(std::size(formatRows), RenderFormatCount);
    for (const FormatRow& row : formatRows) {
        // The checks below print no row of their own, so the trace names the format that failed.
        SCOPED_TRACE(row.name);
        // The enumeration's names stand in value order.
        EXPECT_EQ(static_cast<std::uint32_t>(row.format), row.value);
        const RenderFormat format = row.format;
        EXPECT_EQ(toVk(format), row.vulkan);
        EXPECT_EQ(dxgiFormatValue(format), row.dxgi);
    }
}

TEST(RenderFormat, ValuesOutsideTheTableAreUndefined) {
    // 75 equals the number of rows and is the first value without one, which catches a bounds
    // check that is off by one; 0xFFFFFFFF catches one done on signed values.
    for (std::uint32_t value : {75u, 76u, 1000u, 0xFFFFFFFFu}) {
        auto format = static_cast<RenderFormat>(value);
        EXPECT_EQ(toVk(format), VK_FORMAT_UNDEFINED) << value;
        EXPECT_EQ(dxgiFormatValue(format), -1) << value;
    }
    // For Vulkan, UNKNOWN and an invalid value look the same. For DXGI they differ: 0 is the real
    // unknown format, -1 is no format at all.
    EXPECT_EQ(toVk(RenderFormat::UNKNOWN), VK_FORMAT_UNDEFINED);
    EXPECT_EQ(dxgiFormatValue(RenderFormat::UNKNOWN), 0);
}

TEST(RenderFormat, TwoChannelIntegerFormatsHaveVulkanFormats) {
    // These two have no entry in the reference table; they get the plain Vulkan formats.
    EXPECT_EQ(toVk(RenderFormat::R32G32_UINT), VK_FORMAT_R32G32_UINT);
    EXPECT_EQ(toVk(RenderFormat::R32G32_SINT), VK_FORMAT_R32G32_SINT);
}

TEST(RenderFormat, DepthAndBlockFormatsAreRecognised) {
    for (const FormatRow& row : formatRows) {
        const std::string_view name = row.name;
        // The three depth formats, D32_FLOAT, D32_FLOAT_S8_UINT and D16_UNORM, are the only names
        // that begin with D. A new name has to keep to this pattern or the expectation goes wrong.
        EXPECT_EQ(isDepthFormat(row.format), name.front() == 'D') << name;
        // Two letters are needed here, because B8G8R8A8_UNORM also begins with B but is not block
        // compressed.
        EXPECT_EQ(isBlockCompressedFormat(row.format), name.substr(0, 2) == "BC") << name;
    }
}

} // namespace
} // namespace kestra

namespace kestra {
namespace {

// The size array is as long as the enumeration. An entry left off the end would be zero and fail
// against the real size, and one too many does not compile. For block formats the size counts
// blocks, not texels: a 64 x 64 BC1 image has 16 x 16 blocks of 8 bytes, 2048 bytes in all.
TEST(RenderFormat, TexelSizesFollowTheFormatTable) {
    // By value: bytes per texel, or per 4x4 block from BC1 on.
    constexpr std::uint32_t sizes[RenderFormatCount] = {
        1,                       // UNKNOWN
        16, 16, 16, 16,          // R32G32B32A32
        12, 12, 12, 12,          // R32G32B32
        8,  8,  8,  8,  8, 8,    // R16G16B16A16
        8,  8,  8,  8,           // R32G32
        4,  4,  4,  4,  4,       // R8G8B8A8
        4,                       // B8G8R8A8_UNORM
        4,  4,  4,  4,  4, 4,    // R16G16
        4,  4,                   // R32_TYPELESS, D32_FLOAT
        8,                       // D32_FLOAT_S8_UINT
        4,  4,  4,               // R32
        2,  2,  2,  2,  2,       // R8G8
        2,  2,  2,  2,  2, 2, 2, // R16, D16
        1,  1,  1,  1,  1,       // R8
        8,  8,  8,               // BC1
        16, 16, 16,              // BC2
        16, 16, 16,              // BC3
        8,  8,  8,               // BC4
        16, 16, 16,              // BC5
        16, 16, 16,              // BC6H
        16, 16, 16,              // BC7
    };
    // The position in the array is the format's value, so an entry added in the middle shifts all
    // later ones. Value 33, D32_FLOAT_S8_UINT, has to land on the lone 8 between the 4-byte
    // groups.
    for (std::uint32_t value = 0; value < RenderFormatCount; value++) {
        EXPECT_EQ(RenderFormatSize(static_cast<RenderFormat>(value)), sizes[value]) << value;
    }
    // Outside the table the size is 1, the same as for UNKNOWN, so a caller that divides by it
    // does not divide by zero.
    EXPECT_EQ(RenderFormatSize(static_cast<RenderFormat>(75)), 1u);
    EXPECT_EQ(RenderFormatSize(static_cast<RenderFormat>(0xFFFFFFFF)), 1u);
}

} // namespace
} // namespace kestra
