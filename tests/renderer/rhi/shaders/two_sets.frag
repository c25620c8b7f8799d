#version 450
// Set 0: a sampler and four textures; set 1: a texture range standing for a boundless one.
layout(set = 0, binding = 0) uniform sampler pointSampler;
layout(set = 0, binding = 1) uniform texture2D textures[4];
layout(set = 1, binding = 0) uniform texture2D moreTextures[16];
layout(push_constant) uniform Constants {
    uint textureIndex;
};
layout(location = 0) out vec4 color;

void main() {
    color = texelFetch(sampler2D(textures[textureIndex & 3u], pointSampler), ivec2(0, 0), 0) +
            texelFetch(sampler2D(moreTextures[textureIndex], pointSampler), ivec2(0, 0), 0);
}
