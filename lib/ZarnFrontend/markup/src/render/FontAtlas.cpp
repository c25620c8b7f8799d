#include "FontAtlas.hpp"

#include "font/FontDatabase.hpp"

#include "RmlUi/Core/RenderInterface.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <iterator>
#include <memory>
#include <tuple>

namespace Rml::render {

namespace {

std::atomic<std::uint64_t> generation{1};

using AtlasKey = std::tuple<RenderInterface*, int, int, float>;
std::map<AtlasKey, std::unique_ptr<FontAtlas>>& atlases() {
    static auto* instance = new std::map<AtlasKey, std::unique_ptr<FontAtlas>>();
    return *instance;
}

const AtlasGlyph no_glyph{};

} // namespace

FontAtlas::FontAtlas(RenderInterface& in_render_interface, int in_face, int in_weight, float in_size)
    : render_interface(in_render_interface), face(in_face), weight(in_weight), size(in_size) {}

FontAtlas::~FontAtlas() {
    replaced.push_back(texture);
    for (const TextureHandle handle : replaced) {
        if (handle != 0) {
            render_interface.ReleaseTexture(handle);
        }
    }
}

void FontAtlas::Require(char32_t codepoint) {
    const auto at = std::lower_bound(entries.begin(), entries.end(), codepoint,
                                     [](const auto& entry, char32_t value) { return entry.first < value; });
    if (at != entries.end() && at->first == codepoint) {
        return;
    }
    Entry entry;
    font::GlyphBitmap bitmap;
    if (font::RasteriseGlyph(face, weight, size, codepoint, bitmap) && bitmap.width > 0 && bitmap.height > 0) {
        entry.width = bitmap.width;
        entry.height = bitmap.height;
        entry.coverage = std::move(bitmap.coverage);
        entry.glyph.ink = true;
        entry.glyph.offset = {static_cast<float>(bitmap.left), static_cast<float>(-bitmap.top)};
        entry.glyph.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
        Pack(entry);
        dirty = true;
    }
    entries.insert(at, {codepoint, std::move(entry)});
}

void FontAtlas::Pack(Entry& entry) {
    // One texel of space between glyphs keeps bilinear sampling from bleeding.
    atlas_width = std::max(atlas_width, entry.width + 2);
    if (shelf_x + entry.width + 1 > atlas_width) {
        shelf_x = 1;
        shelf_y += shelf_height + 1;
        shelf_height = 0;
    }
    entry.x = shelf_x;
    entry.y = shelf_y;
    shelf_x += entry.width + 1;
    shelf_height = std::max(shelf_height, entry.height);
    atlas_height = std::max(atlas_height, shelf_y + shelf_height + 1);
}

TextureHandle FontAtlas::Texture() {
    if (!dirty) {
        return texture;
    }
    dirty = false;
    std::vector<byte> rgba(static_cast<std::size_t>(atlas_width) * static_cast<std::size_t>(atlas_height) * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    }
    for (auto& [codepoint, entry] : entries) {
        if (!entry.glyph.ink) {
            continue;
        }
        for (int row = 0; row < entry.height; row++) {
            for (int column = 0; column < entry.width; column++) {
                const std::size_t at =
                    (static_cast<std::size_t>(entry.y + row) * static_cast<std::size_t>(atlas_width) +
                     static_cast<std::size_t>(entry.x + column)) *
                        4 +
                    3;
                rgba[at] = entry.coverage[static_cast<std::size_t>(row * entry.width + column)];
            }
        }
        const float w = static_cast<float>(atlas_width), h = static_cast<float>(atlas_height);
        entry.glyph.uv0 = {static_cast<float>(entry.x) / w, static_cast<float>(entry.y) / h};
        entry.glyph.uv1 = {static_cast<float>(entry.x + entry.width) / w,
                           static_cast<float>(entry.y + entry.height) / h};
    }
    if (texture != 0) {
        replaced.push_back(texture);
    }
    texture = render_interface.GenerateTexture(rgba, {atlas_width, atlas_height});
    version++;
    return texture;
}

const AtlasGlyph& FontAtlas::Glyph(char32_t codepoint) {
    const auto at = std::lower_bound(entries.begin(), entries.end(), codepoint,
                                     [](const auto& entry, char32_t value) { return entry.first < value; });
    return at != entries.end() && at->first == codepoint ? at->second.glyph : no_glyph;
}

FontAtlas& FontAtlas::Get(RenderInterface& render_interface, int face, int weight, float size) {
    auto& all = atlases();
    const AtlasKey key{&render_interface, face, weight, size};
    auto found = all.find(key);
    if (found == all.end()) {
        found = all.emplace(key, std::make_unique<FontAtlas>(render_interface, face, weight, size)).first;
    }
    return *found->second;
}

std::uint64_t FontAtlas::Generation() {
    return generation.load();
}

void FontAtlas::EndFrame() {
    for (auto& [key, atlas] : atlases()) {
        for (const TextureHandle handle : atlas->replaced) {
            atlas->render_interface.ReleaseTexture(handle);
        }
        atlas->replaced.clear();
    }
}

void FontAtlas::ReleaseAll(RenderInterface* render_interface) {
    auto& all = atlases();
    for (auto at = all.begin(); at != all.end();) {
        at = std::get<0>(at->first) == render_interface ? all.erase(at) : std::next(at);
    }
    generation++;
}

} // namespace Rml::render
