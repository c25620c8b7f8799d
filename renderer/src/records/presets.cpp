/*
 * Reads presets from JSON, writes them back and applies them to draw calls. A call is reduced to a
 * DrawCallKey; the library finds the draw-call presets matching it and remembers, per key hash,
 * the indices of the materials they name. A material then overlays its enabled values on the call
 * and adds the lights of its light preset, moved and tinted for that call. Material values and
 * lights go through field tables, so reading and writing share one layout. Wrongly typed values
 * throw, while a false return reports a missing required part.
 */
#include "lanth/records/presets.hpp"

#include "lanth/records/draw_attribute.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace Lanth {

namespace {

// The member under key, or null when absent. A value that is not an object
// throws the JSON library's type error, as every reader must.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) {
        (void)object.at(key);
    }
    const auto it = object.find(key);
    // The pointer leads into the given object, so it is valid only while that object lives
    // unchanged.
    return it == object.end() ? nullptr : &*it;
}

template <class T>
T presetRead(const nlohmann::json& object, const char* key, T fallback) {
    const nlohmann::json* value = member(object, key);
    // Just an absent key takes the fallback. A key that is present but holds null or the wrong
    // type makes get() throw.
    return value != nullptr ? value->get<T>() : fallback;
}

void readVector(const nlohmann::json& object, const char* key, float* v, std::size_t size, const float* fallback) {
    const nlohmann::json* value = member(object, key);
    for (std::size_t i = 0; i < size; i++) {
        // The fallback replaces the whole vector, never single components: a list that is too
        // short throws in at(), and extra elements are ignored.
        v[i] = value != nullptr ? value->at(i).get<float>() : fallback[i];
    }
}

nlohmann::json vectorToJson(const float* v, std::size_t size) {
    nlohmann::json array = nlohmann::json::array();
    for (std::size_t i = 0; i < size; i++) {
        array.push_back(v[i]);
    }
    return array;
}

// One 32-bit-word field of a fixed-layout record: its JSON key, its offset, its
// width in words, whether it is an unsigned integer, its value when the key is
// absent and, for material values, the enable bit that makes it apply.
struct RecordField {
    // The macros below make this from the member's own name, so renaming a member changes the file
    // format.
    const char* key;
    std::size_t offset;
    // At most 4, the size of the fallback and of the buffers in writeRecord and readRecord.
    std::size_t words;
    bool isUnsigned;
    // Also holds the default of unsigned fields, converted back on reading, so such a default
    // should be a whole number no larger than 16777216 to stay exact.
    float fallback[4];
    std::uint32_t bit;
};

// One past the last bit of a 32-bit mask. It has to be tested before shifting, since shifting a
// 32-bit value by 32 is undefined.
constexpr std::uint32_t NoBit = 32;

#define LANTH_MATERIAL_FIELD(name, words, isUnsigned, bit, ...)                             \
    RecordField {                                                                           \
#name, offsetof(PresetMaterialFields, name), words, isUnsigned, {__VA_ARGS__ }, bit \
    }

