#version 450
// One of the frame's triangles or rectangles: its corners in clip space, their
// texture coordinates in texels and the shade colour, a rectangle's as corners
// 0 to 3 of two triangles. The draw's fields follow floor_raster.frag's.
layout(push_constant) uniform Draw {
    layout(offset = 88) vec2 points[4];
    vec2 uvs[4];
    vec4 color;
} draw;
layout(location = 0) out vec4 shade;
layout(location = 1) out vec2 uv;
void main() {
    const int order[6] = int[](0, 1, 2, 2, 1, 3);
    const int corner = order[gl_VertexIndex];
    shade = draw.color;
    uv = draw.uvs[corner];
    gl_Position = vec4(draw.points[corner], 0.0, 1.0);
}
