/*
 * Holds the theme's colours and typography to values written out here. Most colours are literal
 * rows, while the translucent variants are built from a base row, a name suffix and an alpha, so
 * each family is described once. The joined list must then cover the indices 0 to 92 without a gap
 * or a repeat. Separate checks tie enumerators to their indices, since the list itself reaches the
 * colours by number.
 */
#include "zarnui/theme.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zarnui::LabelStyle;
using zarnui::ThemeColor;

// The name is a plain pointer that the row does not own: a literal for the base rows, a string
// kept by all_rows for the others.
struct ColorRow {
    std::uint32_t index;
    const char* name;
    Rml::Colourb rgba;
};

// The rows given with their own values; the alpha families follow below.
const ColorRow base_rows[] = {
    {0, "Background1", {2, 7, 18, 255}},
    {1, "Background2", {7, 15, 34, 255}},
    {2, "Background3", {18, 24, 38, 255}},
    {3, "BGOverlay", {182, 194, 221, 26}},
    {4, "ModalOverlay", {2, 7, 18, 229}},
    {5, "BGShadow", {0, 0, 0, 89}},
    {6, "BGShadow2", {2, 7, 18, 184}},
    {7, "Text", {242, 242, 242, 255}},
    {8, "TextActive", {245, 245, 245, 255}},
    {9, "TextDim", {204, 204, 204, 255}},
    {10, "TextInactive", {255, 255, 255, 153}},
    {16, "Primary", {29, 93, 226, 255}},
    {17, "PrimaryL", {167, 191, 241, 255}},
    {18, "PrimaryD", {0, 38, 117, 255}},
    {24, "Secondary", {247, 158, 8, 255}},
    {25, "SecondaryL", {255, 215, 148, 255}},
    {26, "SecondaryD", {224, 141, 0, 255}},
    {32, "Warning", {255, 254, 0, 255}},
    {33, "WarningL", {255, 254, 143, 255}},
    {34, "WarningD", {197, 163, 2, 255}},
    {40, "Danger", {255, 53, 31, 255}},
    {41, "DangerL", {255, 149, 138, 255}},
    {42, "DangerD", {163, 16, 0, 255}},
    {48, "Success", {40, 238, 32, 255}},
    {49, "SuccessL", {155, 247, 151, 255}},
    {50, "SuccessD", {18, 157, 12, 255}},
    {56, "Border", {255, 255, 255, 51}},
    {57, "BorderSoft", {255, 255, 255, 26}},
    {58, "BorderHard", {255, 255, 255, 77}},
    {59, "BorderSolid", {255, 255, 255, 153}},
    {60, "Elevated", {182, 194, 221, 26}},
    {61, "ElevatedSoft", {182, 194, 221, 13}},
    {62, "ElevatedBorder", {182, 194, 221, 204}},
    {63, "ElevatedBorderHard", {182, 194, 221, 255}},
    {64, "Transparent", {0, 0, 0, 0}},
    {65, "A", {51, 51, 255, 255}},
    {66, "AL", {178, 178, 255, 255}},
    {67, "AD", {32, 32, 172, 255}},
    {73, "White", {255, 255, 255, 255}},
    {79, "BW05", {13, 13, 13, 255}},
    {80, "BW10", {26, 26, 26, 255}},
    {81, "BW25", {64, 64, 64, 255}},
    {82, "BW50", {128, 128, 128, 255}},
    {83, "BW75", {191, 191, 191, 255}},
    {84, "BW90", {229, 229, 229, 255}},
    {85, "Player1", {0, 185, 253, 255}},
    {86, "Player2", {253, 76, 0, 255}},
    {87, "Player3", {253, 194, 0, 255}},
    {88, "Player4", {147, 253, 0, 255}},
    {89, "Player5", {0, 253, 164, 255}},
    {90, "Player6", {253, 0, 189, 255}},
    {91, "Player7", {140, 74, 255, 255}},
    {92, "Player8", {255, 186, 118, 255}},
};

// A family takes five indices in a row. Primary starts at 19, so PrimaryA5 is 19, PrimaryA50 is 22
// and PrimaryA80 is 23.
struct Family {
    std::uint32_t first_index;
    const char* base;
};

// Each family's A5, A20, A30, A50 and A80 rows: its base colour at these alphas.
const Family families[] = {{11, "Text"},   {19, "Primary"}, {27, "Secondary"}, {35, "Warning"},
                           {43, "Danger"}, {51, "Success"}, {68, "A"},         {74, "White"}};
// Runs in step with the alphas below: entry k of both describes the colour at first_index + k.
const char* const suffixes[] = {"A5", "A20", "A30", "A50", "A80"};
// The percentages in the suffixes as shares of 255, rounded: 5 percent is 12.75 and gives 13, 30
// percent is 76.5 and gives 77.
const Rml::byte alphas[] = {13, 51, 77, 128, 204};

