#pragma once

// The older form of the render interface: raw geometry each frame with its
// texture, optional compiled geometry, textures returned through out-parameters.
// GetAdaptedInterface gives the RenderInterface the layer calls, which forwards here.

#include "RmlUi/Core/RenderInterface.h"

namespace Rml {

class RenderInterfaceAdapter;

class RenderInterfaceCompatibility : public NonCopyMoveable {
public:
    RenderInterfaceCompatibility();
    virtual ~RenderInterfaceCompatibility();

    virtual void RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                TextureHandle texture, const Vector2f& translation) = 0;

    // Default: no compiled geometry (0), so raw geometry is drawn every time.
    virtual CompiledGeometryHandle CompileGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                                   TextureHandle texture);
    virtual void RenderCompiledGeometry(CompiledGeometryHandle geometry, const Vector2f& translation);
    virtual void ReleaseCompiledGeometry(CompiledGeometryHandle geometry);

    virtual void EnableScissorRegion(bool enable) = 0;
    virtual void SetScissorRegion(int x, int y, int width, int height) = 0;

    // Defaults: no texture (false).
    virtual bool LoadTexture(TextureHandle& texture_handle, Vector2i& texture_dimensions, const String& source);
    virtual bool GenerateTexture(TextureHandle& texture_handle, const byte* source, const Vector2i& source_dimensions);
    virtual void ReleaseTexture(TextureHandle texture);

    virtual void SetTransform(const Matrix4f* transform);

    RenderInterface* GetAdaptedInterface();

private:
    UniquePtr<RenderInterfaceAdapter> adapter;
};

} // namespace Rml
