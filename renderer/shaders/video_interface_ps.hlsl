// Blits the video area of a texture with the VI's gamma; black outside it.
// PIXEL_SCALING moves each sample towards its texel centre by the pixel's
// footprint, so that scaled texels keep sharp, anti-aliased edges. NO_GAMMA
// is the form for a VI without gamma: its power of 1 is the identity, and on a
// software device the power is a good part of the pass (a branch on the
// constant does not skip it there). WHOLE_TEXELS is the form for a picture
// where each pixel shows one texel as it is (no gamma, the texture the video's
// size, an integer scale): the texel under the pixel's centre, opaque.
// TEXEL_ROWS is pixel scaling drawn one pixel row a texel row, where it clamps
// every window row of a texel row to that row's centre: the centre, as the
// window's rows compute it.

struct VideoInterfaceCB {
    float2 videoResolution;
    float2 textureResolution;
    float gamma;
};

[[vk::push_constant]] ConstantBuffer<VideoInterfaceCB> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] SamplerState gSampler;

float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
#ifdef WHOLE_TEXELS
    return float4(gInput.SampleLevel(gSampler, uv, 0).rgb, 1.0);
#else
#ifdef PIXEL_SCALING
    float2 q = uv * gConstants.videoResolution;
    float2 f = floor(q + 0.5);
    float2 s = clamp((q - f) / fwidth(q) + f, f - 0.5, f + 0.5) / gConstants.textureResolution;
#else
    float2 s = uv * gConstants.videoResolution / gConstants.textureResolution;
#endif
#ifdef TEXEL_ROWS
    s.y = (floor(uv.y * gConstants.videoResolution.y) + 0.5) / gConstants.textureResolution.y;
#endif
    float2 edge = gConstants.videoResolution / gConstants.textureResolution;
    float2 halfTexel = 0.5 / gConstants.textureResolution;
    float4 color = gInput.SampleLevel(gSampler, clamp(s, halfTexel, edge - halfTexel), 0);
#ifndef NO_GAMMA
    color = pow(color, gConstants.gamma);
#endif
    color.rgb *= max(1.0 - step(edge.x, s.x) - step(edge.y, s.y), 0.0);
    color.a = 1.0;
    return color;
#endif
}
