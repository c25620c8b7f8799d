#version 450
// Reads texel (0, 0) of the texture the push constant names.
layout(set = 0, binding = 0) uniform sampler pointSampler;
layout(set = 0, binding = 1) uniform texture2D textures[4];
layout(push_constant) uniform Constants {
    uint textureIndex;
};
layout(location = 0) out vec4 color;

void main() {
    color = texelFetch(sampler2D(textures[textureIndex], pointSampler), ivec2(0, 0), 0);
}
