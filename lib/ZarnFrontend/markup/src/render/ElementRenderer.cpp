/*
 * Draws a context's documents through its RenderInterface and keeps the compiled meshes and
 * textures with each element. RenderContext makes one Frame, which walks every visible document
 * and hands a State of opacity, transform and clip down by value, so a child's changes do not
 * reach its siblings. Boxes, text and pictures each compare a key of what they look like with the
 * stored one and compile again when it differs; the origin stays out of the key and is passed at
 * draw time. Loaded images are also registered by source, so that ReleaseSource finds the elements
 * that hold them.
 */
#include "ElementRenderer.hpp"

#include "FontAtlas.hpp"
#include "Geometry.hpp"
#include "SvgRaster.hpp"
#include "core/CoreState.hpp"
#include "core/DebuggerState.hpp"
#include "font/FontDatabase.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Core.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/RenderInterface.h"
#include "RmlUi/Core/SystemInterface.h"
#include "RmlUi/Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <set>

namespace Rml {

namespace render {

namespace {

using Style::ComputedValues;

// Elements holding a texture of an image source, by source.
std::map<String, std::set<ElementRenderData*>>& holders() {
    // Allocated once and not destroyed at exit, so element data that goes away during shutdown can
    // still take itself out of the map.
    static auto* instance = new std::map<String, std::set<ElementRenderData*>>();
    return *instance;
}

// The outline colour of the debugger's element boxes.
constexpr Colourb debugger_outline_colour{255, 0, 255, 255}; // assumed: any colour that stands out

// An empty mesh is not compiled and keeps geometry 0, which Submit and release both pass over.
CompiledMesh compile(RenderInterface& render_interface, const Mesh& mesh, TextureHandle texture) {
    CompiledMesh compiled;
    compiled.texture = texture;
    if (!mesh.indices.empty()) {
        compiled.geometry = render_interface.CompileGeometry(mesh.vertices, mesh.indices);
    }
    return compiled;
}

// Clears the mesh, so a second call does nothing. Without an interface the handle is only
// forgotten.
void release(RenderInterface* render_interface, CompiledMesh& mesh) {
    if (render_interface != nullptr && mesh.geometry != 0) {
        render_interface->ReleaseGeometry(mesh.geometry);
    }
    mesh = {};
}

// Only alpha changes: 200 at opacity 0.5 becomes 100. The clamp keeps the result within a byte.
Colourb faded(Colourb colour, float opacity) {
    return {colour.red, colour.green, colour.blue,
            static_cast<byte>(std::lround(static_cast<float>(colour.alpha) * std::clamp(opacity, 0.0f, 1.0f)))};
}

void push(BuildKey& key, Colourb colour) {
    key.insert(key.end(), {float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha)});
}

// Gives -1 for an attribute that is missing, negative, not finite or does not start with a number.
// What follows the number is not looked at, so "24px" counts as 24.
float attribute_length(const Element& element, const char* name) {
    const String text = element.GetAttribute<String>(name, "");
    if (text.empty()) {
        return -1.0f;
    }
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    return std::isfinite(value) && value >= 0.0f && end != text.c_str() ? value : -1.0f;
}

// A "?" source names an image handed in by the host and stays as it is; others
// are paths from the document's own.
String resolve_source(const Element& element) {
    const String source = element.GetAttribute<String>("src", "");
    if (source.empty() || source[0] == '?') {
        return source;
    }
    const ElementDocument* document = element.GetOwnerDocument();
    String resolved;
    core::System().JoinPath(resolved, document != nullptr ? document->GetSourceURL() : String(), source);
    return resolved;
}

// Opening at the end makes tellg the file's size. A file that does not open, or yields fewer bytes
// than that size, gives false.
bool read_file(const String& path, std::vector<byte>& out) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0) {
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(out.data()), size);
    return static_cast<bool>(file);
}

RenderInterface* interface_of(const Element& element) {
    const Context* context = element.GetContext();
    return context != nullptr ? context->GetRenderInterface() : nullptr;
}

