// Composes the lighting buffers over the diffuse colour, gamma-corrected.

[[vk::binding(0, 0)]] SamplerState gSampler;
[[vk::binding(2, 0)]] Texture2D<float4> gDiffuse;
[[vk::binding(3, 0)]] Texture2D<float4> gDirectLight;
[[vk::binding(4, 0)]] Texture2D<float4> gIndirectLight;
[[vk::binding(5, 0)]] Texture2D<float4> gReflection;
[[vk::binding(6, 0)]] Texture2D<float4> gRefraction;
[[vk::binding(7, 0)]] Texture2D<float4> gTransparent;

float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    float4 diffuse = gDiffuse.SampleLevel(gSampler, uv, 0);
    const float3 inverseGamma = 1.0 / 2.2;
    if (diffuse.a <= 1e-6) {
        return float4(pow(diffuse.rgb, inverseGamma), 1.0);
    }
    float3 light = gDirectLight.SampleLevel(gSampler, uv, 0).rgb + gIndirectLight.SampleLevel(gSampler, uv, 0).rgb;
    float3 lit = lerp(pow(diffuse.rgb, inverseGamma), pow(diffuse.rgb * light, inverseGamma), diffuse.a);
    float3 added = gReflection.SampleLevel(gSampler, uv, 0).rgb + gRefraction.SampleLevel(gSampler, uv, 0).rgb +
                   gTransparent.SampleLevel(gSampler, uv, 0).rgb;
    return float4(lit + added, 1.0);
}
