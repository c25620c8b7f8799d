#pragma once

// The draw-state groups whose change splits draw calls, and the set of groups
// changed since the pending draw call last took them.

#include <cstdint>

namespace Lanth {

struct DrawAttribute {
    enum Enum : std::uint32_t {
        Zero = 0,
        UID = 1,
        Tris = 2,
        Scissor = 5,
        Combine = 7,
        Texture = 8,
        OtherMode = 9,
        GeometryMode = 11,
        PrimColor = 12,
        EnvColor = 13,
        FogColor = 14,
        FillColor = 15,
        BlendColor = 16,
        Lights = 18,
        FramebufferPair = 21,
        PrimDepth = 22,
        Convert = 23,
        Key = 24,
        ExtraDrawValue = 25,
        Extended = 26,
        ExtendedFlags = 27,
    };

    static const char* name(std::uint32_t attribute);
};

struct DrawStatus {
    std::uint32_t changed = 0;

    void clear() { changed = 0; }
    void assign(std::uint32_t value) { changed = value; }
    bool isChanged(std::uint32_t attribute) const { return attribute < 32 && ((changed >> attribute) & 1u) != 0; }
    bool isAnyChanged() const { return changed != 0; }
};

} // namespace Lanth