// The image element's texture, loaded when its source changed or was released.
void ensure_image(const Element& element, ElementRenderData& data, RenderInterface& render_interface) {
    const String source = resolve_source(element);
    // A source that failed is not tried again on every call, only once it changes. The same source
    // with neither texture nor failure is what ReleaseSource leaves behind, and goes on to load.
    if (source == data.image_source && (data.image_texture != 0 || data.image_failed || source.empty())) {
        return;
    }
    // Has to come before the assignments below: it releases through the old interface and takes
    // the element out of holders under the old source.
    data.ReleaseImage();
    data.render_interface = &render_interface;
    data.image_source = source;
    if (source.empty()) {
        return;
    }
    data.image_texture = render_interface.LoadTexture(data.image_dimensions, source);
    if (data.image_texture == 0) {
        data.image_failed = true;
        Log::Message(Log::LT_WARNING, "Could not load the image '%s'; it is not drawn.", source.c_str());
        return;
    }
    holders()[source].insert(&data);
}

// The icon file's bytes, read again when the source changes.
struct SvgFile {
    String source;
    std::vector<byte> bytes;
    bool readable = false;
};

// The source is remembered even when reading fails, so a bad file is read and logged once per
// change of source. An empty file counts as unreadable.
bool ensure_svg_file(const Element& element, SvgFile& file) {
    const String source = resolve_source(element);
    if (source != file.source) {
        file.source = source;
        file.bytes.clear();
        file.readable = !source.empty() && read_file(source, file.bytes) && !file.bytes.empty();
        if (!file.readable && !source.empty()) {
            Log::Message(Log::LT_WARNING, "Could not read the icon '%s'; it is not drawn.", source.c_str());
        }
    }
    return file.readable;
}

// Keyed by the address of the element's data. The destructor of that data removes the entry, so
// new data at the same address does not find old bytes.
std::map<const ElementRenderData*, SvgFile>& svg_files() {
    static auto* instance = new std::map<const ElementRenderData*, SvgFile>();
    return *instance;
}

// percent_base is the box's size along the value's own axis: 50% of a box 200 wide is 100. Units
// other than percent and dp are taken as pixels.
float length(const Transforms::NumericValue& value, float percent_base, float dp_ratio) {
    switch (value.unit) {
    case Unit::PERCENT: return value.number * percent_base / 100.0f;
    case Unit::DP: return value.number * dp_ratio;
    default: return value.number;
    }
}

// Any unit but radians is taken as degrees.
float angle(const Transforms::NumericValue& value) {
    return value.unit == Unit::RAD ? value.number : value.number * std::numbers::pi_v<float> / 180.0f;
}

Matrix4f translation_matrix(float x, float y) {
    Matrix4f m = Matrix4f::Identity();
    m(0, 3) = x;
    m(1, 3) = y;
    return m;
}

// The element's own transform about its border box's centre, in context pixels.
Matrix4f element_transform(const Transform& transform, Vector2f origin, Vector2f size, float dp_ratio) {
    const Vector2f centre{origin.x + size.x * 0.5f, origin.y + size.y * 0.5f};
    // The product moves the centre to the origin, applies the primitives and moves back. Each step
    // is multiplied on the right, so the last primitive acts first: with translate 10 and then
    // scale 2, a point 5 right of the centre goes to 10 and then to 20.
    Matrix4f m = translation_matrix(centre.x, centre.y);
    for (const TransformPrimitive& primitive : transform.GetPrimitives()) {
        Matrix4f step = Matrix4f::Identity();
        switch (primitive.type) {
        case TransformPrimitive::TRANSLATE2D:
            step = translation_matrix(length(primitive.translate_2d.values[0], size.x, dp_ratio),
                                      length(primitive.translate_2d.values[1], size.y, dp_ratio));
            break;
        case TransformPrimitive::SCALE2D:
            step(0, 0) = primitive.scale_2d.values[0];
            step(1, 1) = primitive.scale_2d.values[1];
            break;
        case TransformPrimitive::ROTATE2D: {
            const float a = angle(primitive.rotate_2d.values[0]);
            step(0, 0) = std::cos(a);
            step(0, 1) = -std::sin(a);
            step(1, 0) = std::sin(a);
            step(1, 1) = std::cos(a);
            break;
        }
        }
        m = m * step;
    }
    return m * translation_matrix(-centre.x, -centre.y);
}

