/*
 * Pins down the numbering and names of the draw attributes, and the bit set that uses those
 * numbers as bit positions to tell which attributes changed.
 */
#include "lanth/records/draw_attribute.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using Lanth::DrawAttribute;

TEST(DrawAttribute, DisplayNames) {
    const std::pair<std::uint32_t, const char*> named[] = {
        {0, "Zero"},      {1, "UID"},        {2, "Tris"},          {5, "Scissor"},    {7, "Combine"},
        {8, "Texture"},   {9, "OtherMode"},  {11, "GeometryMode"}, {12, "PrimColor"}, {13, "EnvColor"},
        {14, "FogColor"}, {15, "FillColor"}, {16, "BlendColor"},   {18, "Lights"},    {26, "Extended"},
    };
    for (const auto& [value, name] : named) {
        EXPECT_EQ(std::string(DrawAttribute::name(value)), name) << value;
    }
    // These are the gaps between the named values. 21 and 27 have constants of their own, yet
    // still read as Unknown.
    for (std::uint32_t value : {3u, 4u, 6u, 10u, 17u, 19u, 20u, 21u, 22u, 23u, 24u, 25u, 27u, 28u, 0xFFFFFFFFu}) {
        EXPECT_EQ(std::string(DrawAttribute::name(value)), "Unknown") << value;
    }
    EXPECT_EQ(DrawAttribute::ExtendedFlags, 27u);
    EXPECT_EQ(DrawAttribute::FramebufferPair, 21u);
}

TEST(DrawStatus, BitSet) {
    Lanth::DrawStatus status;
    EXPECT_FALSE(status.isAnyChanged());
    // Sets bits 0 to 27, so ExtendedFlags is the highest one set and 28 the first one clear.
    status.assign(0x0FFFFFFF);
    EXPECT_TRUE(status.isChanged(DrawAttribute::ExtendedFlags));
    EXPECT_FALSE(status.isChanged(28));
    status.assign(1u << DrawAttribute::Combine);
    EXPECT_TRUE(status.isChanged(DrawAttribute::Combine));
    EXPECT_FALSE(status.isChanged(DrawAttribute::Texture));
    // 40 lies past a 32-bit word, so the query has to answer false.
    EXPECT_FALSE(status.isChanged(40)) << "beyond the set";
    status.clear();
    EXPECT_FALSE(status.isAnyChanged());
}

} // namespace
