#version 450
// The texel at the point.
layout(set = 0, binding = 0) uniform sampler2D texels;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
void main() {
    color = texture(texels, uv);
}