// Edges in context pixels with transforms already applied, so the clips of differently transformed
// ancestors can be intersected directly.
struct Clip {
    bool on = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// What an element inherits while drawing: opacities and transforms multiplied, and clips
// intersected, on the way down from the document.
struct State {
    float opacity = 1.0f;
    bool transformed = false;
    Matrix4f transform = Matrix4f::Identity();
    Clip clip;
};

// Remembers the transform and scissor last sent to the interface, so that Apply sends only
// changes. That works only while nothing else sets them during the frame, and from a known start,
// which the constructor provides by switching both off.
class Frame {
public:
    Frame(const Context& context, RenderInterface& in_render_interface)
        : render_interface(in_render_interface), dp_ratio(context.GetDensityIndependentPixelRatio()) {
        render_interface.SetTransform(nullptr);
        render_interface.EnableScissorRegion(false);
    }

    ~Frame() {
        if (transformed) {
            render_interface.SetTransform(nullptr);
        }
        if (scissor_on) {
            render_interface.EnableScissorRegion(false);
        }
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void Draw(Element& element, const State& parent);
    // A document, then what of it draws on top.
    void DrawDocument(Element& document);
    void Outline(Element& element);

private:
    void Apply(const State& state);
    void DrawBox(Element& element, ElementRenderData& data, const ComputedValues& v, Vector2f origin, float opacity);
    void DrawText(ElementText& text, ElementRenderData& data, const ComputedValues& v, Vector2f origin, float opacity);
    void DrawPicture(Element& element, ElementRenderData& data, const ComputedValues& v, Vector2f origin,
                     float opacity);
    void Submit(const CompiledMesh& mesh, Vector2f origin) {
        if (mesh.geometry != 0) {
            render_interface.RenderGeometry(mesh.geometry, origin, mesh.texture);
        }
    }

    RenderInterface& render_interface;
    float dp_ratio;
    bool transformed = false;
    Matrix4f transform = Matrix4f::Identity();
    bool scissor_on = false;
    Rectanglei scissor;
    std::vector<std::pair<Element*, State>> on_top;
    bool drawing_on_top = false;
};

// Draw puts off the elements meant for the top, together with the State of their place in the
// tree. They keep their ancestors' opacity, transform and clip and cover the rest of this
// document, while later documents still cover them.
void Frame::DrawDocument(Element& document) {
    on_top.clear();
    Draw(document, State{});
    std::vector<std::pair<Element*, State>> later;
    later.swap(on_top);
    // While this is set, Draw puts nothing off. An on-top child inside an on-top element is then
    // drawn in its turn instead of being collected in a list that nobody walks again.
    drawing_on_top = true;
    for (const auto& [element, state] : later) {
        Draw(*element, state);
    }
    drawing_on_top = false;
}

void Frame::Apply(const State& state) {
    // The interface is given the address of the member, not of the caller's state, so the matrix
    // stays alive after this call.
    if (state.transformed != transformed || (state.transformed && !(state.transform == transform))) {
        transformed = state.transformed;
        transform = state.transform;
        render_interface.SetTransform(transformed ? &transform : nullptr);
    }
    if (state.clip.on) {
        // The edges are rounded, not the width, so clips that share an edge still meet: 10.4 to
        // 20.6 becomes 10 to 21, a width of 11.
        const int x0 = static_cast<int>(std::lround(state.clip.x0)), y0 = static_cast<int>(std::lround(state.clip.y0));
        const int x1 = static_cast<int>(std::lround(state.clip.x1)), y1 = static_cast<int>(std::lround(state.clip.y1));
        const Rectanglei region = Rectanglei::FromPositionSize({x0, y0}, {std::max(x1 - x0, 0), std::max(y1 - y0, 0)});
        if (!scissor_on) {
            render_interface.EnableScissorRegion(true);
            scissor_on = true;
            // Sizes above are never negative, so this value equals no region, and the first one
            // after enabling is sent even if it matches the last one used.
            scissor = Rectanglei::FromPositionSize({-1, -1}, {-1, -1});
        }
        if (!(region == scissor)) {
            render_interface.SetScissorRegion(region);
            scissor = region;
        }
    } else if (scissor_on) {
        render_interface.EnableScissorRegion(false);
        scissor_on = false;
    }
}

void Frame::DrawBox(Element& element, ElementRenderData& data, const ComputedValues& v, Vector2f origin,
                    float opacity) {
    const Box& box = element.GetBox();
    BoxLook look;
    look.size = box.GetSize(BoxArea::Border);
    // Sides run top, right, bottom, left and corners clockwise from the top left; BuildBox
    // receives its arrays in this order.
    const BoxEdge edges[4] = {BoxEdge::Top, BoxEdge::Right, BoxEdge::Bottom, BoxEdge::Left};
    const Colourb colours[4] = {v.border_top_color, v.border_right_color, v.border_bottom_color, v.border_left_color};
    for (int s = 0; s < 4; s++) {
        look.borders[s] = box.GetEdge(BoxArea::Border, edges[s]);
        look.border_colours[s] = faded(colours[s], opacity);
    }
    look.background = faded(v.background_color, opacity);
    const Style::LengthPercentage* radii[4] = {&v.border_top_left_radius, &v.border_top_right_radius,
                                               &v.border_bottom_right_radius, &v.border_bottom_left_radius};
    // With 50% on a box 120 wide the radius is 60, whatever the height.
    for (int c = 0; c < 4; c++) {
        // A percentage is of the border box's width.
        look.radii[c] = radii[c]->type == Style::LengthPercentage::Percentage ? radii[c]->value * look.size.x / 100.0f
                                                                              : radii[c]->value;
    }
    // Holds everything put into look, with the opacity inside the faded colours; a new field in
    // look must be added here or a change of it will not show. A box that only moves keeps its
    // mesh.
    BuildKey key{look.size.x, look.size.y};
    for (int s = 0; s < 4; s++) {
        key.push_back(look.borders[s]);
        push(key, look.border_colours[s]);
        key.push_back(look.radii[s]);
    }
    push(key, look.background);
    if (key != data.box_key || data.render_interface != &render_interface) {
        // Goes through the old interface, so it stands before the pointer is replaced.
        release(data.render_interface, data.box);
        data.render_interface = &render_interface;
        data.box_key = std::move(key);
        Mesh mesh;
        BuildBox(look, mesh);
        data.box = compile(render_interface, mesh, 0);
    }
    Submit(data.box, origin);
}

// Builds one mesh per atlas, since a mesh carries a single texture, and reuses them while both the
// key and the versions of the atlases used stay the same.
void Frame::DrawText(ElementText& text, ElementRenderData& data, const ComputedValues& v, Vector2f origin,
                     float opacity) {
    const font::Font font = font::Resolve(v.font_family, v.font_style, v.font_weight, v.font_size);
    const Colourb colour = faded(v.color, opacity);
    BuildKey key{float(font.face), float(font.weight), font.size, v.letter_spacing,
                 static_cast<float>(FontAtlas::Generation())};
    push(key, colour);
    for (const ElementText::Line& line : text.GetLines()) {
        key.insert(key.end(), {line.position.x, line.position.y, line.baseline, float(line.text.size())});
        for (const char c : line.text) {
            key.push_back(float(static_cast<unsigned char>(c)));
        }
    }
    bool current = key == data.content_key && data.render_interface == &render_interface;
    // The stored atlas pointers are followed only while the key, and with it the atlas generation,
    // still matches.
    for (std::size_t i = 0; current && i < data.atlas_versions.size(); i++) {
        const auto* atlas = static_cast<const FontAtlas*>(data.atlas_versions[i].first);
        current = atlas->Version() == data.atlas_versions[i].second;
    }
    if (!current) {
        // Glyphs new to their atlases join them first, so the meshes see the textures as they will be drawn.
        std::vector<std::vector<font::PlacedGlyph>> placed(text.GetLines().size());
        std::vector<FontAtlas*> used;
        std::vector<FontAtlas*> glyph_atlas;
        for (std::size_t i = 0; i < placed.size(); i++) {
            font::PlaceGlyphs(font, text.GetLines()[i].text, v.letter_spacing, placed[i]);
            for (const font::PlacedGlyph& glyph : placed[i]) {
                FontAtlas* atlas = nullptr;
                // A glyph without a face gets a null atlas. It matches none of the used ones
                // further down and is not drawn, but keeps its place in glyph_atlas.
                if (glyph.face >= 0) {
                    atlas = &FontAtlas::Get(render_interface, glyph.face, glyph.weight, font.size);
                    atlas->Require(glyph.codepoint);
                    if (std::find(used.begin(), used.end(), atlas) == used.end()) {
                        used.push_back(atlas);
                    }
                }
                glyph_atlas.push_back(atlas);
            }
        }
        // Uses the old interface pointer and clears content_key, so both are set only afterwards.
        data.ReleaseContent();
        data.render_interface = &render_interface;
        data.content_key = std::move(key);
        for (FontAtlas* atlas : used) {
            const TextureHandle texture = atlas->Texture();
            // Read after Require and Texture, so that a version raised by either is the one
            // stored. An earlier number would make the text look outdated at the next draw.
            data.atlas_versions.emplace_back(atlas, atlas->Version());
            Mesh mesh;
            std::size_t index = 0;
            for (std::size_t i = 0; i < placed.size(); i++) {
                const ElementText::Line& line = text.GetLines()[i];
                for (const font::PlacedGlyph& glyph : placed[i]) {
                    // index runs over the glyphs of all lines in the order in which glyph_atlas
                    // was filled, so it must advance for skipped glyphs too.
                    if (glyph_atlas[index++] != atlas) {
                        continue;
                    }
                    const AtlasGlyph& shape = atlas->Glyph(glyph.codepoint);
                    if (!shape.ink) {
                        continue;
                    }
                    // Whole pixels keep the coverage as the rasteriser made it.
                    const Vector2f at{std::round(line.position.x + glyph.x) + shape.offset.x,
                                      std::round(line.baseline) + shape.offset.y};
                    // The horizontal sum is rounded once: a line at 10.3 with a glyph at 4.4 gives
                    // 15, where rounding each part would give 14.
                    AddQuad(mesh, at, shape.size, colour, shape.uv0, shape.uv1);
                }
            }
            data.content.push_back(compile(render_interface, mesh, texture));
        }
    }
    for (const CompiledMesh& mesh : data.content) {
        Submit(mesh, origin);
    }
}

// Brings the texture up to date, then the quad over the content box. An image's texture is
// stretched to that box, while an icon is rasterised for the size at which it is drawn.
void Frame::DrawPicture(Element& element, ElementRenderData& data, const ComputedValues& v, Vector2f origin,
                        float opacity) {
    const Box& box = element.GetBox();
    const Vector2f position = box.GetPosition(BoxArea::Content);
    const Vector2f size = box.GetSize(BoxArea::Content);
    TextureHandle texture = 0;
    if (element.GetTagName() == "img") {
        ensure_image(element, data, render_interface);
        texture = data.image_texture;
    } else {
        SvgFile& file = svg_files()[&data];
        const bool readable = ensure_svg_file(element, file);
        const Vector2i pixels{static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y))};
        // A width of 23.6 counts as 24 pixels, so changes that round to the same size keep the
        // texture. Source and size are stored even if rasterising fails, which keeps a broken icon
        // from being tried and logged every frame.
        if (file.source != data.svg_source || pixels != data.svg_size || data.render_interface != &render_interface) {
            data.ReleaseSvg();
            data.render_interface = &render_interface;
            data.svg_source = file.source;
            data.svg_size = pixels;
            std::vector<byte> rgba;
            String error;
            if (readable && pixels.x > 0 && pixels.y > 0) {
                if (RasteriseSvg(file.bytes.data(), file.bytes.size(), pixels.x, pixels.y, rgba, error)) {
                    data.svg_texture = render_interface.GenerateTexture(rgba, pixels);
                } else {
                    data.svg_failed = true;
                    Log::Message(Log::LT_WARNING, "Could not draw the icon '%s' (%s); it is not drawn.",
                                 file.source.c_str(), error.c_str());
                }
            }
        }
        texture = data.svg_texture;
    }
    const Colourb colour = faded(v.image_color, opacity);
    BuildKey key{position.x, position.y, size.x, size.y, static_cast<float>(texture)};
    push(key, colour);
    // With texture 0 the key is stored and the content stays empty, so nothing is drawn. Once
    // there is a texture, its handle changes the key and the quad is built.
    if (key != data.content_key) {
        data.ReleaseContent();
        data.content_key = std::move(key);
        if (texture != 0) {
            Mesh mesh;
            AddQuad(mesh, position, size, colour);
            data.content.push_back(compile(render_interface, mesh, texture));
        }
    }
    for (const CompiledMesh& mesh : data.content) {
        Submit(mesh, origin);
    }
}

