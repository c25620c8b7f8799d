#pragma once

// Triangle meshes of an element's box: background, per-side borders and
// per-corner radii with a feathered edge, and plain quads.

#include "ElementRenderer.hpp"

namespace Rml::render {

struct BoxLook {
    Vector2f size;             // the border box
    float borders[4] = {};     // top, right, bottom, left
    Colourb border_colours[4]; // the same order
    Colourb background{0, 0, 0, 0};
    float radii[4] = {}; // top-left, top-right, bottom-right, bottom-left
};

// The box from its top-left corner. Edges are feathered over 1 px centred on
// them, so an edge on a pixel boundary leaves the pixels outside it untouched
// and covers those inside fully. Nothing is added when nothing shows.
void BuildBox(const BoxLook& look, Mesh& mesh);
void AddQuad(Mesh& mesh, Vector2f position, Vector2f size, Colourb colour, Vector2f uv0 = {0, 0},
             Vector2f uv1 = {1, 1});
// A 1 px frame just inside the rectangle.
void AddOutline(Mesh& mesh, Vector2f position, Vector2f size, Colourb colour);

} // namespace Rml::render
