/*
 * Turns an attribute number into a readable name. The results are string literals, so they stay
 * valid for the whole run and are never freed, and an unlisted number gives "Unknown" rather than
 * null.
 */
#include "lanth/records/draw_attribute.hpp"

namespace Lanth {

const char* DrawAttribute::name(std::uint32_t attribute) {
    switch (attribute) {
    case Zero: return "Zero";
    case UID: return "UID";
    case Tris: return "Tris";
    case Scissor: return "Scissor";
    case Combine: return "Combine";
    case Texture: return "Texture";
    case OtherMode: return "OtherMode";
    case GeometryMode: return "GeometryMode";
    case PrimColor: return "PrimColor";
    case EnvColor: return "EnvColor";
    case FogColor: return "FogColor";
    case FillColor: return "FillColor";
    case BlendColor: return "BlendColor";
    case Lights: return "Lights";
    case Extended: return "Extended";
    default: return "Unknown";
    }
}

} // namespace Lanth