// Draws the element, then its children with the state derived here. An early return drops the
// whole subtree, whereas a visibility other than visible skips only the element's own drawing,
// since a child may be visible again.
void Frame::Draw(Element& element, const State& parent) {
    const ComputedValues& v = element.GetComputedValues();
    const bool is_text = element.GetTagName() == "#text";
    if (v.display == Style::Display::None && !is_text) {
        return;
    }
    State state = parent;
    if (!is_text) {
        // Nested values multiply: 0.5 inside 0.5 draws at 0.25. Text takes its parent's product
        // unchanged.
        state.opacity *= std::clamp(v.opacity, 0.0f, 1.0f);
    }
    if (state.opacity <= 0.0f) {
        return;
    }
    const Vector2f origin = element.GetAbsoluteOffset(BoxArea::Border);
    const Box& box = element.GetBox();
    if (Matrix4f own; !is_text && OwnTransform(element, dp_ratio, own)) {
        // The element's own matrix stands on the right, so it acts first and those of its
        // ancestors after it.
        state.transform = state.transform * own;
        state.transformed = true;
    }
    // Applied before the element's own clip is added further down, so its overflow cuts its
    // children but not its own borders.
    Apply(state);
    ElementRenderData& data = DataOf(element);
    if (v.visibility == Style::Visibility::Visible) {
        if (is_text) {
            DrawText(static_cast<ElementText&>(element), data, v, origin, state.opacity);
        } else {
            DrawBox(element, data, v, origin, state.opacity);
            if (IsReplaced(element)) {
                DrawPicture(element, data, v, origin, state.opacity);
            }
        }
    }
    // One axis that is not visible is enough to clip both.
    if (!is_text && (v.overflow_x != Style::Overflow::Visible || v.overflow_y != Style::Overflow::Visible)) {
        // The padding box; under a transform, the bounds of where it lands.
        const Vector2f p = origin + box.GetPosition(BoxArea::Padding);
        const Vector2f s = box.GetSize(BoxArea::Padding);
        float x0 = p.x, y0 = p.y, x1 = p.x + s.x, y1 = p.y + s.y;
        if (state.transformed) {
            TransformBounds(state.transform, x0, y0, x1, y1);
        }
        if (state.clip.on) {
            x0 = std::max(x0, state.clip.x0);
            y0 = std::max(y0, state.clip.y0);
            x1 = std::min(x1, state.clip.x1);
            y1 = std::min(y1, state.clip.y1);
        }
        // Keeps clips that do not overlap from getting a negative size: with an inherited clip
        // ending at 100 and a box from 150 to 200, x1 is 100 and is raised to 150, a width of 0.
        state.clip = {true, x0, y0, std::max(x1, x0), std::max(y1, y0)};
    }
    // In-flow children first, then the positioned ones, each in tree order.
    const int count = element.GetNumChildren(true);
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < count; i++) {
            Element& child = *element.GetChild(i);
            const bool positioned =
                child.GetTagName() != "#text" && child.GetComputedValues().position != Style::Position::Static;
            if (positioned != (pass == 1)) {
                continue;
            }
            // The state stored here already includes this element's clip, so the child is still
            // cut by it when DrawDocument gets to it.
            if (child.IsDrawnOnTop() && !drawing_on_top) {
                on_top.push_back({&child, state});
            } else {
                Draw(child, state);
            }
        }
    }
}

