#version 450
// One corner of the 3D frame's triangles: its point in clip space, its
// texture coordinate in texels and the vertices' white shade.
layout(location = 0) in vec3 point;
layout(location = 1) in vec2 texel;
layout(location = 0) out vec4 shade;
layout(location = 1) out vec2 uv;
void main() {
    shade = vec4(1.0);
    uv = texel;
    gl_Position = vec4(point, 1.0);
}
