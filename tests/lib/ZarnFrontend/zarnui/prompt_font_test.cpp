// The binding glyph font the build makes, drawn through the markup layer into
// the reference image: every text a binding can show has its own picture, and a
// key cap's label is the primary face's letters.
#include "widget_fixture.hpp"

#include "zarnui/label.hpp"

#include "zarninput/game_inputs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zarnui;

// Sizes at which the widest glyph and the widest name fit the image.
constexpr float glyph_size = 160.0f;
constexpr float letters_size = 90.0f;

// Ink as a 0/1 mask, cut to its bounding box.
struct Mask {
    int width = 0;
    int height = 0;
    // Row by row, width * height entries, each 0 or 1. overlap() and middle_ink() add these values
    // up as counts, so a mask with other numbers would break their shares.
    std::vector<std::uint8_t> bits;
    bool empty() const { return width == 0 || height == 0; }
    // Does no bounds check, so callers keep x and y inside the mask; fitted() tests for that
    // before it asks.
    std::uint8_t at(int x, int y) const { return bits[static_cast<std::size_t>(y * width + x)]; }
    // Compares width, height and every bit. Since crop() has dropped the margins, two drawings are
    // equal when their ink matches pixel for pixel, wherever it stood in the image.
    bool operator==(const Mask& other) const = default;
};

// Two passes: the first finds the smallest box that holds all ink, the second copies that box. Ink
// reaching from (3, 5) to (6, 9) gives a mask 4 wide and 5 high.
Mask crop(const std::vector<std::uint8_t>& full, int width, int height) {
    // The minima start past the image and the maxima before it, so the first inked pixel replaces
    // all four. x1 still at -1 afterwards means that there was no ink.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (full[static_cast<std::size_t>(y * width + x)] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    Mask mask;
    // Without ink the mask stays 0 by 0 with no bits, which is what empty() reports.
    if (x1 < 0) {
        return mask;
    }
    mask.width = x1 - x0 + 1;
    mask.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            mask.bits.push_back(full[static_cast<std::size_t>(y * width + x)]);
        }
    }
    return mask;
}

// The mask scaled alike in both directions to fit a square box of the size,
// centred in it (nearest pixel centre), so that a bar stays a bar.
Mask fitted(const Mask& mask, int size) {
    Mask out;
    out.width = size;
    out.height = size;
    // The longer side decides the scale, so it is the divisor and the mask must have ink. A mask
    // of 10 by 40 in a box of 64 is scaled by 1.6 to 16 by 64, with left = 24 and top = 0.
    const double scale = static_cast<double>(size) / std::max(mask.width, mask.height);
    const double left = (size - mask.width * scale) / 2.0;
    const double top = (size - mask.height * scale) / 2.0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // Goes backwards from each box pixel's centre to the source pixel under it, so no box
            // pixel is left unset. The floor matters at the margin: with left = 24 and a scale of
            // 1.6, x = 23 gives -0.31 and so -1, outside, where a bare cast would give column 0.
            const int sx = static_cast<int>(std::floor((x + 0.5 - left) / scale));
            const int sy = static_cast<int>(std::floor((y + 0.5 - top) / scale));
            const bool inside = sx >= 0 && sy >= 0 && sx < mask.width && sy < mask.height;
            out.bits.push_back(inside ? mask.at(sx, sy) : 0);
        }
    }
    return out;
}

// Shared ink over all ink, both brought to one box.
double overlap(const Mask& a, const Mask& b) {
    // One common box makes the result independent of drawing size, as glyphs and letters are drawn
    // at different sizes. The result runs from 0 for no shared ink to 1 for the same picture: 300
    // shared pixels out of 400 inked in either give 0.75.
    constexpr int box = 64;
    const Mask c = fitted(a, box);
    const Mask d = fitted(b, box);
    int both = 0;
    int either = 0;
    for (std::size_t i = 0; i < c.bits.size(); i++) {
        both += c.bits[i] & d.bits[i];
        either += c.bits[i] | d.bits[i];
    }
    return either == 0 ? 0.0 : static_cast<double>(both) / either;
}

// The share of the mask's ink that lies in its middle ninth.
double middle_ink(const Mask& mask) {
    int inside = 0;
    int all = 0;
    for (int y = 0; y < mask.height; y++) {
        for (int x = 0; x < mask.width; x++) {
            // Multiplying by 3 instead of dividing keeps the bounds exact for widths that 3 does
            // not divide. At a width of 30 the middle columns are 10 to 19.
            const bool middle =
                3 * x >= mask.width && 3 * x < 2 * mask.width && 3 * y >= mask.height && 3 * y < 2 * mask.height;
            all += mask.at(x, y);
            inside += middle ? mask.at(x, y) : 0;
        }
    }
    // A mask without ink answers 0 instead of dividing by zero.
    return all == 0 ? 0.0 : static_cast<double>(inside) / all;
}

