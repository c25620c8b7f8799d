// Turns the game's vertices into screen positions, texture coordinates and
// lit colours the way the console's geometry microcode does.

#include "rsp_records.hlsli"

struct RSPProcessCB {
    uint vertexStart;
    uint vertexCount;
    float prevFrameWeight;
    float curFrameWeight;
};

struct RSPViewport {
    Float3 scale;
    Float3 translate;
};

struct RSPFog {
    float mul;
    float offset;
};

struct RSPLight {
    Float3 posDir;
    Float3 col;
    Float3 colc;
    uint kc;
    uint kl;
    uint kq;
};

struct RSPLookAt {
    Float3 x;
    Float3 y;
};

[[vk::push_constant]] ConstantBuffer<RSPProcessCB> gConstants;
[[vk::binding(1, 0)]] Buffer<float> srcPos;
[[vk::binding(2, 0)]] Buffer<float> srcVel;
[[vk::binding(3, 0)]] Buffer<float> srcTc;
[[vk::binding(4, 0)]] Buffer<float> srcTcVel;
[[vk::binding(5, 0)]] Buffer<uint> srcCol;
[[vk::binding(6, 0)]] Buffer<int> srcNorm;
[[vk::binding(7, 0)]] Buffer<uint> srcViewProjIndices;
[[vk::binding(8, 0)]] Buffer<uint> srcWorldIndices;
[[vk::binding(9, 0)]] Buffer<uint> srcFogIndices;
[[vk::binding(10, 0)]] Buffer<uint> srcLightIndices;
[[vk::binding(11, 0)]] Buffer<uint> srcLightCounts;
[[vk::binding(12, 0)]] Buffer<uint> srcLookAtIndices;
[[vk::binding(13, 0)]] StructuredBuffer<RSPViewport> rspViewportVector;
[[vk::binding(14, 0)]] StructuredBuffer<RSPFog> rspFogVector;
[[vk::binding(15, 0)]] StructuredBuffer<RSPLight> rspLightVector;
[[vk::binding(16, 0)]] StructuredBuffer<RSPLookAt> rspLookAtVector;
[[vk::binding(17, 0)]] StructuredBuffer<Matrix> viewProjTransforms;
[[vk::binding(18, 0)]] StructuredBuffer<Matrix> worldTransforms;
[[vk::binding(19, 0)]] RWStructuredBuffer<float4> dstPos;
[[vk::binding(20, 0)]] RWStructuredBuffer<float2> dstTc;
[[vk::binding(21, 0)]] RWStructuredBuffer<float4> dstCol;

static const float Pi = 3.14159265358979;

// Leaves a vector of length 0 as it is.
float3 normalizeSafe(float3 v) {
    float length2 = dot(v, v);
    return length2 > 0.0 ? v * rsqrt(length2) : v;
}

float3 loadFloat3(Buffer<float> buffer, uint first) {
    return float3(buffer[first], buffer[first + 1], buffer[first + 2]);
}

float3 direction(float4x4 world, float3 v) {
    return normalizeSafe(mul(world, float4(v, 0.0)).xyz);
}

[numthreads(64, 1, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (id.x >= gConstants.vertexCount) {
        return;
    }
    uint v = gConstants.vertexStart + id.x;
    uint viewProjIndex = srcViewProjIndices[v];
    float4x4 world = worldTransforms[srcWorldIndices[v]].m;
    float4x4 viewProj = viewProjTransforms[viewProjIndex].m;
    float4x4 transform = mul(world, viewProj);
    float3 normal = float3(srcNorm[4 * v], srcNorm[4 * v + 1], srcNorm[4 * v + 2]) / 127.0;

    float3 position = loadFloat3(srcPos, 3 * v) - loadFloat3(srcVel, 3 * v) * (1.0 - gConstants.curFrameWeight);
    float4 clip = mul(float4(position, 1.0), transform);

    float alpha;
    uint fogIndex = srcFogIndices[v];
    if (fogIndex > 0) {
        RSPFog fog = rspFogVector[fogIndex - 1];
        alpha = saturate((max(clip.z, 0.0) / clip.w * fog.mul + fog.offset) / 255.0);
    } else {
        alpha = float(srcCol[4 * v + 3]) / 255.0;
    }

    float2 texcoord = float2(srcTc[2 * v], srcTc[2 * v + 1]);
    uint lookAtIndex = srcLookAtIndices[v];
    if ((lookAtIndex & 1u) == 0) {
        texcoord -= float2(srcTcVel[2 * v], srcTcVel[2 * v + 1]) * (1.0 - gConstants.curFrameWeight);
    } else {
        RSPLookAt lookAt = rspLookAtVector[lookAtIndex >> 2];
        float3 x = direction(world, toFloat3(lookAt.x));
        float3 y = direction(world, toFloat3(lookAt.y));
        float2 d = clamp(float2(dot(normal, x), dot(normal, y)), -1.0, 1.0);
        float2 g = (lookAtIndex & 2u) != 0 ? acos(-d) * 1024.0 / Pi : (d + 1.0) * 512.0;
        texcoord = texcoord * (1.0 / 65536.0) * g;
    }

    float3 rgb;
    uint lightCount = srcLightCounts[v];
    uint firstLight = srcLightIndices[v];
    if (lightCount == 0) {
        rgb = float3(srcCol[4 * v], srcCol[4 * v + 1], srcCol[4 * v + 2]) / 255.0;
    } else {
        // The last light of the range is the ambient colour.
        float3 accumulated = toFloat3(rspLightVector[firstLight + lightCount - 1].col);
        for (uint j = firstLight; j + 1 < firstLight + lightCount; j++) {
            RSPLight light = rspLightVector[j];
            if (light.kc == 0) {
                accumulated += toFloat3(light.col) * max(dot(normal, direction(world, toFloat3(light.posDir))), 0.0);
            } else {
                float3 worldPosition = mul(float4(loadFloat3(srcPos, 3 * v), 1.0), world).xyz;
                float3 e = toFloat3(light.posDir) - worldPosition;
                float distance = sqrt(e.x * e.x + e.y * e.y + 2.0 * e.z * e.z);
                float3 l = distance > 0.0 ? direction(world, e / distance) : e;
                float intensity = saturate(dot(normal, l) * 4.0);
                float attenuation = 1.0 / (0.5 + 0.0625 * float(light.kc) + exp2(-15.0) * float(light.kl) * distance +
                                           exp2(-19.0) * float(light.kq) * distance * distance);
                attenuation = fmod(attenuation, asfloat(0x3F800008u));
                accumulated += toFloat3(light.col) * intensity * attenuation;
            }
        }
        rgb = min(accumulated, 1.0);
    }

    if (clip.w == 0.0) {
        clip.w = 1e-6;
    }
    RSPViewport viewport = rspViewportVector[viewProjIndex];
    float3 screen = float3(clip.x / clip.w, -clip.y / clip.w, clip.z / clip.w) * toFloat3(viewport.scale) +
                    toFloat3(viewport.translate);
    dstPos[v] = float4(screen, clip.w);
    dstTc[v] = texcoord;
    dstCol[v] = float4(rgb, alpha);
}
