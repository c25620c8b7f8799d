#version 450
// Rectangle d of the grid (instance d) as two triangles: 16 x 16 framebuffer
// pixels, 20 a row, 24 pixels apart down, at `scale` target pixels each; its
// texture coordinate is the framebuffer pixel, one texel each.
layout(push_constant) uniform Grid {
    vec2 targetSize;
    float scale;
} grid;
layout(location = 0) out vec4 shade;
layout(location = 1) out vec2 uv;
void main() {
    const int order[6] = int[](0, 1, 2, 2, 1, 3);
    const int corner = order[gl_VertexIndex];
    const int d = gl_InstanceIndex;
    const vec2 topLeft = vec2(float(d % 20) * 16.0, float(d / 20) * 24.0);
    const vec2 point = topLeft + vec2((corner & 1) != 0 ? 16.0 : 0.0, (corner & 2) != 0 ? 16.0 : 0.0);
    const vec2 pixel = point * grid.scale;
    uv = point;
    shade = vec4(float(d % 7) / 7.0, float(d % 5) / 5.0, 0.5, 1.0);
    gl_Position = vec4(2.0 * pixel / grid.targetSize - 1.0, 0.0, 1.0);
}