// Compiles and releases its mesh on the spot, so it leaves nothing in the element's data. An
// element that is not visible keeps its children from being outlined as well.
void Frame::Outline(Element& element) {
    if (element.GetTagName() == "#text" || !element.IsVisible()) {
        return;
    }
    const Vector2f size = element.GetBox().GetSize(BoxArea::Border);
    if (size.x > 0.0f && size.y > 0.0f) {
        Mesh mesh;
        AddOutline(mesh, {0.0f, 0.0f}, size, debugger_outline_colour);
        const CompiledGeometryHandle geometry = render_interface.CompileGeometry(mesh.vertices, mesh.indices);
        if (geometry != 0) {
            render_interface.RenderGeometry(geometry, element.GetAbsoluteOffset(BoxArea::Border), 0);
            render_interface.ReleaseGeometry(geometry);
        }
    }
    for (int i = 0; i < element.GetNumChildren(true); i++) {
        Outline(*element.GetChild(i));
    }
}

} // namespace

// Defined where ElementRenderData is complete, so code that merely owns the pointer does not need
// the full type.
void ElementRenderDataDeleter::operator()(ElementRenderData* data) const {
    delete data;
}

// Created on first use and owned by the element, so callers may keep the reference only as long as
// the element lives.
ElementRenderData& DataOf(Element& element) {
    if (!element.render_data_) {
        element.render_data_.reset(new ElementRenderData());
    }
    return *element.render_data_;
}

