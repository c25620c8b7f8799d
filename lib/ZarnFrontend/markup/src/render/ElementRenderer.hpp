#pragma once

// Drawing of a context's documents through its render interface.
//
// Every element keeps what it drew last (ElementRenderData): its box geometry
// (background and borders), its content (text batches, or the quad of an image
// or icon) and the textures it holds, each with the inputs it was built from.
// A frame compares those inputs with the element's current look and layout and
// builds again only what differs, so an unchanged document compiles nothing.

#include "RmlUi/Core/Matrix4.h"
#include "RmlUi/Core/Types.h"
#include "RmlUi/Core/Vertex.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Rml {

class RenderInterface;

namespace render {

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

// One compiled mesh with the texture it is drawn with.
struct CompiledMesh {
    CompiledGeometryHandle geometry = 0;
    TextureHandle texture = 0;
};

// The key a mesh was built from; a different key builds it again.
using BuildKey = std::vector<float>;

struct ElementRenderData {
    RenderInterface* render_interface = nullptr; // where the handles below live
    BuildKey box_key;
    CompiledMesh box;
    BuildKey content_key;
    std::vector<CompiledMesh> content;
    // Text: the atlases its meshes use, with the versions they were built against.
    std::vector<std::pair<const void*, std::uint64_t>> atlas_versions;
    // The image source the element holds a texture of (resolved), and that texture.
    String image_source;
    TextureHandle image_texture = 0;
    Vector2i image_dimensions;
    bool image_failed = false;
    // An icon's raster: its size and the source it was made of.
    String svg_source;
    Vector2i svg_size;
    TextureHandle svg_texture = 0;
    bool svg_failed = false;

    ~ElementRenderData();
    void ReleaseContent();
    void ReleaseImage();
    void ReleaseSvg();
};

// img and svg: elements whose content is one picture.
bool IsReplaced(const Element& element);
// The size a picture element's source gives (attributes width and height, else
// the image's texture size or the icon's own size); false for other elements or
// where none is known.
bool IntrinsicSize(const Element& element, Vector2f& size);

// Where a rectangle lands under a transform: the bounds of its corners.
void TransformBounds(const Matrix4f& m, float& x0, float& y0, float& x1, float& y1);

// The element's own transform (about its border box's centre) in context
// pixels; false when it has none.
bool OwnTransform(const Element& element, float dp_ratio, Matrix4f& transform);

// Draws every shown document of the context, bottom first.
void RenderContext(Context& context);

// Releases the texture of every element that shows the source; they load it
// again when next drawn.
void ReleaseSource(const String& source);
// Releases the glyph atlases made for the render interface (when its last context goes).
void ReleaseFontAtlases(RenderInterface* render_interface);

} // namespace render
} // namespace Rml
