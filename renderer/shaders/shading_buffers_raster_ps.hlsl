// Resolves the shading buffers of one pixel: the lighting accumulations are
// kept as the filtered lighting, and the lit colour is drawn.

#include "raytracing_params.hlsli"

[[vk::binding(25, 0)]] ConstantBuffer<RaytracingParams> RtParams;
[[vk::binding(46, 0)]] RWTexture2D<float4> gShadingPosition;
[[vk::binding(47, 0)]] RWTexture2D<float4> gShadingNormal;
[[vk::binding(48, 0)]] RWTexture2D<float4> gShadingSpecular;
[[vk::binding(49, 0)]] RWTexture2D<float4> gDiffuse;
[[vk::binding(50, 0)]] RWTexture2D<uint> gInstanceId;
[[vk::binding(51, 0)]] RWTexture2D<float4> gDirectLightAccum;
[[vk::binding(52, 0)]] RWTexture2D<float4> gIndirectLightAccum;
[[vk::binding(53, 0)]] RWTexture2D<float4> gReflection;
[[vk::binding(54, 0)]] RWTexture2D<float4> gRefraction;
[[vk::binding(55, 0)]] RWTexture2D<float4> gTransparent;
[[vk::binding(56, 0)]] RWTexture2D<float2> gFlow;
[[vk::binding(57, 0)]] RWTexture2D<float> gReactiveMask;
[[vk::binding(58, 0)]] RWTexture2D<float> gLockMask;
[[vk::binding(60, 0)]] RWTexture2D<float> gDepth;
[[vk::binding(65, 0)]] RWTexture2D<float4> gFilteredDirectLight;
[[vk::binding(66, 0)]] RWTexture2D<float4> gFilteredIndirectLight;

float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    // Read so that the coordinates stay in the interface the vertex program matches.
    if (uv.x < 0.0) {
        discard;
    }
    uint2 pixel = uint2(position.xy);
    float4 direct = gDirectLightAccum[pixel];
    float4 indirect = gIndirectLightAccum[pixel];
    gFilteredDirectLight[pixel] = direct;
    gFilteredIndirectLight[pixel] = indirect * RtParams.giDiffuseStrength;
    float4 diffuse = gDiffuse[pixel];
    float3 light = direct.rgb + indirect.rgb * RtParams.giDiffuseStrength + RtParams.ambientBaseColor.rgb;
    float3 color = diffuse.rgb * light + gReflection[pixel].rgb + gRefraction[pixel].rgb + gTransparent[pixel].rgb;
    return float4(color * RtParams.tonemapExposure, diffuse.a);
}
