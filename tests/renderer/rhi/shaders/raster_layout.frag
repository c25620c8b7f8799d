#version 450
// Reads a little of each set of the renderer's raster layout.
layout(set = 0, binding = 1) uniform Shared {
    vec4 tint;
};
layout(set = 0, binding = 7) uniform sampler linearSampler;
layout(set = 1, binding = 0) uniform texture2D textures[16];
layout(set = 2, binding = 0) uniform texture2D otherTextures[16];
layout(set = 3, binding = 0) uniform Framebuffer {
    vec4 scale;
};
layout(set = 3, binding = 1) uniform texture2D depth;
layout(push_constant) uniform Constants {
    uint textureIndex;
    uint otherIndex;
};
layout(location = 0) out vec4 color;

void main() {
    vec4 a = texture(sampler2D(textures[textureIndex], linearSampler), vec2(0.5));
    vec4 b = texture(sampler2D(otherTextures[otherIndex], linearSampler), vec2(0.5));
    color = (a + b + texelFetch(sampler2D(depth, linearSampler), ivec2(0), 0)) * tint * scale;
}
