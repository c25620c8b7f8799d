#version 450
// A full-screen triangle whose texture coordinates run from 0 to 2 across the
// target, so that a pixel program sees coordinates past 1 in its right and
// lower halves.
layout(location = 0) out vec2 uv;

void main() {
    vec2 corner = vec2(gl_VertexIndex == 2 ? 2.0 : 0.0, gl_VertexIndex == 1 ? 2.0 : 0.0);
    uv = corner * 2.0;
    gl_Position = vec4(corner.x * 2.0 - 1.0, corner.y * 2.0 - 1.0, 1.0, 1.0);
}
