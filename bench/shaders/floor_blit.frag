#version 450
// The input sampled with the bilinear filter where the pixel's centre falls, opaque.
layout(set = 0, binding = 1) uniform sampler2D gInput;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
void main() {
    color = vec4(textureLod(gInput, uv, 0.0).rgb, 1.0);
}
