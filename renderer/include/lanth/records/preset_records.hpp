#pragma once

// The two records presets share with the renderer: the material values kept
// once per draw call and the light record of the projections' light lists.
// Both go to the GPU as they are, so their layouts are fixed.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>

namespace Lanth {

// Bits of `enabledAttributes`: which material values a preset replaces. Bit 12
// and bits 19 and up select nothing.
struct MaterialAttribute {
    enum Enum : std::uint32_t {
        IgnoreNormalFactor = 0,
        UVDetailScale = 1,
        ReflectionFactor = 2,
        ReflectionFresnelFactor = 3,
        RoughnessFactor = 4,
        RefractionFactor = 5,
        ShadowCatcherFactor = 6,
        SpecularColor = 7,
        SpecularExponent = 8,
        SolidAlphaMultiplier = 9,
        ShadowAlphaMultiplier = 10,
        DepthOrderBias = 11,
        ShadowRayBias = 13,
        SelfLight = 14,
        LightGroupMaskBits = 15,
        DiffuseColorMix = 16,
        RSPLightDiffuseMix = 17,
        DepthDecalBias = 18,
    };
};

struct PresetMaterialFields {
    float rspLightDiffuseMix = 0.0f;
    // Neither read, written nor applied by presets.
    float unused = 0.0f;
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 0.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 0.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float specularColor[3] = {};
    float specularExponent = 0.0f;
    float solidAlphaMultiplier = 0.0f;
    float shadowAlphaMultiplier = 0.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 0.0f;
    float selfLight[3] = {};
    std::uint32_t lightGroupMaskBits = 0;
    float diffuseColorMix[4] = {};
    std::uint32_t enabledAttributes = 0;

    // Copies into target every value whose bit is set in enabledAttributes.
    void applyTo(PresetMaterialFields& target) const;
    void toJson(nlohmann::json& json) const;
    // Absent keys take the preset defaults; a value of the wrong JSON type
    // throws the JSON library's error.
    void fromJson(const nlohmann::json& json);
};

static_assert(sizeof(PresetMaterialFields) == 108);
static_assert(offsetof(PresetMaterialFields, rspLightDiffuseMix) == 0);
static_assert(offsetof(PresetMaterialFields, unused) == 4);
static_assert(offsetof(PresetMaterialFields, ignoreNormalFactor) == 8);
static_assert(offsetof(PresetMaterialFields, uvDetailScale) == 12);
static_assert(offsetof(PresetMaterialFields, reflectionFactor) == 16);
static_assert(offsetof(PresetMaterialFields, reflectionFresnelFactor) == 20);
static_assert(offsetof(PresetMaterialFields, roughnessFactor) == 24);
static_assert(offsetof(PresetMaterialFields, refractionFactor) == 28);
static_assert(offsetof(PresetMaterialFields, shadowCatcherFactor) == 32);
static_assert(offsetof(PresetMaterialFields, specularColor) == 36);
static_assert(offsetof(PresetMaterialFields, specularExponent) == 48);
static_assert(offsetof(PresetMaterialFields, solidAlphaMultiplier) == 52);
static_assert(offsetof(PresetMaterialFields, shadowAlphaMultiplier) == 56);
static_assert(offsetof(PresetMaterialFields, depthOrderBias) == 60);
static_assert(offsetof(PresetMaterialFields, depthDecalBias) == 64);
static_assert(offsetof(PresetMaterialFields, shadowRayBias) == 68);
static_assert(offsetof(PresetMaterialFields, selfLight) == 72);
static_assert(offsetof(PresetMaterialFields, lightGroupMaskBits) == 84);
static_assert(offsetof(PresetMaterialFields, diffuseColorMix) == 88);
static_assert(offsetof(PresetMaterialFields, enabledAttributes) == 104);

struct PresetLight {
    float position[3] = {};
    float direction[3] = {};
    float diffuseColor[3] = {};
    float attenuationRadius = 0.0f;
    float pointRadius = 0.0f;
    float spotFalloffCosine = 0.0f;
    float spotMaxCosine = 0.0f;
    float specularColor[3] = {};
    float shadowOffset = 0.0f;
    float attenuationExponent = 0.0f;
    float flickerIntensity = 0.0f;
    std::uint32_t groupBits = 0;

    void toJson(nlohmann::json& json) const;
    void fromJson(const nlohmann::json& json);
};

static_assert(sizeof(PresetLight) == 80);
static_assert(offsetof(PresetLight, position) == 0);
static_assert(offsetof(PresetLight, direction) == 12);
static_assert(offsetof(PresetLight, diffuseColor) == 24);
static_assert(offsetof(PresetLight, attenuationRadius) == 36);
static_assert(offsetof(PresetLight, pointRadius) == 40);
static_assert(offsetof(PresetLight, spotFalloffCosine) == 44);
static_assert(offsetof(PresetLight, spotMaxCosine) == 48);
static_assert(offsetof(PresetLight, specularColor) == 52);
static_assert(offsetof(PresetLight, shadowOffset) == 64);
static_assert(offsetof(PresetLight, attenuationExponent) == 68);
static_assert(offsetof(PresetLight, flickerIntensity) == 72);
static_assert(offsetof(PresetLight, groupBits) == 76);

} // namespace Lanth
