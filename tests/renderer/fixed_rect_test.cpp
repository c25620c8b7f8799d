/*
 * Pins down the arithmetic of a rectangle held in quarter pixels, with two fraction bits per
 * coordinate. The cases cover the inverted empty value, merging and intersecting, containment,
 * rounding to whole pixels and scaling. Expected values are written out by hand, including those
 * at the limits of 32 bits.
 */
#include "lanth/fixed_rect.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Lanth::FixedRect;

// Null means inverted corners, while empty also covers equal ones: a width of 0 is empty but not
// null.
TEST(FixedRect, EmptyAndNull) {
    const FixedRect empty;
    EXPECT_EQ(empty, FixedRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN));
    EXPECT_TRUE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    const FixedRect zeroWidth(0, 0, 0, 8);
    EXPECT_TRUE(zeroWidth.isEmpty());
    EXPECT_FALSE(zeroWidth.isNull());
    EXPECT_FALSE(FixedRect(0, 0, 4, 4).isEmpty());

    FixedRect used(1, 2, 3, 4);
    used.reset();
    EXPECT_EQ(used, empty);
}

// The inverted extremes lose every min and max, so the first merge needs no special case. The
// second takes min(8, -4) = -4 on the left and keeps max(40, 16) = 40 on the right.
TEST(FixedRect, MergeIntoEmptyGivesTheOther) {
    FixedRect rect;
    rect.merge({8, 12, 40, 44});
    EXPECT_EQ(rect, FixedRect(8, 12, 40, 44));
    rect.merge({-4, 20, 16, 100});
    EXPECT_EQ(rect, FixedRect(-4, 12, 40, 100));
}

TEST(FixedRect, Intersections) {
    const FixedRect a(0, 0, 40, 40);
    struct Case {
        const char* name;
        FixedRect other;
        FixedRect expected;
        bool isNull;
        bool isEmpty;
    };
    // The result is the larger upper left and the smaller lower right, left inverted when the two
    // are apart: 50 against 40 in the disjoint case.
    const Case cases[] = {
        {"overlapping", {20, 10, 60, 30}, {20, 10, 40, 30}, false, false},
        {"touching at an edge", {40, 0, 80, 40}, {40, 0, 40, 40}, false, true},
        {"disjoint", {50, 50, 60, 60}, {50, 50, 40, 40}, true, true},
        {"with an empty one", FixedRect(), FixedRect(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FixedRect result = a.intersection(c.other);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(result.isNull(), c.isNull);
        EXPECT_EQ(result.isEmpty(), c.isEmpty);
    }
}

TEST(FixedRect, Containment) {
    const FixedRect a(0, 0, 40, 40);
    EXPECT_TRUE(a.containsPoint(0, 0));
    EXPECT_TRUE(a.containsPoint(40, 40)) << "both corners count";
    EXPECT_FALSE(a.containsPoint(41, 0));
    EXPECT_FALSE(FixedRect().containsPoint(0, 0));
    EXPECT_TRUE(a.contains({4, 4, 40, 36}));
    EXPECT_FALSE(a.contains({4, 4, 44, 36}));
}

// An argument of 1 adds 3 before the shift by 2, which rounds up: top 5 gives 1 or (5 + 3) >> 2 =
// 2. Width takes the left rounding first, then the right: 4 - (-1) = 5.
TEST(FixedRect, WholePixels) {
    const FixedRect a(-3, 5, 13, 16);
    EXPECT_EQ(a.left(0), -1) << "an arithmetic shift";
    EXPECT_EQ(a.left(1), 0);
    EXPECT_EQ(a.top(0), 1);
    EXPECT_EQ(a.top(1), 2);
    EXPECT_EQ(a.right(0), 3);
    EXPECT_EQ(a.right(1), 4);
    EXPECT_EQ(a.bottom(0), 4);
    EXPECT_EQ(a.bottom(1), 4);
    EXPECT_EQ(a.width(0, 1), 5);
    EXPECT_EQ(a.width(1, 0), 3);
    EXPECT_EQ(a.height(0, 1), 3);
    // The empty rectangle's extremes round without overflowing.
    EXPECT_EQ(FixedRect().left(1), static_cast<std::int32_t>((static_cast<std::int64_t>(INT_MAX) + 3) >> 2));
}

TEST(FixedRect, Scaled) {
    // Edges go to whole pixels before scaling: 5 quarters become 2 pixels, then 4, stored as 16.
    // Scaling 1.25 directly would end at 3 pixels, or 12.
    EXPECT_EQ(FixedRect(1, 1, 5, 5).scaled(2.0f, 2.0f), FixedRect(0, 0, 16, 16));
    // 3 pixels by 1.5 is 4.5: upper left floors to 4, lower right ceils to 5.
    EXPECT_EQ(FixedRect(12, 12, 12, 12).scaled(1.5f, 1.5f), FixedRect(16, 16, 20, 20));
    EXPECT_EQ(FixedRect(-8, 0, 4, 4).scaled(0.5f, 1.0f), FixedRect(-4, 0, 4, 4));
    // Far beyond 32 bits: saturates instead of overflowing the conversion.
    const FixedRect huge = FixedRect(0, 0, INT_MAX, INT_MAX).scaled(1e6f, 1e6f);
    // The pixel value saturates before it is shifted back to quarters, so the stored result is
    // 0xFFFFFFFC, which reads as -4.
    EXPECT_EQ(huge.lrx, static_cast<std::int32_t>(static_cast<std::uint32_t>(INT_MAX) << 2));
}

} // namespace
