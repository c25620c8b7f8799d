// A small Gaussian blur from three bilinear taps and one fetch, with weights
// that keep the taps inside the image at its edges.

struct TextureCB {
    uint2 TextureSize;
    float2 TexelSize;
};

[[vk::push_constant]] ConstantBuffer<TextureCB> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> gInput;
[[vk::binding(2, 0)]] RWTexture2D<float4> gOutput;
[[vk::binding(3, 0)]] SamplerState gSampler;

float4 weightsAt(uint2 p, uint2 size) {
    bool firstX = p.x == 0;
    bool firstY = p.y == 0;
    bool lastX = p.x == size.x - 1;
    bool lastY = p.y == size.y - 1;
    if (!firstX && !lastX && !firstY && !lastY) {
        return float4(0.519827, 0.201164, 0.201164, 0.077847);
    }
    if (firstX && firstY) {
        return float4(0.375790, 0.237227, 0.237227, 0.149756);
    }
    if (lastX && firstY) {
        return float4(0.613017, 0.0, 0.386983, 0.0);
    }
    if (firstX && lastY) {
        return float4(0.613017, 0.386983, 0.0, 0.0);
    }
    if (lastX && lastY) {
        return float4(1.0, 0.0, 0.0, 0.0);
    }
    if (firstX) {
        return float4(0.441979, 0.279010, 0.171038, 0.107972);
    }
    if (lastX) {
        return float4(0.720990, 0.0, 0.279010, 0.0);
    }
    if (firstY) {
        return float4(0.441979, 0.171038, 0.279010, 0.107972);
    }
    return float4(0.720990, 0.279010, 0.0, 0.0);
}

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    uint2 size = gConstants.TextureSize;
    if (any(id.xy >= size)) {
        return;
    }
    float2 p = float2(id.xy);
    float2 step = gConstants.TexelSize;
    float4 s0 = gInput.SampleLevel(gSampler, (p + float2(0.113017, 0.113017)) * step, 0);
    float4 s1 = gInput.SampleLevel(gSampler, (p + float2(1.5, 0.113017)) * step, 0);
    float4 s2 = gInput.SampleLevel(gSampler, (p + float2(0.113017, 1.5)) * step, 0);
    float4 s3 = gInput.Load(int3(int2(id.xy) + 1, 0));
    float4 w = weightsAt(id.xy, size);
    gOutput[id.xy] = w.x * s0 + w.y * s1 + w.z * s2 + w.w * s3;
}