// A new material member needs a row here to be saved, loaded and applied. The row for
// enabledAttributes has no bit, so the mask is saved and loaded but never copied by applyTo.
const RecordField materialFields[] = {
    LANTH_MATERIAL_FIELD(rspLightDiffuseMix, 1, false, MaterialAttribute::RSPLightDiffuseMix, 0.0f),
    LANTH_MATERIAL_FIELD(ignoreNormalFactor, 1, false, MaterialAttribute::IgnoreNormalFactor, 0.0f),
    LANTH_MATERIAL_FIELD(uvDetailScale, 1, false, MaterialAttribute::UVDetailScale, 0.0f),
    LANTH_MATERIAL_FIELD(reflectionFactor, 1, false, MaterialAttribute::ReflectionFactor, 0.0f),
    LANTH_MATERIAL_FIELD(reflectionFresnelFactor, 1, false, MaterialAttribute::ReflectionFresnelFactor, 0.0f),
    LANTH_MATERIAL_FIELD(roughnessFactor, 1, false, MaterialAttribute::RoughnessFactor, 0.0f),
    LANTH_MATERIAL_FIELD(refractionFactor, 1, false, MaterialAttribute::RefractionFactor, 0.0f),
    LANTH_MATERIAL_FIELD(shadowCatcherFactor, 1, false, MaterialAttribute::ShadowCatcherFactor, 0.0f),
    LANTH_MATERIAL_FIELD(specularColor, 3, false, MaterialAttribute::SpecularColor, 1.0f, 1.0f, 1.0f),
    LANTH_MATERIAL_FIELD(specularExponent, 1, false, MaterialAttribute::SpecularExponent, 1.0f),
    LANTH_MATERIAL_FIELD(solidAlphaMultiplier, 1, false, MaterialAttribute::SolidAlphaMultiplier, 1.0f),
    LANTH_MATERIAL_FIELD(shadowAlphaMultiplier, 1, false, MaterialAttribute::ShadowAlphaMultiplier, 1.0f),
    LANTH_MATERIAL_FIELD(depthOrderBias, 1, false, MaterialAttribute::DepthOrderBias, 0.0f),
    LANTH_MATERIAL_FIELD(depthDecalBias, 1, false, MaterialAttribute::DepthDecalBias, 0.0f),
    LANTH_MATERIAL_FIELD(shadowRayBias, 1, false, MaterialAttribute::ShadowRayBias, 0.0f),
    LANTH_MATERIAL_FIELD(selfLight, 3, false, MaterialAttribute::SelfLight, 0.0f, 0.0f, 0.0f),
    LANTH_MATERIAL_FIELD(lightGroupMaskBits, 1, true, MaterialAttribute::LightGroupMaskBits, 0.0f),
    LANTH_MATERIAL_FIELD(diffuseColorMix, 4, false, MaterialAttribute::DiffuseColorMix, 0.0f, 0.0f, 0.0f, 0.0f),
    LANTH_MATERIAL_FIELD(enabledAttributes, 1, true, NoBit, 0.0f),
};
#undef LANTH_MATERIAL_FIELD

#define LANTH_LIGHT_FIELD(name, words, isUnsigned, ...)                              \
    RecordField {                                                                    \
#name, offsetof(PresetLight, name), words, isUnsigned, {__VA_ARGS__ }, NoBit \
    }

// Lights are copied whole, so their rows need no enable bit. The default 1.0f of the unsigned
// groupBits is read as the integer 1.
const RecordField lightFields[] = {
    LANTH_LIGHT_FIELD(position, 3, false, 0.0f, 0.0f, 0.0f),
    LANTH_LIGHT_FIELD(direction, 3, false, 0.0f, -10.0f, 0.0f),
    LANTH_LIGHT_FIELD(diffuseColor, 3, false, 1.0f, 1.0f, 1.0f),
    LANTH_LIGHT_FIELD(attenuationRadius, 1, false, 500.0f),
    LANTH_LIGHT_FIELD(pointRadius, 1, false, 5.0f),
    LANTH_LIGHT_FIELD(spotFalloffCosine, 1, false, 1.0f),
    LANTH_LIGHT_FIELD(spotMaxCosine, 1, false, 1.0f),
    LANTH_LIGHT_FIELD(specularColor, 3, false, 0.5f, 0.5f, 0.5f),
    LANTH_LIGHT_FIELD(shadowOffset, 1, false, 5.0f),
    LANTH_LIGHT_FIELD(attenuationExponent, 1, false, 1.0f),
    LANTH_LIGHT_FIELD(flickerIntensity, 1, false, 0.0f),
    LANTH_LIGHT_FIELD(groupBits, 1, true, 1.0f),
};
#undef LANTH_LIGHT_FIELD

template <std::size_t N>
void writeRecord(const RecordField (&fields)[N], const void* record, nlohmann::json& out) {
    const auto* base = static_cast<const unsigned char*>(record);
    for (const RecordField& field : fields) {
        if (field.isUnsigned) {
            std::uint32_t value;
            // Members are reached by byte offset, and memcpy reads them without breaking the
            // aliasing rules.
            std::memcpy(&value, base + field.offset, sizeof value);
            out[field.key] = value;
            continue;
        }
        float values[4];
        std::memcpy(values, base + field.offset, field.words * sizeof(float));
        // A single word is written as a plain number, not as a list of one. readRecord makes the
        // same distinction, so the two must change together.
        out[field.key] = field.words == 1 ? nlohmann::json(values[0]) : vectorToJson(values, field.words);
    }
}