// A key cap's label: its ink without the frame, which is the ink joined to the
// leftmost inked pixel.
Mask label_of(const Mask& cap) {
    std::vector<std::uint8_t> frame(cap.bits.size(), 0);
    std::vector<std::pair<int, int>> open;
    // A cropped mask has ink somewhere in column 0, and the first such pixel from the top is the
    // seed; the loop ends as soon as there is one. An empty cap has no rows, so nothing is seeded
    // and the result is empty too.
    for (int y = 0; y < cap.height && open.empty(); y++) {
        if (cap.at(0, y) != 0) {
            open.emplace_back(0, y);
            frame[static_cast<std::size_t>(y * cap.width)] = 1;
        }
    }
    // Flood fill with its own stack. A pixel is marked when it is pushed, so it enters the stack
    // only once. Only the four straight neighbours count: ink that touches the frame just at a
    // corner is not part of it.
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            const int nx = x + step[0];
            const int ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= cap.width || ny >= cap.height) {
                continue;
            }
            const std::size_t i = static_cast<std::size_t>(ny * cap.width + nx);
            if (cap.bits[i] != 0 && frame[i] == 0) {
                frame[i] = 1;
                open.emplace_back(nx, ny);
            }
        }
    }
    std::vector<std::uint8_t> rest(cap.bits.size());
    for (std::size_t i = 0; i < rest.size(); i++) {
        // Keeps the ink the fill did not reach. A label that touched the frame would be removed
        // with it and leave an empty mask, which is why the tests assert that the label has ink
        // before they compare it.
        rest[i] = cap.bits[i] != 0 && frame[i] == 0 ? 1 : 0;
    }
    return crop(rest, cap.width, cap.height);
}

// Decodes UTF-8, which must be well formed: the lead byte alone decides how many bytes are read.
std::vector<char32_t> code_points(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. E2 90 AE starts with 2, then becomes 0x90, then 0x242E.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; k++) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// The reverse of code_points() for code points up to U+FFFF, which take at most three bytes.
// U+FF21 becomes EF BC A1.
std::string utf8(char32_t point) {
    std::string out;
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
    return out;
}

// Every code point a binding's text is made of: all keys, buttons and axes.
std::set<char32_t> binding_code_points() {
    // A set, because many texts share letters and each code point needs to be drawn only once. An
    // id whose text is empty adds nothing.
    std::set<char32_t> points;
    const auto add = [&](zarninput::InputType type, std::int32_t id) {
        for (const char32_t point : code_points(zarninput::binding_to_string({type, id}))) {
            points.insert(point);
        }
    };
    for (std::int32_t scancode = 0; scancode < 512; scancode++) {
        add(zarninput::InputType::Keyboard, scancode);
    }
    for (std::int32_t button = 0; button <= 21; button++) {
        add(zarninput::InputType::ControllerButton, button);
    }
    for (std::int32_t axis = -7; axis <= 7; axis++) {
        add(zarninput::InputType::ControllerAxis, axis);
    }
    return points;
}

// Draws every text through one reused element, so each mask shows just the latest text and
// settings.
class PromptFont : public zarnui_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        const std::filesystem::path assets = std::filesystem::path(ZARNUI_TEST_BUILD_DIR) / "assets";
        // The faces come from the build directory, so the assets must have been built. A fatal
        // failure here keeps the test body from running. Both are loaded with fallback off, so
        // neither fills in characters the other family lacks.
        ASSERT_TRUE(Rml::LoadFontFace((assets / "promptfont" / "promptfont.ttf").string(), false));
        ASSERT_TRUE(Rml::LoadFontFace((assets / "InterVariable.ttf").string(), false));
        text = context.create_element<Element>(context.get_root_element(), 0u, "div", true);
        text->set_position(Position::Absolute);
        text->set_top(20.0f, Unit::Px);
        text->set_left(20.0f, Unit::Px);
        text->set_font_style(FontStyle::Normal);
        text->set_white_space(WhiteSpace::Nowrap);
        text->set_color(Rml::Colourb(255, 255, 255, 255));
    }

    Mask draw_text(const std::string& family, std::uint16_t weight, float size, const std::string& shown) {
        text->set_font_size(size, Unit::Px);
        text->set_line_height(size, Unit::Px);
        text->set_font_family(family);
        text->set_font_weight(weight);
        text->set_text(shown);
        // The element's settings must all be made before this, since the pixels read below are
        // those of this drawing.
        draw();
        std::vector<std::uint8_t> ink(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                // Anti-aliased edges become plain 0 or 1 here: a pixel is ink from alpha 128
                // upwards.
                ink[static_cast<std::size_t>(y * width + x)] = pixels.Pixel(x, y).a >= 128 ? 1 : 0;
            }
        }
        return crop(ink, width, height);
    }
    Mask glyph(char32_t point) { return draw_text("promptfont", 400, glyph_size, utf8(point)); }
    Mask letters(const std::string& shown) { return draw_text("Inter Variable", 700, letters_size, shown); }

    Element* text = nullptr;
};