// Both holders and svg_files know this object by its address. ReleaseImage and the erase below
// take it out of them, or they would be left pointing at freed memory.
ElementRenderData::~ElementRenderData() {
    release(render_interface, box);
    ReleaseContent();
    ReleaseImage();
    ReleaseSvg();
    svg_files().erase(this);
}

// The draw methods never build an empty key, so clearing it makes the next draw compile again.
void ElementRenderData::ReleaseContent() {
    for (CompiledMesh& mesh : content) {
        release(render_interface, mesh);
    }
    content.clear();
    content_key.clear();
    atlas_versions.clear();
}

// The element is unregistered before image_source is cleared, because the source is its key in
// holders. An entry goes away with its last holder.
void ElementRenderData::ReleaseImage() {
    if (image_texture != 0 && render_interface != nullptr) {
        render_interface->ReleaseTexture(image_texture);
    }
    if (!image_source.empty()) {
        auto& all = holders();
        if (const auto found = all.find(image_source); found != all.end()) {
            found->second.erase(this);
            if (found->second.empty()) {
                all.erase(found);
            }
        }
    }
    image_texture = 0;
    image_dimensions = {};
    image_failed = false;
    image_source.clear();
}

// The file's bytes stay in svg_files, so another size can be rasterised without reading the file
// again.
void ElementRenderData::ReleaseSvg() {
    if (svg_texture != 0 && render_interface != nullptr) {
        render_interface->ReleaseTexture(svg_texture);
    }
    svg_texture = 0;
    svg_failed = false;
    svg_size = {};
    svg_source.clear();
}

