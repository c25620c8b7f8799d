#version 450
// One of the frame's triangles or rectangles: its corners in clip space and
// their texture coordinates, a rectangle's as corners 0 to 3 of two triangles.
layout(push_constant) uniform Draw {
    vec2 points[4];
    vec2 uvs[4];
    vec4 color;
    float textured;
} draw;
layout(location = 0) out vec2 uv;
void main() {
    const int order[6] = int[](0, 1, 2, 2, 1, 3);
    const int corner = order[gl_VertexIndex];
    uv = draw.uvs[corner];
    gl_Position = vec4(draw.points[corner], 0.0, 1.0);
}
