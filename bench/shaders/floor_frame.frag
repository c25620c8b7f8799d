#version 450
// The shade colour, or the texel at the point.
layout(push_constant) uniform Draw {
    vec2 points[4];
    vec2 uvs[4];
    vec4 color;
    float textured;
} draw;
layout(set = 0, binding = 0) uniform sampler2D texels;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
void main() {
    color = draw.textured != 0.0 ? texture(texels, uv) : draw.color;
}
