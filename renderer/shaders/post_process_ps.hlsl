// Motion blur along the flow, then exposure against the average luminance and
// a black-to-white mapping.

#include "raytracing_params.hlsli"

[[vk::binding(0, 0)]] ConstantBuffer<RaytracingParams> RtParams;
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] Texture2D<float4> gFlow;
[[vk::binding(3, 0)]] Texture2D<float4> gLumaAvg;
[[vk::binding(4, 0)]] SamplerState gSampler;

float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    float2 flow = gFlow.SampleLevel(gSampler, uv, 0).xy / RtParams.resolution.xy;
    float strength = RtParams.motionBlurStrength;
    uint samples = RtParams.motionBlurSamples;
    float4 color;
    if (strength > 0.0 && samples > 0 && length(flow) > 1e-6) {
        color = 0.0;
        for (uint i = 0; i < samples; i++) {
            float2 at = clamp(uv - flow * strength * 0.5 + flow * float(i) * strength / float(samples), 0.0, 1.0);
            color += gInput.SampleLevel(gSampler, at, 0);
        }
        color /= float(samples);
    } else {
        color = gInput.SampleLevel(gSampler, uv, 0);
    }
    color = max(color, 0.0);
    color.rgb *= RtParams.tonemapExposure / gLumaAvg.Load(int3(0, 0, 0)).r;
    color.rgb = (color.rgb - RtParams.tonemapBlack) / (RtParams.tonemapWhite - RtParams.tonemapBlack);
    return saturate(color);
}
