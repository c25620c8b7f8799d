#pragma once

// The drawing calls the markup layer makes. A host implements this interface, or
// the older RenderInterfaceCompatibility and hands over its adapted interface.

#include "RmlUi/Core/Matrix4.h"
#include "RmlUi/Core/Types.h"
#include "RmlUi/Core/Vertex.h"

namespace Rml {

class RenderInterface : public NonCopyMoveable {
public:
    RenderInterface();
    virtual ~RenderInterface();

    // Geometry is compiled once and drawn until released; 0 means it could not be compiled.
    virtual CompiledGeometryHandle CompileGeometry(Span<const Vertex> vertices, Span<const int> indices) = 0;
    virtual void RenderGeometry(CompiledGeometryHandle geometry, Vector2f translation, TextureHandle texture) = 0;
    virtual void ReleaseGeometry(CompiledGeometryHandle geometry) = 0;

    // 0 when the texture could not be made.
    virtual TextureHandle LoadTexture(Vector2i& texture_dimensions, const String& source) = 0;
    // From straight-alpha RGBA bytes, four per pixel, rows top to bottom.
    virtual TextureHandle GenerateTexture(Span<const byte> source, Vector2i source_dimensions) = 0;
    virtual void ReleaseTexture(TextureHandle texture) = 0;

    virtual void EnableScissorRegion(bool enable) = 0;
    virtual void SetScissorRegion(Rectanglei region) = 0;

    // Null sets the identity. Default: ignored.
    virtual void SetTransform(const Matrix4f* transform);
};

} // namespace Rml
