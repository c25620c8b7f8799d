#version 450
// Each pixel the mean of its 2 x 2 block of input texels.
#extension GL_EXT_samplerless_texture_functions : require
layout(set = 0, binding = 1) uniform texture2D gInput;
layout(location = 0) out vec4 color;
void main() {
    const ivec2 o = 2 * ivec2(gl_FragCoord.xy);
    color = 0.25 * (texelFetch(gInput, o, 0) + texelFetch(gInput, o + ivec2(1, 0), 0) +
                    texelFetch(gInput, o + ivec2(0, 1), 0) + texelFetch(gInput, o + ivec2(1, 1), 0));
}
