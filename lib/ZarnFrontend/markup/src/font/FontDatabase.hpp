#pragma once

// The loaded font faces and text measuring on FreeType: unhinted advances, no
// kerning or shaping. A font is a face chosen for a family, style and weight at
// one size; glyphs its face lacks come from the fallback faces in load order.

#include "RmlUi/Core/StyleTypes.h"
#include "RmlUi/Core/Types.h"

#include <string_view>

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
// Forgets every face (at shutdown).
void Reset();

// Decodes one code point of UTF-8 at position, moving it on; a malformed byte reads as U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& position);

} // namespace Rml::font