template <std::size_t N>
void readRecord(const RecordField (&fields)[N], const nlohmann::json& in, void* record) {
    auto* base = static_cast<unsigned char*>(record);
    for (const RecordField& field : fields) {
        if (field.isUnsigned) {
            // Each listed field is assigned, so a missing key replaces the old value with the
            // default. If a value throws, the fields before it have already been changed.
            const auto value = presetRead<std::uint32_t>(in, field.key, static_cast<std::uint32_t>(field.fallback[0]));
            std::memcpy(base + field.offset, &value, sizeof value);
            continue;
        }
        float values[4];
        if (field.words == 1) {
            values[0] = presetRead<float>(in, field.key, field.fallback[0]);
        } else {
            readVector(in, field.key, values, field.words, field.fallback);
        }
        std::memcpy(base + field.offset, values, field.words * sizeof(float));
    }
}

// Per component, c' = c × ((tint colour − 1) × tint + 1).
void tintColor(float color[3], const float by[4], float tint) {
    // A tint of 0 leaves the colour alone and 1 multiplies it fully: with a component of 0.5, tint
    // 1 gives the factor 0.5 and tint 0.5 gives 0.75. The fourth component of the tint colour is
    // not used.
    for (int i = 0; i < 3; i++) {
        color[i] *= (by[i] - 1.0f) * tint + 1.0f;
    }
}

} // namespace

// Presets and the vector forms

bool PresetBase::fromJson(const nlohmann::json& json) {
    // Bad input shows up as an exception here, not as a false return.
    enabled = presetRead<bool>(json, "enabled", false);
    return true;
}

bool PresetBase::toJson(nlohmann::json& json) const {
    json["enabled"] = enabled;
    return true;
}

nlohmann::json vec3ToJson(const float v[3]) {
    return vectorToJson(v, 3);
}

nlohmann::json vec4ToJson(const float v[4]) {
    return vectorToJson(v, 4);
}

void vec3FromJson(const nlohmann::json& json, float v[3]) {
    for (std::size_t i = 0; i < 3; i++) {
        // A list shorter than 3 throws, after the earlier components have been stored.
        v[i] = json.at(i).get<float>();
    }
}

void vec4FromJson(const nlohmann::json& json, float v[4]) {
    for (std::size_t i = 0; i < 4; i++) {
        v[i] = json.at(i).get<float>();
    }
}

// Draw-call keys, masks and presets

DrawCallKey DrawCallKey::fromDrawCall(const DrawCall& call, std::span<const DrawCallTile> callTiles) {
    DrawCallKey key;
    key.combineL = call.colorCombiner[0];
    key.combineH = call.colorCombiner[1];
    key.otherModeL = call.otherMode[0];
    key.otherModeH = call.otherMode[1];
    key.geometryMode = call.geometryMode;
    // Tiles beyond TileSlots are left out of the key, and the loop ends early when the call's
    // range runs past the given tiles.
    const std::size_t count = std::min<std::size_t>(call.tileCount, TileSlots);
    for (std::size_t i = 0; i < count; i++) {
        const std::size_t index = static_cast<std::size_t>(call.tileIndex) + i;
        if (index >= callTiles.size()) {
            break;
        }
        const DrawCallTile& tile = callTiles[index];
        // Framebuffer tiles and tiles with a zero hash leave their slot at its initial value, so
        // slot i always belongs to the call's tile i.
        if (tile.hash != 0 && tile.fromFramebuffer == 0) {
            key.tmemHashes[i] = tile.hash;
        }
    }
    return key;
}

std::uint64_t DrawCallKey::hash() const {
    // The fields are packed without padding, whose contents could make equal keys hash
    // differently. HashedBytes must equal the size of both copies together, or unset bytes would
    // enter the hash.
    unsigned char bytes[HashedBytes];
    std::memcpy(bytes, tmemHashes, sizeof tmemHashes);
    const std::uint32_t words[5] = {combineL, combineH, otherModeL, otherModeH, geometryMode};
    std::memcpy(bytes + sizeof tmemHashes, words, sizeof words);
    return XXH3_64bits(bytes, sizeof bytes);
}