TEST_F(PromptFont, EveryBindingCodePointHasAPictureOfItsOwn) {
    const std::set<char32_t> points = binding_code_points();
    // The keys, the 21 buttons, the 12 axis directions and the letters spelled out.
    ASSERT_GT(points.size(), 100u);
    std::map<char32_t, Mask> drawn;
    for (const char32_t point : points) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(point));
        Mask mask = glyph(point);
        EXPECT_FALSE(mask.empty()) << "nothing drawn";
        // Each new picture is compared with all earlier ones, so every pair is checked once. The
        // checks are not fatal, so one run reports every clash.
        for (const auto& [other, other_mask] : drawn) {
            EXPECT_FALSE(mask == other_mask) << "the same as U+" << std::hex << static_cast<std::uint32_t>(other);
        }
        drawn.emplace(point, std::move(mask));
    }
}

TEST_F(PromptFont, AKeyCapsLabelIsThePrimaryFacesLetters) {
    struct Key {
        char32_t point;
        std::string label;
    };
    std::vector<Key> keys;
    for (int i = 0; i < 26; i++) {
        // The caps follow the alphabet from U+FF21: i = 1 pairs U+FF22 with "B".
        keys.push_back({static_cast<char32_t>(0xFF21 + i), std::string(1, static_cast<char>('A' + i))});
    }
    for (int i = 0; i < 10; i++) {
        keys.push_back({static_cast<char32_t>(0xFF10 + i), std::string(1, static_cast<char>('0' + i))});
    }
    for (int i = 0; i < 12; i++) {
        // Here the label counts from 1 while the offset counts from 0: i = 9 pairs U+2469 with
        // "F10".
        keys.push_back({static_cast<char32_t>(0x2460 + i), "F" + std::to_string(i + 1)});
    }
    const Key named[] = {{0x242E, "Enter"}, {0x242F, "Esc"},   {0x242D, "Bksp"},  {0x242B, "Tab"},   {0x243A, "Space"},
                         {0x242C, "Caps"},  {0x2430, "PrtSc"}, {0x2431, "ScrLk"}, {0x2432, "Pause"}, {0x2434, "Ins"},
                         {0x2435, "Home"},  {0x2436, "PgUp"},  {0x2437, "Del"},   {0x2438, "End"},   {0x2439, "PgDn"},
                         {0x2433, "Num"},   {0x2429, "Shift"}};
    keys.insert(keys.end(), std::begin(named), std::end(named));
    const Key punctuation[] = {{0xFF0D, "-"}, {0xFF1D, "="}, {0xFF3B, "["}, {0xFF3D, "]"}, {0xFF3C, "\\"},
                               {0xFF1B, ";"}, {0xFF07, "'"}, {0xFF40, "`"}, {0xFF0C, ","}, {0xFF0E, "."},
                               {0xFF0F, "/"}, {0xFF0A, "*"}, {0xFF0B, "+"}};
    keys.insert(keys.end(), std::begin(punctuation), std::end(punctuation));

    // The single characters drawn alone, to tell which one a label shows.
    std::map<std::string, Mask> alone;
    for (const Key& key : keys) {
        // The face's slashed zero stands for every 0.
        std::string shown;
        for (const char c : key.label) {
            shown += c == '0' ? utf8(0xE06B) : std::string(1, c);
        }
        // Stored under the plain label, not the text drawn, so that "F10" is still found by its
        // own name below.
        alone.emplace(key.label, letters(shown));
    }
    // A second pass, because each label is compared with the letters of other keys too, which must
    // all have been drawn by then.
    for (const Key& key : keys) {
        SCOPED_TRACE(key.label);
        const Mask label = label_of(glyph(key.point));
        ASSERT_FALSE(label.empty());
        const double own = overlap(label, alone.at(key.label));
        EXPECT_GT(own, 0.8);
        for (const auto& [other, mask] : alone) {
            // Only labels of equal length compete, such as "Tab" with "Esc" or "F10". The key's
            // own letters must win outright: a tie fails as well.
            if (other != key.label && other.size() == key.label.size()) {
                EXPECT_LT(overlap(label, mask), own) << "reads as " << other;
            }
        }
    }
}

// The letter O and the digit 0 are told apart at a glance: the zero's cap
// carries the face's slashed zero, whose slash crosses the middle that the O
// leaves empty.
TEST_F(PromptFont, TheDigitZeroDoesNotReadAsTheLetterO) {
    // The frame is taken off first, because its ink and its larger box would change both the total
    // and where the middle ninth lies.
    const Mask o = label_of(glyph(0xFF2F));
    const Mask zero = label_of(glyph(0xFF10));
    ASSERT_FALSE(o.empty());
    ASSERT_FALSE(zero.empty());
    EXPECT_EQ(middle_ink(o), 0.0);
    EXPECT_GT(middle_ink(zero), 0.05);
    // The plain digits spelled out ("F10", "F20") have the same zero.
    EXPECT_GT(middle_ink(glyph('0')), 0.05);
}

} // namespace
