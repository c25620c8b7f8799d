#pragma once

// Glyph atlases, one per face and size (and weight, for a variable face) and
// render interface: coverage packed in rows into one RGBA texture (white, the
// coverage as alpha) made through GenerateTexture. A glyph not in the atlas yet
// joins it and the texture is made again, which moves the atlas's version on,
// so text built against an older texture is built again. A replaced texture is
// released only when the frame ends, since text drawn earlier in the frame still
// uses it.

#include "ElementRenderer.hpp"

namespace Rml::render {

struct AtlasGlyph {
    bool ink = false; // false: nothing to draw (a space, or no face has it)
    Vector2f offset;  // top-left corner from the pen on the baseline
    Vector2f size;
    Vector2f uv0, uv1;
};

class FontAtlas {
public:
    FontAtlas(RenderInterface& render_interface, int face, int weight, float size);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Adds the glyph when it is new; its place is known once Texture() is called.
    void Require(char32_t codepoint);
    // Makes the texture again when glyphs joined; 0 when there is none.
    TextureHandle Texture();
    const AtlasGlyph& Glyph(char32_t codepoint);

    std::uint64_t Version() const { return version; }

    static FontAtlas& Get(RenderInterface& render_interface, int face, int weight, float size);
    // Moves on whenever every atlas is forgotten (atlases made after are new ones).
    static std::uint64_t Generation();
    // Releases the textures replaced during the frame.
    static void EndFrame();
    // Releases the textures of the render interface's atlases and forgets them.
    static void ReleaseAll(RenderInterface* render_interface);

private:
    struct Entry {
        AtlasGlyph glyph;
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<byte> coverage;
    };
    void Pack(Entry& entry);

    RenderInterface& render_interface;
    int face, weight;
    float size;
    std::vector<std::pair<char32_t, Entry>> entries; // kept sorted by code point
    int atlas_width = 256, atlas_height = 0;
    int shelf_x = 1, shelf_y = 1, shelf_height = 0;
    TextureHandle texture = 0;
    std::vector<TextureHandle> replaced;
    std::uint64_t version = 0;
    bool dirty = false;
};

} // namespace Rml::render
