#version 450
// The read-back in the console's formats, as the renderer must give it: the
// colour as 16-bit RGBA 5551 in the rows of the top half, the depth as the
// console's depth words (exponent of leading ones, 11-bit mantissa) in the
// rows below, both in the console's byte order; one pixel of the frame each,
// taken from the rendered targets at `scale` of their pixels per pixel.
#extension GL_EXT_samplerless_texture_functions : require
layout(set = 0, binding = 0) uniform texture2D gColor;
layout(set = 0, binding = 1) uniform texture2D gDepth;
layout(push_constant) uniform Constants {
    uint rows;
    uint scale;
} c;
layout(location = 0) out uint word;

uint swapBytes(uint v) {
    return ((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu);
}

void main() {
    const uvec2 p = uvec2(gl_FragCoord.xy);
    uint value;
    if (p.y < c.rows) {
        const vec4 color = texelFetch(gColor, ivec2(p * c.scale), 0);
        const uvec4 bytes = uvec4(round(clamp(color, 0.0, 1.0) * 255.0));
        value = ((bytes.r >> 3) << 11) | ((bytes.g >> 3) << 6) | ((bytes.b >> 3) << 1) | (bytes.a >> 7);
    } else {
        const float z = texelFetch(gDepth, ivec2(uvec2(p.x, p.y - c.rows) * c.scale), 0).r;
        const uint depth = uint(round(clamp(z, 0.0, 1.0) * 262143.0));
        const uint zeros = ~depth & 0x3F800u;
        const uint exponent = zeros == 0u ? 7u : min(17u - uint(findMSB(zeros)), 7u);
        const uint mantissa = (depth >> (6u - min(exponent, 6u))) & 0x7FFu;
        value = (exponent << 13) | (mantissa << 2);
    }
    word = swapBytes(value);
}