// DrawPicture and IntrinsicSize treat a replaced element that is not img as an icon, so a further
// tag here needs its own branch in both.
bool IsReplaced(const Element& element) {
    const String& tag = element.GetTagName();
    return tag == "img" || tag == "svg";
}

// With both attributes given, no file is touched. With one, the other follows the picture's own
// ratio: a 64 by 32 image with width 100 gets the height 100 * 32 / 64 = 50. If that ratio is
// unknown, the given length serves for both. False leaves size unchanged.
bool IntrinsicSize(const Element& element, Vector2f& size) {
    if (!IsReplaced(element)) {
        return false;
    }
    const float width = attribute_length(element, "width"), height = attribute_length(element, "height");
    if (width >= 0.0f && height >= 0.0f) {
        size = {width, height};
        return true;
    }
    Vector2f own;
    bool known = false;
    // Measuring fills the same cache that drawing uses, so an image loaded here is not loaded
    // again by DrawPicture.
    ElementRenderData& data = DataOf(const_cast<Element&>(element));
    if (element.GetTagName() == "img") {
        if (RenderInterface* render_interface = interface_of(element)) {
            ensure_image(element, data, *render_interface);
            own = {static_cast<float>(data.image_dimensions.x), static_cast<float>(data.image_dimensions.y)};
            known = data.image_texture != 0;
        }
    } else {
        SvgFile& file = svg_files()[&data];
        known = ensure_svg_file(element, file) && SvgIntrinsicSize(file.bytes.data(), file.bytes.size(), own);
    }
    if (width >= 0.0f) {
        size = {width, known && own.x > 0.0f ? width * own.y / own.x : width};
        return true;
    }
    if (height >= 0.0f) {
        size = {known && own.y > 0.0f ? height * own.x / own.y : height, height};
        return true;
    }
    if (known) {
        size = own;
    }
    return known;
}

