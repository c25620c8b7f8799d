#pragma once

// The loaded font faces and text measuring on FreeType: unhinted advances, no
// kerning or shaping. A font is a face chosen for a family, style and weight at
// one size; glyphs its face lacks come from the fallback faces in load order.

#include "RmlUi/Core/StyleTypes.h"
#include "RmlUi/Core/Types.h"

#include <string_view>
#include <vector>

namespace Rml::font {

struct Font {
    int face = -1; // none: only fallback faces give glyphs
    Style::FontWeight weight = Style::FontWeight::Normal;
    float size = 0.0f;
};

struct Metrics {
    float ascent = 0.0f;  // above the baseline, px
    float descent = 0.0f; // below the baseline, px (positive)
};

// The face that best serves the family (letter case ignored): the style first,
// then the nearest weight (a variable face covering the weight is exact).
Font Resolve(const String& family, Style::FontStyle style, Style::FontWeight weight, float size);
// The font's face's metrics, else the first fallback face's; zero for none.
Metrics GetMetrics(const Font& font);
// Width of UTF-8 text: every glyph's advance plus letter_spacing after each glyph.
float MeasureString(const Font& font, std::string_view text, float letter_spacing);
// One glyph of a laid-out string: the face that has it (-1 for none), the
// weight that face draws it at, the code point and its pen position.
struct PlacedGlyph {
    int face = -1;
    int weight = 400;
    char32_t codepoint = 0;
    float x = 0.0f;
};
// The glyphs of UTF-8 text as MeasureString spaces them.
void PlaceGlyphs(const Font& font, std::string_view text, float letter_spacing, std::vector<PlacedGlyph>& out);

// A glyph's coverage, one byte per pixel, rows top down; left and top place it
// from the pen position on the baseline (top upwards).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<byte> coverage;
};
// False when the face cannot draw it.
bool RasteriseGlyph(int face, int weight, float size, char32_t codepoint, GlyphBitmap& out);

// Forgets every face (at shutdown).
void Reset();

// Decodes one code point of UTF-8 at position, moving it on; a malformed byte reads as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& position);

} // namespace Rml::font
