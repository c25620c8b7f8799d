/*
 * Lets a renderer written against the older interface serve callers of the newer RenderInterface.
 * RenderInterfaceCompatibility builds the adapter in its constructor and gives it out through
 * GetAdaptedInterface; calls made on the adapter are forwarded back to the legacy object. Geometry
 * is the part that needs state: the new interface compiles without knowing the texture, while the
 * old one wants it at compile time, so legacy compilation waits until the first draw with each
 * texture. ReleaseGeometry ends a geometry and gives back the legacy handles made for it.
 */
#include "RmlUi/Core/RenderInterface.h"
#include "RmlUi/Core/RenderInterfaceCompatibility.h"

#include <unordered_map>
#include <vector>

namespace Rml {

RenderInterface::RenderInterface() = default;
RenderInterface::~RenderInterface() = default;
void RenderInterface::SetTransform(const Matrix4f*) {}

// Keeps a copy of each compiled geometry. Per texture it asks the older interface
// once to compile it; where that gives 0, the copy is drawn raw every time.
class RenderInterfaceAdapter final : public RenderInterface {
public:
    explicit RenderInterfaceAdapter(RenderInterfaceCompatibility& in_legacy) : legacy(in_legacy) {}

    ~RenderInterfaceAdapter() override {
        for (auto& [handle, geometry] : geometries) {
            release_compiled(geometry);
        }
    }

    CompiledGeometryHandle CompileGeometry(Span<const Vertex> vertices, Span<const int> indices) override {
        // Handles count up from 1, so 0 is not given out and a released handle does not come back
        // as another geometry.
        const CompiledGeometryHandle handle = next_handle++;
        Geometry& geometry = geometries[handle];
        // The legacy calls come later, when the caller's spans may be gone, and take non-const
        // pointers, so both arrays are copied.
        geometry.vertices.assign(vertices.begin(), vertices.end());
        geometry.indices.assign(indices.begin(), indices.end());
        return handle;
    }

    // An unknown or released handle draws nothing. A geometry drawn with textures 3, 3 and 5 is
    // compiled twice, at the first draw with each texture.
    void RenderGeometry(CompiledGeometryHandle handle, Vector2f translation, TextureHandle texture) override {
        const auto found = geometries.find(handle);
        if (found == geometries.end()) {
            return;
        }
        Geometry& geometry = found->second;
        auto compiled = geometry.compiled.find(texture);
        if (compiled == geometry.compiled.end()) {
            const CompiledGeometryHandle made =
                legacy.CompileGeometry(geometry.vertices.data(), static_cast<int>(geometry.vertices.size()),
                                       geometry.indices.data(), static_cast<int>(geometry.indices.size()), texture);
            // A refusal is stored too: the 0 in the map keeps the legacy side from being asked
            // again on the next draw.
            compiled = geometry.compiled.emplace(texture, made).first;
        }
        if (compiled->second != 0) {
            legacy.RenderCompiledGeometry(compiled->second, translation);
        } else {
            legacy.RenderGeometry(geometry.vertices.data(), static_cast<int>(geometry.vertices.size()),
                                  geometry.indices.data(), static_cast<int>(geometry.indices.size()), texture,
                                  translation);
        }
    }

    void ReleaseGeometry(CompiledGeometryHandle handle) override {
        const auto found = geometries.find(handle);
        if (found == geometries.end()) {
            return;
        }
        // The legacy handles are recorded only in this entry, so they have to go back before it is
        // erased.
        release_compiled(found->second);
        geometries.erase(found);
    }

    // The legacy call reports success apart from the handle. Here failure becomes handle 0,
    // whatever was written into the handle before.
    TextureHandle LoadTexture(Vector2i& texture_dimensions, const String& source) override {
        TextureHandle handle = 0;
        return legacy.LoadTexture(handle, texture_dimensions, source) ? handle : 0;
    }

    TextureHandle GenerateTexture(Span<const byte> source, Vector2i source_dimensions) override {
        TextureHandle handle = 0;
        return legacy.GenerateTexture(handle, source.data(), source_dimensions) ? handle : 0;
    }

    void ReleaseTexture(TextureHandle texture) override { legacy.ReleaseTexture(texture); }
    void EnableScissorRegion(bool enable) override { legacy.EnableScissorRegion(enable); }
    // The older call takes the top left corner and the size: a region from 10,20 to 110,70 goes
    // over as 10, 20, 100, 50.
    void SetScissorRegion(Rectanglei region) override {
        legacy.SetScissorRegion(region.Left(), region.Top(), region.Width(), region.Height());
    }
    void SetTransform(const Matrix4f* transform) override { legacy.SetTransform(transform); }

private:
    struct Geometry {
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        // One legacy handle for each texture drawn so far, 0 for a refusal.
        std::unordered_map<TextureHandle, CompiledGeometryHandle> compiled;
    };

    void release_compiled(Geometry& geometry) {
        for (const auto& [texture, compiled] : geometry.compiled) {
            if (compiled != 0) {
                legacy.ReleaseCompiledGeometry(compiled);
            }
        }
        geometry.compiled.clear();
    }

    RenderInterfaceCompatibility& legacy;
    std::unordered_map<CompiledGeometryHandle, Geometry> geometries;
    CompiledGeometryHandle next_handle = 1;
};

// The adapter's constructor only stores the reference. It must not call through it, because the
// derived renderer is not constructed yet.
RenderInterfaceCompatibility::RenderInterfaceCompatibility()
    : adapter(std::make_unique<RenderInterfaceAdapter>(*this)) {}
RenderInterfaceCompatibility::~RenderInterfaceCompatibility() = default;

// Returning 0 by default sends the adapter down the raw RenderGeometry path, so a renderer without
// compiled geometry need not override the three compiled calls.
CompiledGeometryHandle RenderInterfaceCompatibility::CompileGeometry(Vertex*, int, int*, int, TextureHandle) {
    return 0;
}
void RenderInterfaceCompatibility::RenderCompiledGeometry(CompiledGeometryHandle, const Vector2f&) {}
void RenderInterfaceCompatibility::ReleaseCompiledGeometry(CompiledGeometryHandle) {}
bool RenderInterfaceCompatibility::LoadTexture(TextureHandle&, Vector2i&, const String&) {
    return false;
}
bool RenderInterfaceCompatibility::GenerateTexture(TextureHandle&, const byte*, const Vector2i&) {
    return false;
}
void RenderInterfaceCompatibility::ReleaseTexture(TextureHandle) {}
void RenderInterfaceCompatibility::SetTransform(const Matrix4f*) {}

// Owned by this object and valid only while it lives; callers must not delete it.
RenderInterface* RenderInterfaceCompatibility::GetAdaptedInterface() {
    return adapter.get();
}

} // namespace Rml
