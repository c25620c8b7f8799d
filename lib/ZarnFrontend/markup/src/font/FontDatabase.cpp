/*
 * Loads font files through FreeType, picks a face for a family, style and weight, and measures,
 * places and rasterises text. Faces are known by their index in one shared database: Resolve puts
 * an index into a Font, and the measuring calls use it, turning to fallback faces for codepoints
 * it lacks. A FreeType face carries a current size and weight, so prepare has to run before scaled
 * values or bitmaps are read. The entry points that touch the database take its mutex themselves,
 * while the helpers working on it expect the mutex to be held.
 */
#include "FontDatabase.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Core.h"
#include "RmlUi/Core/Log.h"
#include "layout/LayoutEngine.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Rml {

namespace font {

namespace {

// The OpenType tag of the weight axis, compared with each axis of a variable font.
constexpr FT_ULong weight_axis_tag = FT_MAKE_TAG('w', 'g', 'h', 't');

// One loaded font face together with the size and weight FreeType was last told to use for it.
struct Face {
    FT_Face face = nullptr;
    std::vector<byte> owned_data; // FreeType reads the face from these
    String family;
    String family_key; // lower case
    Style::FontStyle style = Style::FontStyle::Normal;
    int weight = 400;
    bool fallback = false;
    // A variable face: its weight axis, its range and where it is set now.
    int weight_axis = -1;
    // One value per axis in 16.16 fixed point. All of them are passed to FreeType together, so the
    // other axes keep the defaults stored at loading.
    std::vector<FT_Fixed> coordinates;
    int min_weight = 400, max_weight = 400;
    // -1 means nothing has been set yet, which makes the first prepare call set both the weight
    // and the size.
    int current_weight = -1;
    FT_F26Dot6 current_size = -1;
};

// Holds the face that really supplies the glyph, which may be a fallback, so fonts sharing that
// face share its entries.
struct AdvanceKey {
    int face;
    int weight;
    FT_F26Dot6 size;
    char32_t codepoint;
    bool operator==(const AdvanceKey& other) const = default;
};

// Folds the fields in one after another, so their order matters. Keys that collide are still told
// apart by operator==.
struct AdvanceKeyHash {
    std::size_t operator()(const AdvanceKey& key) const {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint64_t part : {std::uint64_t(key.face), std::uint64_t(key.weight), std::uint64_t(key.size),
                                         std::uint64_t(key.codepoint)}) {
            h = (h ^ part) * 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};

struct Database {
    std::mutex mutex;
    FT_Library library = nullptr;
    // Indexes into this list are handed out in Font and PlacedGlyph and used in the cache keys.
    // Faces are therefore only appended, until Reset drops everything.
    std::vector<UniquePtr<Face>> faces;
    std::unordered_map<AdvanceKey, float, AdvanceKeyHash> advances;
    // Also keeps -1 for families without a face, so a miss is not searched again; add_face clears
    // it because a new face may change the answer.
    std::unordered_map<String, int> resolved; // family key, style and weight -> face
};

Database& db() {
    static Database* instance = new Database();
    return *instance;
}

String lower(const String& text) {
    String out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// FreeType sizes count in 64ths: 12.5 becomes 800. Negative sizes become 0.
FT_F26Dot6 to_26_6(float size) {
    return static_cast<FT_F26Dot6>(std::lround(std::max(size, 0.0f) * 64.0f));
}

// Sets the face to the size and (for a variable face) the weight; false when FreeType refuses.
bool prepare(Face& face, int weight, FT_F26Dot6 size) {
    if (face.weight_axis >= 0) {
        // A weight outside the axis range takes the nearest end: 950 on a face from 100 to 900 is
        // set as 900.
        const int clamped = std::clamp(weight, face.min_weight, face.max_weight);
        if (clamped != face.current_weight) {
            // 16.16 fixed point, so weight 400 is stored as 26214400.
            face.coordinates[static_cast<std::size_t>(face.weight_axis)] = static_cast<FT_Fixed>(clamped) << 16;
            if (FT_Set_Var_Design_Coordinates(face.face, static_cast<FT_UInt>(face.coordinates.size()),
                                              face.coordinates.data()) != 0) {
                return false;
            }
            // Recorded only after FreeType agreed, so a refused weight is tried again on the next
            // call.
            face.current_weight = clamped;
            face.current_size = -1; // scaled values follow the new design
        }
    }
    if (size != face.current_size) {
        // A width of 0 means the same as the height, and at 72 dpi one point is one pixel, so
        // sizes are pixel sizes.
        if (FT_Set_Char_Size(face.face, 0, std::max<FT_F26Dot6>(size, 1), 72, 72) != 0) {
            return false;
        }
        face.current_size = size;
    }
    return true;
}

// Glyph index 0 is FreeType's answer for a character the face does not have.
bool has_glyph(const Face& face, char32_t codepoint) {
    return FT_Get_Char_Index(face.face, codepoint) != 0;
}

// The font's own face comes first, then the fallback faces in the order they were loaded; -1 when
// none has the glyph.
int face_for(Database& d, const Font& font, char32_t codepoint) {
    if (font.face >= 0 && has_glyph(*d.faces[static_cast<std::size_t>(font.face)], codepoint)) {
        return font.face;
    }
    for (std::size_t i = 0; i < d.faces.size(); i++) {
        if (d.faces[i]->fallback && static_cast<int>(i) != font.face && has_glyph(*d.faces[i], codepoint)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Width of one codepoint in pixels before letter spacing, 0 when no face has it.
float advance(Database& d, const Font& font, char32_t codepoint) {
    const int index = face_for(d, font, codepoint);
    if (index < 0) {
        return 0.0f;
    }
    Face& face = *d.faces[static_cast<std::size_t>(index)];
    // A face with a fixed weight uses its own weight in the key, so requests for 400 and 700 share
    // one entry there.
    const int weight = face.weight_axis >= 0 ? static_cast<int>(font.weight) : face.weight;
    const AdvanceKey key{index, weight, to_26_6(font.size), codepoint};
    if (const auto found = d.advances.find(key); found != d.advances.end()) {
        return found->second;
    }
    float value = 0.0f;
    FT_Fixed fixed = 0;
    if (prepare(face, weight, key.size) &&
        FT_Get_Advance(face.face, FT_Get_Char_Index(face.face, codepoint), FT_LOAD_NO_HINTING, &fixed) == 0) {
        // Scaled advances come back in 16.16 pixels: 557056 is 8.5.
        value = static_cast<float>(fixed) / 65536.0f;
    }
    // A failure is cached as 0 as well, so FreeType is asked once for each key.
    d.advances.emplace(key, value);
    return value;
}

void mark_all_layouts() {
    for (int i = 0; i < GetNumContexts(); i++) {
        if (Context* context = GetContext(i)) {
            LayoutEngine::MarkDirty(*context->GetRootElement());
        }
    }
}

// Takes over ft_face and the bytes it reads from. Naming a weight fixes the face at that weight;
// only Auto uses the font's own weight and its variable axis.
bool add_face(FT_Face ft_face, std::vector<byte> owned, Style::FontStyle style, Style::FontWeight weight, bool fallback,
              const String& source) {
    Database& d = db();
    auto face = std::make_unique<Face>();
    face->face = ft_face;
    face->owned_data = std::move(owned);
    face->family = ft_face->family_name != nullptr ? ft_face->family_name : "";
    face->family_key = lower(face->family);
    face->style = style;
    face->fallback = fallback;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft_face, FT_SFNT_OS2));
    // The weight class in the OS/2 table counts when it lies within 1 to 1000. Otherwise the bold
    // flag decides between 700 and 400.
    const int own_weight = os2 != nullptr && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000
                               ? os2->usWeightClass
                               : ((ft_face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400);
    face->weight = weight == Style::FontWeight::Auto ? own_weight : static_cast<int>(weight);
    face->min_weight = face->max_weight = face->weight;
    FT_MM_Var* variations = nullptr;
    if (weight == Style::FontWeight::Auto && FT_HAS_MULTIPLE_MASTERS(ft_face) &&
        FT_Get_MM_Var(ft_face, &variations) == 0) {
        for (FT_UInt i = 0; i < variations->num_axis; i++) {
            face->coordinates.push_back(variations->axis[i].def);
            if (variations->axis[i].tag == weight_axis_tag) {
                face->weight_axis = static_cast<int>(i);
                // The axis limits are 16.16 too, so 6553600 becomes 100.
                face->min_weight = static_cast<int>(variations->axis[i].minimum >> 16);
                face->max_weight = static_cast<int>(variations->axis[i].maximum >> 16);
            }
        }
        FT_Done_MM_Var(d.library, variations);
        // Without a weight axis the face is treated as fixed, and prepare does not touch its
        // coordinates.
        if (face->weight_axis < 0) {
            face->coordinates.clear();
        }
    }
    Log::Message(Log::LT_INFO, "Loaded font face '%s' (%s, weight %d to %d%s) from %s.", face->family.c_str(),
                 face->style == Style::FontStyle::Italic ? "italic" : "normal", face->min_weight, face->max_weight,
                 fallback ? ", fallback" : "", source.c_str());
    d.faces.push_back(std::move(face));
    d.resolved.clear();
    return true;
}

// Starts FreeType at the first font, then opens the bytes as a face. The caller must hold the
// database mutex, as LoadFontFace does.
bool load(std::vector<byte> owned, Style::FontWeight weight, bool fallback, const String& source) {
    Database& d = db();
    if (d.library == nullptr && FT_Init_FreeType(&d.library) != 0) {
        // Left null so that the next load tries to start FreeType again.
        d.library = nullptr;
        Log::Message(Log::LT_ERROR, "FreeType cannot start; no font faces load.");
        return false;
    }
    FT_Face ft_face = nullptr;
    if (owned.empty() ||
        FT_New_Memory_Face(d.library, owned.data(), static_cast<FT_Long>(owned.size()), 0, &ft_face) != 0) {
        Log::Message(Log::LT_ERROR, "Cannot load the font face from %s: it is no font FreeType reads.", source.c_str());
        return false;
    }
    if (!FT_IS_SCALABLE(ft_face)) {
        // Nothing owns the face until add_face takes it, so it is freed here.
        FT_Done_Face(ft_face);
        Log::Message(Log::LT_ERROR, "Cannot load the font face from %s: it has no scalable outlines.", source.c_str());
        return false;
    }
    const Style::FontStyle style =
        (ft_face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? Style::FontStyle::Italic : Style::FontStyle::Normal;
    // Moving a vector hands over its buffer without relocating the bytes, so the pointer FreeType
    // got above stays valid.
    return add_face(ft_face, std::move(owned), style, weight, fallback, source);
}

} // namespace

// Chooses the face of the family that fits best, or leaves face negative when the family is not
// loaded. Size does not affect the choice and is not part of the cache key.
Font Resolve(const String& family, Style::FontStyle style, Style::FontWeight weight, float size) {
    Database& d = db();
    std::lock_guard lock(d.mutex);
    Font font;
    font.weight = weight == Style::FontWeight::Auto ? Style::FontWeight::Normal : weight;
    font.size = std::isfinite(size) ? std::max(size, 0.0f) : 0.0f;
    const String family_key = lower(family);
    const String cache_key = family_key + '\n' + char('0' + static_cast<int>(style)) + std::to_string(int(font.weight));
    if (const auto found = d.resolved.find(cache_key); found != d.resolved.end()) {
        font.face = found->second;
        return font;
    }
    const int wanted = static_cast<int>(font.weight);
    long best_score = 0;
    for (std::size_t i = 0; i < d.faces.size(); i++) {
        const Face& face = *d.faces[i];
        if (face.family_key != family_key) {
            continue;
        }
        // 0 when the face covers the wanted weight, which a variable face does over its whole
        // range.
        const int distance = wanted < face.min_weight   ? face.min_weight - wanted
                             : wanted > face.max_weight ? wanted - face.max_weight
                                                        : 0;
        // A wrong style costs more than a difference in weight. For italic 700, an italic face at
        // 400 scores 300 and beats an upright one at 700, which scores 100000. On a tie the face
        // loaded first stays.
        const long score = (face.style == style ? 0 : 100000) + distance;
        if (font.face < 0 || score < best_score) {
            font.face = static_cast<int>(i);
            best_score = score;
        }
    }
    d.resolved.emplace(cache_key, font.face);
    return font;
}

// Without a face of its own the font takes the metrics of the first fallback face; with no
// fallback either, the result is a default Metrics.
Metrics GetMetrics(const Font& font) {
    Database& d = db();
    std::lock_guard lock(d.mutex);
    const Face* face = font.face >= 0 ? d.faces[static_cast<std::size_t>(font.face)].get() : nullptr;
    for (std::size_t i = 0; face == nullptr && i < d.faces.size(); i++) {
        if (d.faces[i]->fallback) {
            face = d.faces[i].get();
        }
    }
    if (face == nullptr || face->face->units_per_EM == 0) {
        return {};
    }
    // Works from unscaled design units, so prepare is not needed. With 1000 units per em, ascender
    // 800, descender -200 and size 20, the scale is 0.02 and the result 16 and 4.
    const float scale = font.size / static_cast<float>(face->face->units_per_EM);
    return {static_cast<float>(face->face->ascender) * scale, static_cast<float>(-face->face->descender) * scale};
}

// Letter spacing follows each codepoint, the last one included: three advances of 5 with spacing 1
// give 18.
float MeasureString(const Font& font, std::string_view text, float letter_spacing) {
    Database& d = db();
    std::lock_guard lock(d.mutex);
    float width = 0.0f;
    for (std::size_t position = 0; position < text.size();) {
        width += advance(d, font, NextCodepoint(text, position)) + letter_spacing;
    }
    return width;
}

// Appends to out, with x counted from the start of the text. It steps exactly as MeasureString
// does, so positions and measured width agree.
void PlaceGlyphs(const Font& font, std::string_view text, float letter_spacing, std::vector<PlacedGlyph>& out) {
    Database& d = db();
    std::lock_guard lock(d.mutex);
    float x = 0.0f;
    for (std::size_t position = 0; position < text.size();) {
        const char32_t codepoint = NextCodepoint(text, position);
        PlacedGlyph glyph;
        glyph.face = face_for(d, font, codepoint);
        glyph.codepoint = codepoint;
        glyph.x = x;
        // A codepoint no face has is still put out, with a negative face; it moves x by the letter
        // spacing only.
        if (glyph.face >= 0) {
            const Face& face = *d.faces[static_cast<std::size_t>(glyph.face)];
            glyph.weight = face.weight_axis >= 0 ? static_cast<int>(font.weight) : face.weight;
        }
        out.push_back(glyph);
        x += advance(d, font, codepoint) + letter_spacing;
    }
}

// Fills out with one byte of coverage per pixel. The face, weight and size should be those
// PlaceGlyphs worked with, since they select the same glyph; false when FreeType cannot render it.
bool RasteriseGlyph(int face_index, int weight, float size, char32_t codepoint, GlyphBitmap& out) {
    Database& d = db();
    std::lock_guard lock(d.mutex);
    if (face_index < 0 || static_cast<std::size_t>(face_index) >= d.faces.size()) {
        return false;
    }
    Face& face = *d.faces[static_cast<std::size_t>(face_index)];
    // Hinting is off here as in advance, so the drawn shapes match the measured widths.
    if (!prepare(face, weight, to_26_6(size)) ||
        FT_Load_Glyph(face.face, FT_Get_Char_Index(face.face, codepoint), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // An empty bitmap, as for a space, passes whatever its mode, and the result is a glyph with no
    // pixels.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0 && bitmap.width > 0) {
        return false;
    }
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int row = 0; row < out.height; row++) {
        // FreeType rows can be padded, so pitch may differ from width and each row is copied on
        // its own. In a bitmap 5 wide, row 2 lands at offset 10 of coverage.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
    return true;
}

// Faces are closed before their bytes are freed by clear, and the library goes last. Fonts
// resolved earlier hold stale indexes afterwards and must be resolved again.
void Reset() {
    Database& d = db();
    std::lock_guard lock(d.mutex);
    for (const UniquePtr<Face>& face : d.faces) {
        FT_Done_Face(face->face);
    }
    d.faces.clear();
    d.advances.clear();
    d.resolved.clear();
    if (d.library != nullptr) {
        FT_Done_FreeType(d.library);
        d.library = nullptr;
    }
}

// Decodes one UTF-8 sequence and moves position past it. position must be below text.size() on
// entry; it advances by at least one byte, so loops over a text end.
char32_t NextCodepoint(std::string_view text, std::size_t& position) {
    const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte_at(position++);
    if (first < 0x80) {
        return first;
    }
    int extra = 0;
    char32_t value = 0;
    // The high bits of the first byte tell how many bytes follow, and its low bits start the
    // value. E2 82 AC starts with 2, becomes 130, then 8364, which is U+20AC.
    if ((first & 0xE0) == 0xC0) {
        extra = 1;
        value = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        value = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        value = first & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; i++) {
        // The byte that breaks the sequence is not consumed, so the next call starts with it.
        if (position >= text.size() || (byte_at(position) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        value = (value << 6) | (byte_at(position++) & 0x3F);
    }
    return value;
}

} // namespace font

// Reads the whole file into memory, because FreeType goes on reading from those bytes while the
// face is open.
bool LoadFontFace(const String& file_path, bool fallback_face, Style::FontWeight weight) {
    std::ifstream file(file_path, std::ios::binary);
    if (!file) {
        Log::Message(Log::LT_ERROR, "Cannot open the font file %s.", file_path.c_str());
        return false;
    }
    std::vector<byte> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    bool loaded = false;
    {
        std::lock_guard lock(font::db().mutex);
        loaded = font::load(std::move(data), weight, fallback_face, file_path);
    }
    if (loaded) {
        // Text laid out earlier may now resolve to the new face. This runs after the lock is
        // released, since the mutex cannot be taken twice by one thread and layout work may need
        // to measure text.
        font::mark_all_layouts();
    }
    return loaded;
}

} // namespace Rml
