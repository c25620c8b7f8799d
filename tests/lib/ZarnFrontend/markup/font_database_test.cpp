/*
 * Compares the width that layout gives a piece of text with the advances FreeType itself reports
 * for the same font file. A test loads one or more faces, lets text_width() lay out a single
 * inline-block and checks the result against freetype_width() for the same text and pixel size. A
 * width of 0 means that no loaded face had glyphs for the text. Faces must be loaded before the
 * layout that needs them, and the font files have to be installed at the paths named here.
 */
#include "style_fixture.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_ADVANCES_H

#include <fstream>
#include <string>

namespace font_database_cases {
namespace {

using markup_test::StyleTest;

const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const inter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
const char* const symbola = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

// FreeType's own unhinted advances of code points at a pixel size, summed.
float freetype_width(const char* path, const std::u32string& text, float size) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, path, 0, &face), 0);
    // FreeType takes the size in 1/64 point, and at 72 dpi a point is a pixel, so 36 px is passed
    // as 2304. The width of 0 means the same as the height.
    EXPECT_EQ(FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 72, 72), 0);
    double sum = 0;
    for (const char32_t c : text) {
        FT_Fixed advance = 0;
        EXPECT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING, &advance), 0);
        // Scaled advances come as 16.16 fixed-point numbers, so dividing by 65536 gives pixels.
        sum += static_cast<double>(advance) / 65536.0;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return static_cast<float>(sum);
}

class FontTest : public StyleTest {
protected:
    // The laid-out width of one text node in an inline-block of the given style.
    float text_width(const std::string& style, const std::string& text) {
        // An inline-block shrinks to fit its content, so the width of its box is the width of the
        // text. The text goes into the markup as it is and must not contain characters such as
        // "<".
        document->SetInnerRML("<div id=\"t\" style=\"display: inline-block; " + style + "\">" + text + "</div>");
        context->Update();
        return element("t")->GetBox().GetSize().x;
    }
};

TEST_F(FontTest, LabelTextIsTheFacesAdvancesPlusSpacingPerGlyph) {
    ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    // The space counts as a glyph and the last glyph gets its spacing too: 8 glyphs times 3.96 px
    // add 31.68 px.
    const float expected = freetype_width(dejavu, U"Load ROM", 36.0f) + 8 * 3.96f;
    EXPECT_NEAR(text_width("font-family: DejaVu Sans; font-size: 36px; letter-spacing: 3.96px;", "Load ROM"), expected,
                1e-3f);
    // Family names ignore letter case; spacing 0 leaves the advances alone.
    EXPECT_NEAR(text_width("font-family: dejavu SANS; font-size: 36px;", "Load ROM"),
                freetype_width(dejavu, U"Load ROM", 36.0f), 1e-3f);
}

TEST_F(FontTest, VariableFaceServesEveryWeightThroughItsAxis) {
    ASSERT_TRUE(Rml::LoadFontFace(inter));
    const float regular = text_width("font-family: Inter; font-size: 36px; font-weight: 400;", "Load ROM");
    const float bold = text_width("font-family: Inter; font-size: 36px; font-weight: 700;", "Load ROM");
    EXPECT_GT(regular, 0.0f);
    // Asking for a whole pixel more keeps a mere rounding difference from passing as a bolder
    // weight.
    EXPECT_GT(bold, regular + 1.0f);
    // The default instance is the regular weight.
    EXPECT_NEAR(regular, freetype_width(inter, U"Load ROM", 36.0f), 1e-3f);
}

TEST_F(FontTest, GlyphsTheFaceLacksComeFromTheFallbackFace) {
    ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    const std::string game = "\xF0\x9F\x8E\xAE"; // U+1F3AE, not in DejaVu Sans
    // With DejaVu Sans alone the missing glyph adds no width at all.
    EXPECT_EQ(text_width("font-family: DejaVu Sans; font-size: 24px;", game), 0.0f);
    // The second argument makes this a fallback face, so it is used although the style names
    // another family.
    ASSERT_TRUE(Rml::LoadFontFace(symbola, true));
    const float expected = freetype_width(symbola, U"\U0001F3AE", 24.0f) + freetype_width(dejavu, U"A", 24.0f);
    // Makes sure that the symbol has an advance of its own. If it were 0, the next check would
    // pass even without the fallback.
    EXPECT_GT(expected, freetype_width(dejavu, U"A", 24.0f));
    EXPECT_NEAR(text_width("font-family: DejaVu Sans; font-size: 24px;", "A" + game), expected, 1e-3f);
}

TEST_F(FontTest, FaceForTheWeightAndStyleAsked) {
    ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    const float bold = text_width("font-family: DejaVu Sans; font-size: 30px; font-weight: bold;", "Wide");
    EXPECT_NEAR(bold, freetype_width("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", U"Wide", 30.0f), 1e-3f);
    // No loaded face has weight 300, and the regular face is chosen over the bold one.
    const float regular = text_width("font-family: DejaVu Sans; font-size: 30px; font-weight: 300;", "Wide");
    EXPECT_NEAR(regular, freetype_width(dejavu, U"Wide", 30.0f), 1e-3f);
}

TEST_F(FontTest, FileThatIsNoFontIsRefusedWithALogLine) {
    const std::string path = ::testing::TempDir() + "not_a_font.ttf";
    std::ofstream(path) << "body { color: red; }";
    // Cleared so that only messages about the two refused files are counted: one has the wrong
    // content, the other does not exist.
    system.messages.clear();
    EXPECT_FALSE(Rml::LoadFontFace(path));
    EXPECT_FALSE(Rml::LoadFontFace(::testing::TempDir() + "missing_font.ttf"));
    int errors = 0;
    for (const auto& [type, message] : system.messages) {
        errors += type == Rml::Log::LT_ERROR ? 1 : 0;
    }
    EXPECT_EQ(errors, 2);
    // Nothing was loaded: text has no glyphs.
    EXPECT_EQ(text_width("font-family: DejaVu Sans; font-size: 20px;", "Text"), 0.0f);
}

TEST_F(FontTest, DpTextFollowsTheContextRatio) {
    ASSERT_TRUE(Rml::LoadFontFace(dejavu));
    const float at_one = text_width("font-family: DejaVu Sans; font-size: 20dp;", "Settings");
    EXPECT_EQ(element("t")->GetComputedValues().font_size, 20.0f);
    EXPECT_NEAR(at_one, freetype_width(dejavu, U"Settings", 20.0f), 1e-3f);
    // At a ratio of 0.5 the 20dp become 10 px. The style is not touched, so the update alone has
    // to bring the new font size and the new layout.
    context->SetDensityIndependentPixelRatio(0.5f);
    context->Update();
    EXPECT_EQ(element("t")->GetComputedValues().font_size, 10.0f);
    EXPECT_NEAR(element("t")->GetBox().GetSize().x, freetype_width(dejavu, U"Settings", 10.0f), 1e-3f);
}

} // namespace
} // namespace font_database_cases