// Returns the 53 base rows followed by 8 families of 5, which makes 93.
std::vector<ColorRow> all_rows() {
    std::vector<ColorRow> rows(std::begin(base_rows), std::end(base_rows));
    // Static, because the returned rows point into these strings after the function has ended.
    static std::vector<std::string> names;
    // Room for all 40 names of a call up front. If the vector grew midway it would move the
    // strings, and a short string keeps its characters inside itself, so pointers taken earlier
    // would dangle.
    names.reserve(40);
    for (const Family& family : families) {
        // Found by name in the table above; a family's base must have a row there, as the pointer
        // is followed below.
        const ColorRow* base = nullptr;
        for (const ColorRow& row : base_rows) {
            if (std::strcmp(row.name, family.base) == 0) {
                base = &row;
            }
        }
        for (std::uint32_t k = 0; k < 5; k++) {
            names.push_back(std::string(family.base) + suffixes[k]);
            // A copy, so that only the alpha differs: Text at A20 is 242, 242, 242 with alpha 51.
            Rml::Colourb rgba = base->rgba;
            rgba.alpha = alphas[k];
            rows.push_back({family.first_index + k, nullptr, rgba});
            rows.back().name = names.back().c_str();
        }
    }
    return rows;
}

TEST(ThemeTest, EveryColourHasItsIndexNameAndValue) {
    const std::vector<ColorRow> rows = all_rows();
    ASSERT_EQ(rows.size(), 93u);
    // With 93 rows, each index below 93 and none seen twice, every index is met exactly once. The
    // range check is an ASSERT because the index is used on this vector right after it.
    std::vector<bool> seen(93, false);
    for (const ColorRow& row : rows) {
        ASSERT_LT(row.index, 93u);
        EXPECT_FALSE(seen[row.index]) << row.name;
        seen[row.index] = true;
        const auto color = static_cast<ThemeColor>(row.index);
        EXPECT_STREQ(zarnui::get_theme_color_name(color), row.name) << row.index;
        EXPECT_EQ(zarnui::get_theme_color(color), row.rgba) << row.name;
    }
}

// Ties enumerators to numbers, at both ends of the range and inside the families: AA80 is 68 + 4 =
// 72.
TEST(ThemeTest, NamedEntriesAndEdgeValues) {
    struct Case {
        ThemeColor color;
        std::uint32_t index;
        Rml::Colourb rgba;
    };
    const Case cases[] = {
        {ThemeColor::Background1, 0, {2, 7, 18, 255}},  {ThemeColor::TextInactive, 10, {255, 255, 255, 153}},
        {ThemeColor::Primary, 16, {29, 93, 226, 255}},  {ThemeColor::PrimaryA50, 22, {29, 93, 226, 128}},
        {ThemeColor::WhiteA5, 74, {255, 255, 255, 13}}, {ThemeColor::Transparent, 64, {0, 0, 0, 0}},
        {ThemeColor::AA80, 72, {51, 51, 255, 204}},     {ThemeColor::Player8, 92, {255, 186, 118, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(c.color), c.index);
        EXPECT_EQ(zarnui::get_theme_color(c.color), c.rgba) << c.index;
    }
    // One reference to the same four bytes on every call.
    EXPECT_EQ(&zarnui::get_theme_color(ThemeColor::Primary), &zarnui::get_theme_color(ThemeColor::Primary));
    // The size of a reference is that of the type it refers to, and the call inside sizeof is not
    // run.
    EXPECT_EQ(sizeof(zarnui::get_theme_color(ThemeColor::Primary)), 4u);
}

TEST(ThemeTest, TypographyRows) {
    struct Row {
        LabelStyle style;
        std::uint32_t index;
        float size;
        float line_height;
        float spacing;
        std::int32_t weight;
    };
    // Letter spacing follows the font size: 0.07 of it for the headers (68 gives 4.76), 0.11 for
    // the first two labels (28 gives 3.08) and 0.14 for Label3 and Annotation. The comparisons
    // below are exact, with no tolerance.
    const Row rows[] = {
        {LabelStyle::Header1, 0, 68, 68, 4.76f, 700},    {LabelStyle::Header2, 1, 52, 52, 3.64f, 700},
        {LabelStyle::Header3, 2, 36, 36, 2.52f, 700},    {LabelStyle::Label1, 3, 36, 36, 3.96f, 700},
        {LabelStyle::Label2, 4, 28, 28, 3.08f, 700},     {LabelStyle::Label3, 5, 20, 20, 2.8f, 700},
        {LabelStyle::Annotation, 6, 18, 18, 2.52f, 400}, {LabelStyle::Body, 7, 20, 20, 0.0f, 400},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<std::uint32_t>(row.style), row.index);
        const zarnui::Typography& t = zarnui::get_typography(row.style);
        EXPECT_EQ(t.font_size, row.size) << row.index;
        EXPECT_EQ(t.line_height, row.line_height) << row.index;
        EXPECT_EQ(t.letter_spacing, row.spacing) << row.index;
        EXPECT_EQ(t.font_weight, row.weight) << row.index;
        EXPECT_FALSE(t.italic) << row.index;
    }
    EXPECT_EQ(zarnui::border_width, 1.1f);
}

} // namespace