bool DrawCallKey::tmemHashesFoundIn(const DrawCallKey& other) const {
    // Position does not matter: a hash may sit in another slot of the other key. Zero slots ask
    // for nothing, so a key without hashes is found in any other key.
    for (const std::uint64_t hash : tmemHashes) {
        if (hash == 0) {
            continue;
        }
        bool found = false;
        for (const std::uint64_t candidate : other.tmemHashes) {
            if (candidate == 0) {
                break;
            }
            if (candidate == hash) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

void DrawCallKey::toJson(nlohmann::json& json) const {
    json["tmemHashes"] = std::vector<std::uint64_t>(std::begin(tmemHashes), std::end(tmemHashes));
    json["combineL"] = combineL;
    json["combineH"] = combineH;
    json["otherModeL"] = otherModeL;
    json["otherModeH"] = otherModeH;
    json["geometryMode"] = geometryMode;
}

void DrawCallKey::fromJson(const nlohmann::json& json) {
    if (member(json, "textureHashes") != nullptr) {
        // An older form whose hashes were made another way: they must never
        // match a real draw call.
        std::fill(std::begin(tmemHashes), std::end(tmemHashes), ~std::uint64_t{0});
    } else {
        const auto hashes = presetRead<std::vector<std::uint64_t>>(json, "tmemHashes", {});
        for (std::size_t i = 0; i < TileSlots; i++) {
            // A short list is filled up with zeros, which count as no hash, and a long one is cut
            // off.
            tmemHashes[i] = i < hashes.size() ? hashes[i] : 0;
        }
    }
    if (const nlohmann::json* combine = member(json, "combine")) {
        const auto value = combine->get<std::uint64_t>();
        // The single-number form holds combineL in its low half: 0x0000000200000001 gives combineL
        // 1 and combineH 2.
        combineL = static_cast<std::uint32_t>(value);
        combineH = static_cast<std::uint32_t>(value >> 32);
    } else {
        combineL = presetRead<std::uint32_t>(json, "combineL", 0);
        combineH = presetRead<std::uint32_t>(json, "combineH", 0);
    }
    otherModeL = presetRead<std::uint32_t>(json, "otherModeL", 0);
    otherModeH = presetRead<std::uint32_t>(json, "otherModeH", 0);
    geometryMode = presetRead<std::uint32_t>(json, "geometryMode", 0);
}

void DrawCallMask::toJson(nlohmann::json& json) const {
    json["otherModeL"] = otherModeL;
    json["otherModeH"] = otherModeH;
    json["geometryMode"] = geometryMode;
    json["attribute"] = attribute;
}

void DrawCallMask::fromJson(const nlohmann::json& json) {
    otherModeL = presetRead<std::uint32_t>(json, "otherModeL", 0);
    otherModeH = presetRead<std::uint32_t>(json, "otherModeH", 0);
    geometryMode = presetRead<std::uint32_t>(json, "geometryMode", 0);
    attribute = presetRead<std::uint64_t>(json, "attribute", 0);
}

bool PresetDrawCall::fromJson(const nlohmann::json& json) {
    if (!PresetBase::fromJson(json)) {
        return false;
    }
    // Clears the old key, since input with neither "filter" nor "key" would otherwise keep it.
    key = DrawCallKey{};
    if (const nlohmann::json* filter = member(json, "filter")) {
        // The older form tests whole mode words and names its attributes as a
        // signed word, so -1 selects all of them.
        key.fromJson(*filter);
        mask.otherModeL = mask.otherModeH = mask.geometryMode = 0xFFFFFFFFu;
        const auto attributes = presetRead<std::int32_t>(*filter, "enabledAttributes", 0);
        // Widening through the signed 64-bit type copies the sign bit upward: -1 becomes 64 set
        // bits, whereas 5 stays 5.
        mask.attribute = static_cast<std::uint64_t>(static_cast<std::int64_t>(attributes));
    } else {
        mask = DrawCallMask{};
        if (const nlohmann::json* value = member(json, "key")) {
            key.fromJson(*value);
        }
        if (const nlohmann::json* value = member(json, "mask")) {
            mask.fromJson(*value);
        }
    }
    materialPresetName = presetRead<std::string>(json, "materialPresetName", std::string());
    return true;
}

bool PresetDrawCall::toJson(nlohmann::json& json) const {
    if (!PresetBase::toJson(json)) {
        return false;
    }
    key.toJson(json["key"]);
    mask.toJson(json["mask"]);
    json["materialPresetName"] = materialPresetName;
    return true;
}

bool PresetDrawCall::matches(const DrawCallKey& call) const {
    // An attribute whose bit is clear is not tested, so an attribute mask of 0 matches any call.
    const auto on = [this](std::uint32_t attribute) { return ((mask.attribute >> attribute) & 1u) != 0; };
    // Checked both ways, so the two keys must hold the same hashes. One direction alone would
    // accept a call that uses additional textures.
    if (on(DrawAttribute::Texture) && !(key.tmemHashesFoundIn(call) && call.tmemHashesFoundIn(key))) {
        return false;
    }
    // One equal combiner word is enough.
    if (on(DrawAttribute::Combine) && key.combineL != call.combineL && key.combineH != call.combineH) {
        return false;
    }
    // XOR marks the bits that differ and the mask drops those of no interest: key 5 and call 7
    // differ by 2, which rejects the call under mask 2 but not under mask 1.
    if (on(DrawAttribute::OtherMode) && (((call.otherModeL ^ key.otherModeL) & mask.otherModeL) != 0 ||
                                         ((call.otherModeH ^ key.otherModeH) & mask.otherModeH) != 0)) {
        return false;
    }
    if (on(DrawAttribute::GeometryMode) && ((call.geometryMode ^ key.geometryMode) & mask.geometryMode) != 0) {
        return false;
    }
    return true;
}

// Material values and lights

void PresetMaterialFields::applyTo(PresetMaterialFields& target) const {
    const auto* from = reinterpret_cast<const unsigned char*>(this);
    auto* to = reinterpret_cast<unsigned char*>(&target);
    for (const RecordField& field : materialFields) {
        // Copies just the values whose bit is set and leaves the rest of the target alone, so
        // several materials can be laid over one another. The target's own enabledAttributes does
        // not change.
        if (field.bit != NoBit && ((enabledAttributes >> field.bit) & 1u) != 0) {
            std::memcpy(to + field.offset, from + field.offset, field.words * 4);
        }
    }
}

void PresetMaterialFields::toJson(nlohmann::json& json) const {
    writeRecord(materialFields, this, json);
}

void PresetMaterialFields::fromJson(const nlohmann::json& json) {
    readRecord(materialFields, json, this);
}

void PresetLight::toJson(nlohmann::json& json) const {
    writeRecord(lightFields, this, json);
}

void PresetLight::fromJson(const nlohmann::json& json) {
    readRecord(lightFields, json, this);
}

bool PresetMaterial::fromJson(const nlohmann::json& json) {
    if (!PresetBase::fromJson(json)) {
        return false;
    }
    const nlohmann::json* values = member(json, "description");
    // The description is required. By this point enabled has already been overwritten, so after a
    // false return the object is partly updated.
    if (values == nullptr) {
        return false;
    }
    description.fromJson(*values);
    lightPresetName = presetRead<std::string>(json, "lightPresetName", std::string());
    // The defaults, 0 for tints and attenuations and 1 for the scale, leave a preset's lights
    // unchanged apart from the move to the call's position.
    lightPrimColorTint = presetRead<float>(json, "lightPrimColorTint", 0.0f);
    lightPrimAlphaAttenuation = presetRead<float>(json, "lightPrimAlphaAttenuation", 0.0f);
    lightEnvColorTint = presetRead<float>(json, "lightEnvColorTint", 0.0f);
    lightEnvAlphaAttenuation = presetRead<float>(json, "lightEnvAlphaAttenuation", 0.0f);
    lightScale = presetRead<float>(json, "lightScale", 1.0f);
    interpolationEnabled = presetRead<bool>(json, "interpolationEnabled", true);
    return true;
}

bool PresetMaterial::toJson(nlohmann::json& json) const {
    if (!PresetBase::toJson(json)) {
        return false;
    }
    description.toJson(json["description"]);
    json["lightPresetName"] = lightPresetName;
    json["lightPrimColorTint"] = lightPrimColorTint;
    json["lightPrimAlphaAttenuation"] = lightPrimAlphaAttenuation;
    json["lightEnvColorTint"] = lightEnvColorTint;
    json["lightEnvAlphaAttenuation"] = lightEnvAlphaAttenuation;
    json["lightScale"] = lightScale;
    json["interpolationEnabled"] = interpolationEnabled;
    return true;
}

void PresetMaterial::applyTo(DrawCall& call, std::uint8_t& callInterpolation, const float3& translation,
                             const std::map<std::string, PresetLights>& lightPresets,
                             std::vector<PresetLight>& lights) const {
    description.applyTo(call.material);
    // Written even when no light preset is named, so when several materials are applied to one
    // call the last one decides.
    callInterpolation = interpolationEnabled ? 1 : 0;
    if (lightPresetName.empty()) {
        return;
    }
    const auto preset = lightPresets.find(lightPresetName);
    // An unknown light preset name is not an error: the material values stay applied and no lights
    // are added.
    if (preset == lightPresets.end()) {
        return;
    }
    const float offset[3] = {translation.x, translation.y, translation.z};
    for (const auto& [name, light] : preset->second.lights) {
        if (!light.enabled) {
            continue;
        }
        // A copy, so the shared preset keeps its own values for the next call.
        PresetLight placed = light.description;
        for (int i = 0; i < 3; i++) {
            // Scale first, then move: position 10 with lightScale 2 and translation 5 ends at 25.
            // Scaling after the move would scale the translation too.
            placed.position[i] = lightScale * placed.position[i] + offset[i];
        }
        placed.attenuationRadius *= lightScale;
        if (lightPrimColorTint > 0.0f) {
            tintColor(placed.diffuseColor, call.primColor, lightPrimColorTint);
            tintColor(placed.specularColor, call.primColor, lightPrimColorTint);
        }
        // This works on the result of the primitive tint, so with both tints on the factors
        // multiply.
        if (lightEnvColorTint > 0.0f) {
            tintColor(placed.diffuseColor, call.envColor, lightEnvColorTint);
            tintColor(placed.specularColor, call.envColor, lightEnvColorTint);
        }
        if (lightPrimAlphaAttenuation > 0.0f) {
            // An alpha of 0.5 with attenuation 1 halves the radius; with attenuation 0.5 it leaves
            // three quarters. The environment alpha below multiplies the radius again.
            placed.attenuationRadius *= (call.primColor[3] - 1.0f) * lightPrimAlphaAttenuation + 1.0f;
        }
        if (lightEnvAlphaAttenuation > 0.0f) {
            placed.attenuationRadius *= (call.envColor[3] - 1.0f) * lightEnvAlphaAttenuation + 1.0f;
        }
        // Appended, so lights already in the caller's list stay.
        lights.push_back(placed);
    }
}

bool PresetLights::fromJson(const nlohmann::json& json) {
    if (!PresetBase::fromJson(json)) {
        return false;
    }
    const nlohmann::json* list = member(json, "lights");
    if (list == nullptr) {
        return false;
    }
    // A value that is not an array throws. Each element needs a name, and an empty one skips the
    // element before its description and enabled flag, which are otherwise required, are read.
    for (const nlohmann::json& element : list->get_ref<const nlohmann::json::array_t&>()) {
        auto name = element.at("name").get<std::string>();
        if (name.empty()) {
            continue;
        }
        Entry entry;
        entry.description.fromJson(element.at("description"));
        entry.enabled = element.at("enabled").get<bool>();
        // When a name occurs twice, the later element replaces the earlier one.
        lights[std::move(name)] = entry;
    }
    return true;
}

bool PresetLights::toJson(nlohmann::json& json) const {
    if (!PresetBase::toJson(json)) {
        return false;
    }
    // Written even when empty, so that a preset without lights reads back.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, light] : lights) {
        nlohmann::json element;
        element["name"] = name;
        light.description.toJson(element["description"]);
        element["enabled"] = light.enabled;
        list.push_back(std::move(element));
    }
    json["lights"] = std::move(list);
    return true;
}

// Scene presets

PresetScene::PresetScene() = default;

bool PresetScene::fromJson(const nlohmann::json& json) {
    if (!PresetBase::fromJson(json)) {
        return false;
    }
    // Shared fallback for the colours below; it must hold as many values as readVector is told to
    // read.
    static constexpr float black[3] = {0.0f, 0.0f, 0.0f};
    // Each setting from here on is assigned, so a key left out resets it to its default instead of
    // keeping the earlier value.
    estimateAmbientLight = presetRead<bool>(json, "estimateAmbientLight", true);
    ambientLightIntensity = presetRead<float>(json, "ambientLightIntensity", 0.03f);
    readVector(json, "ambientBaseColor", ambientBaseColor, 3, black);
    readVector(json, "ambientNoGIColor", ambientNoGIColor, 3, black);
    readVector(json, "eyeLightDiffuseColor", eyeLightDiffuseColor, 3, black);
    readVector(json, "eyeLightSpecularColor", eyeLightSpecularColor, 3, black);
    giDiffuseStrength = presetRead<float>(json, "giDiffuseStrength", 0.0f);
    giBackgroundStrength = presetRead<float>(json, "giBackgroundStrength", 0.0f);
    tonemapExposure = presetRead<float>(json, "tonemapExposure", 0.0f);
    tonemapWhite = presetRead<float>(json, "tonemapWhite", 0.0f);
    tonemapBlack = presetRead<float>(json, "tonemapBlack", 0.0f);
    minLuminance = presetRead<float>(json, "minLuminance", 0.0f);
    luminanceRange = presetRead<float>(json, "luminanceRange", 0.0f);
    lumaUpdateTime = presetRead<float>(json, "lumaUpdateTime", 0.0f);
    return true;
}

bool PresetScene::toJson(nlohmann::json& json) const {
    if (!PresetBase::toJson(json)) {
        return false;
    }
    json["estimateAmbientLight"] = estimateAmbientLight;
    json["ambientLightIntensity"] = ambientLightIntensity;
    json["ambientBaseColor"] = vec3ToJson(ambientBaseColor);
    json["ambientNoGIColor"] = vec3ToJson(ambientNoGIColor);
    json["eyeLightDiffuseColor"] = vec3ToJson(eyeLightDiffuseColor);
    json["eyeLightSpecularColor"] = vec3ToJson(eyeLightSpecularColor);
    json["giDiffuseStrength"] = giDiffuseStrength;
    json["giBackgroundStrength"] = giBackgroundStrength;
    json["tonemapExposure"] = tonemapExposure;
    json["tonemapWhite"] = tonemapWhite;
    json["tonemapBlack"] = tonemapBlack;
    json["minLuminance"] = minLuminance;
    json["luminanceRange"] = luminanceRange;
    json["lumaUpdateTime"] = lumaUpdateTime;
    return true;
}

// The library

std::span<const std::uint32_t>
PresetLibrary::findDrawCallPreset(const DrawCallKey& key,
                                  const std::map<std::string, PresetMaterial>& materialPresets) {
    const std::uint64_t hash = key.hash();
    // A hash seen for the first time gets a new entry set to false. Keys with equal hashes share
    // one result, because the key itself is not compared.
    bool& resolved = resolvedKeys[hash];
    if (!resolved) {
        // Set even if nothing matches, so misses are not searched again either. Presets changed
        // later do not affect a resolved hash while its entries in resolvedKeys and keyMaterials
        // remain.
        resolved = true;
        for (const auto& [name, preset] : drawCallPresets) {
            if (!preset.enabled || !preset.matches(key)) {
                continue;
            }
            const auto material = materialPresets.find(preset.materialPresetName);
            if (material == materialPresets.end()) {
                continue;
            }
            // The size is taken before the append, so it is the index the new material will get:
            // with 3 stored, the next one gets 3. A known name keeps its index and its stored
            // copy.
            const auto [index, added] =
                materialIndices.try_emplace(material->first, static_cast<std::uint32_t>(materials.size()));
            if (added) {
                materials.push_back(material->second);
            }
            // Several presets can match one key. Their indices follow the iteration order of
            // drawCallPresets, and two presets naming the same material list it twice.
            keyMaterials[hash].push_back(index->second);
        }
    }
    const auto found = keyMaterials.find(hash);
    if (found == keyMaterials.end()) {
        return {};
    }
    // The span views the list held in keyMaterials, so it must not be used after that list is
    // changed or removed.
    return found->second;
}

} // namespace Lanth
