#pragma once

// Presets change how chosen draw calls render without touching the game: a
// draw-call preset recognises draw calls by their key and names a material
// preset whose values replace theirs; light and scene presets complete the
// family. Each has a JSON form; no preset file is read or written here.

#include "lanth/records/draw_call.hpp"
#include "lanth/records/preset_records.hpp"
#include "lanth/math.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Lanth {

class PresetBase {
public:
    PresetBase() = default;
    PresetBase(const PresetBase&) = default;
    PresetBase& operator=(const PresetBase&) = default;
    PresetBase(PresetBase&&) = default;
    PresetBase& operator=(PresetBase&&) = default;
    virtual ~PresetBase() = default;

    // Reads "enabled" (absent: false). Readers throw the JSON library's error
    // on a value of the wrong type; what was read before keeps its new value.
    virtual bool fromJson(const nlohmann::json& json);
    // Writes into a null value or an object.
    virtual bool toJson(nlohmann::json& json) const;

    bool enabled = true;
};

nlohmann::json vec3ToJson(const float v[3]);
nlohmann::json vec4ToJson(const float v[4]);
// Elements past the vector's size are ignored; fewer elements throw.
void vec3FromJson(const nlohmann::json& json, float v[3]);
void vec4FromJson(const nlohmann::json& json, float v[4]);

struct DrawCallKey {
    static constexpr std::size_t TileSlots = 8;
    // The bytes the lookup hashes: the fields laid end to end.
    static constexpr std::size_t HashedBytes = TileSlots * 8 + 5 * 4;

    // 0 is no hash: an empty slot, a tile without one or a framebuffer copy.
    std::uint64_t tmemHashes[TileSlots] = {};
    std::uint32_t combineL = 0;
    std::uint32_t combineH = 0;
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint32_t geometryMode = 0;

    // Tiles past the eighth of the draw call's range have no slot; callTiles
    // are the workload's tile records the call's range indexes.
    static DrawCallKey fromDrawCall(const DrawCall& call, std::span<const DrawCallTile> callTiles);
    // XXH3 (seed 0) of the fields laid end to end.
    std::uint64_t hash() const;
    // Every non-zero hash of this key is among other's hashes before other's
    // first zero slot.
    bool tmemHashesFoundIn(const DrawCallKey& other) const;
    void toJson(nlohmann::json& json) const;
    void fromJson(const nlohmann::json& json);

    bool operator==(const DrawCallKey& other) const = default;
};

struct DrawCallMask {
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint32_t geometryMode = 0;
    // Draw-attribute bits; Combine, Texture, OtherMode and GeometryMode switch
    // the tests of the matching rule on.
    std::uint64_t attribute = 0;

    void toJson(nlohmann::json& json) const;
    void fromJson(const nlohmann::json& json);

    bool operator==(const DrawCallMask& other) const = default;
};

// A draw-call preset's name is its key in the library.
class PresetDrawCall : public PresetBase {
public:
    bool fromJson(const nlohmann::json& json) override;
    bool toJson(nlohmann::json& json) const override;
    bool matches(const DrawCallKey& call) const;

    DrawCallKey key;
    DrawCallMask mask;
    std::string materialPresetName;
};

class PresetLights : public PresetBase {
public:
    struct Entry {
        PresetLight description;
        bool enabled = false;
    };

    // False without a "lights" key.
    bool fromJson(const nlohmann::json& json) override;
    bool toJson(nlohmann::json& json) const override;

    std::map<std::string, Entry> lights;
};

class PresetMaterial : public PresetBase {
public:
    // False without a "description" key.
    bool fromJson(const nlohmann::json& json) override;
    bool toJson(nlohmann::json& json) const override;

    // Applies the material to one draw call: its values by their bits, its
    // interpolation flag, and the enabled lights of the named light preset
    // appended to lights, placed at the draw call's translation and fitted to
    // its primitive and environment colours. Neither preset's own enabled
    // flag is consulted.
    void applyTo(DrawCall& call, std::uint8_t& interpolationEnabled, const float3& translation,
                 const std::map<std::string, PresetLights>& lightPresets, std::vector<PresetLight>& lights) const;

    PresetMaterialFields description;
    std::string lightPresetName;
    float lightPrimColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
    float lightScale = 1.0f;
    bool interpolationEnabled = true;
};

class PresetScene : public PresetBase {
public:
    PresetScene();

    bool fromJson(const nlohmann::json& json) override;
    bool toJson(nlohmann::json& json) const override;

    bool estimateAmbientLight = true;
    float ambientLightIntensity = 0.03f;
    float ambientBaseColor[3] = {0.03f, 0.03f, 0.03f};
    float ambientNoGIColor[3] = {0.03f, 0.03f, 0.03f};
    float eyeLightDiffuseColor[3] = {0.008f, 0.008f, 0.008f};
    float eyeLightSpecularColor[3] = {0.004f, 0.004f, 0.004f};
    float giDiffuseStrength = 1.5f;
    float giBackgroundStrength = 0.5f;
    float tonemapExposure = 0.35f;
    float tonemapWhite = 1.05f;
    float tonemapBlack = 0.0f;
    float minLuminance = 0.3f;
    float luminanceRange = 0.0f;
    float lumaUpdateTime = 1.1f;
};

// The draw-call presets and what their lookups resolved. Nothing is ever
// removed: the answer for a key hash is fixed by its first lookup.
class PresetLibrary {
public:
    // The indices into materials of the material presets that apply to a
    // draw call with this key, in the order of the matching presets' names.
    // The range stays valid until the next lookup.
    std::span<const std::uint32_t> findDrawCallPreset(const DrawCallKey& key,
                                                      const std::map<std::string, PresetMaterial>& materialPresets);

    std::map<std::string, PresetDrawCall> drawCallPresets;
    std::vector<PresetMaterial> materials;
    std::unordered_map<std::string, std::uint32_t> materialIndices;
    // The indices of one key hash in the order they were added.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> keyMaterials;
    std::unordered_map<std::uint64_t, bool> resolvedKeys;
};

} // namespace Lanth