// Replaces the rectangle by the upright bounds of its transformed corners, which for a rotated box
// is more than the box covers. A quarter turn taking (x, y) to (-y, x) makes 0..10 by 0..4 into
// -4..0 by 0..10.
void TransformBounds(const Matrix4f& m, float& x0, float& y0, float& x1, float& y1) {
    // Copied first, because the edges are overwritten with the start values of the search for
    // minimum and maximum.
    const Vector2f corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    x0 = y0 = std::numeric_limits<float>::max();
    x1 = y1 = -std::numeric_limits<float>::max();
    for (const Vector2f& c : corners) {
        // The matrices element_transform builds leave w at 1; the division matters only for one
        // with a perspective row.
        const float w = m(3, 0) * c.x + m(3, 1) * c.y + m(3, 3);
        const float x = (m(0, 0) * c.x + m(0, 1) * c.y + m(0, 3)) / w;
        const float y = (m(1, 0) * c.x + m(1, 1) * c.y + m(1, 3)) / w;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
}

// False leaves transform unwritten, so the caller may read it only after true. A transform without
// primitives counts as none.
bool OwnTransform(const Element& element, float dp_ratio, Matrix4f& transform) {
    const ComputedValues& v = element.GetComputedValues();
    if (!v.transform || v.transform->GetNumPrimitives() == 0) {
        return false;
    }
    transform = element_transform(*v.transform, element.GetAbsoluteOffset(BoxArea::Border),
                                  element.GetBox().GetSize(BoxArea::Border), dp_ratio);
    return true;
}

// Documents are drawn in index order, so a later one covers an earlier one. The debugger's
// outlines follow in a loop of their own and lie over all of them.
void RenderContext(Context& context) {
    RenderInterface* render_interface = context.GetRenderInterface();
    if (render_interface == nullptr) {
        return;
    }
    // Declared before frame and so destroyed after it: the atlases end their frame once the render
    // state has been reset.
    struct EndFrame {
        ~EndFrame() { FontAtlas::EndFrame(); }
    } end_frame;
    Frame frame(context, *render_interface);
    for (int i = 0; i < context.GetNumDocuments(); i++) {
        ElementDocument* document = context.GetDocument(i);
        if (document != nullptr && document->IsVisible()) {
            frame.DrawDocument(*document);
        }
    }
    if (core::DebuggerContext() == &context) {
        for (int i = 0; i < context.GetNumDocuments(); i++) {
            ElementDocument* document = context.GetDocument(i);
            if (document != nullptr && document->IsVisible()) {
                frame.Outline(*document);
            }
        }
    }
}

// Expects the source as resolve_source returns it, which for a path is the joined one and not the
// src attribute as written. A source that no element holds is ignored.
void ReleaseSource(const String& source) {
    auto& all = holders();
    const auto found = all.find(source);
    if (found == all.end()) {
        return;
    }
    // The entry is taken out as a whole; each element registers again when ensure_image next loads
    // the source.
    const std::set<ElementRenderData*> holding = std::move(found->second);
    all.erase(found);
    for (ElementRenderData* data : holding) {
        if (data->image_texture != 0 && data->render_interface != nullptr) {
            data->render_interface->ReleaseTexture(data->image_texture);
        }
        data->image_texture = 0;
        data->image_dimensions = {};
        // The quad was compiled with the handle just released, so it has to go as well.
        data->ReleaseContent();
        // The source stays, so the next frame loads it again.
    }
}

void ReleaseFontAtlases(RenderInterface* render_interface) {
    FontAtlas::ReleaseAll(render_interface);
}

} // namespace render

void ReleaseTexture(const String& source) {
    render::ReleaseSource(source);
}

} // namespace Rml
