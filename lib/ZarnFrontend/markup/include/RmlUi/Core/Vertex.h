#pragma once

#include "RmlUi/Core/Types.h"

namespace Rml {

// One vertex of the triangles the layer draws: 20 bytes, position, colour, texture coordinate.
struct Vertex {
    Vector2f position;
    Colourb colour;
    Vector2f tex_coord;
};
static_assert(sizeof(Vertex) == 20, "render interfaces read vertices as 20-byte records");

} // namespace Rml
