/*
 * Tests the presets that replace materials, add lights and set scene values: how a preset is
 * matched to a draw call, how the library caches the outcome, and how each kind is applied and
 * goes through JSON. A draw call is reduced to a key of eight texture hashes and five mode words;
 * presets are matched against that key, and matching ones yield indices into the library's own
 * copies of the materials. Applying a material then changes the call's fields and appends lights.
 * Several tests compare whole records byte by byte, so they depend on the records' exact layout.
 */
#include "lanth/framebuffers/draw_data.hpp"
#include "lanth/framebuffers/framebuffer_pair.hpp"
#include "lanth/records/presets.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Three distinct hashes, none of them zero, because a zero slot counts as the end of a preset's
// hash list.
constexpr std::uint64_t A = 0x1111222233334444ull;
constexpr std::uint64_t B = 0x5555666677778888ull;
constexpr std::uint64_t C = 0x9999AAAABBBBCCCCull;

// Shifts a 64-bit one, since the attribute mask is 64 bits wide and bit 63 is used below; a 32-bit
// shift could not reach it.
constexpr std::uint64_t bit(std::uint32_t n) {
    return std::uint64_t{1} << n;
}
// The positions are the DrawAttribute numbers, so Combine is 1 << 7 = 0x80 and GeometryMode is 1
// << 11 = 0x800.
constexpr std::uint64_t Combine = bit(7);
constexpr std::uint64_t Texture = bit(8);
constexpr std::uint64_t OtherMode = bit(9);
constexpr std::uint64_t GeometryMode = bit(11);

// Slots beyond the list keep a fresh key's value. The loop has no bound of its own, so pass at
// most eight hashes.
Lanth::DrawCallKey keyWithHashes(std::vector<std::uint64_t> hashes) {
    Lanth::DrawCallKey key;
    for (std::size_t i = 0; i < hashes.size(); i++) {
        key.tmemHashes[i] = hashes[i];
    }
    return key;
}

// The lookup's hash, made here from the fields laid end to end.
std::uint64_t ownHash(const Lanth::DrawCallKey& key) {
    // Eight hashes of 8 bytes and five words of 4 make 64 + 20 = 84 bytes. Copying the fields one
    // after another keeps any padding of the key struct out of the hash.
    unsigned char bytes[84];
    std::memcpy(bytes, key.tmemHashes, 64);
    const std::uint32_t words[5] = {key.combineL, key.combineH, key.otherModeL, key.otherModeH, key.geometryMode};
    std::memcpy(bytes + 64, words, 20);
    // The order of the words and the seed 0 are part of the result; changing either here or in the
    // library makes the resolvedKeys check below fail.
    return XXH3_64bits_withSeed(bytes, sizeof bytes, 0);
}

// One row of the matching table. setUp edits a fresh preset and a fresh key, so whatever it leaves
// alone has its default value. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct MatchCase {
    const char* name;
    std::function<void(Lanth::PresetDrawCall&, Lanth::DrawCallKey&)> setUp;
    bool matches;
};

const MatchCase matchCases[] = {
    {"TextureHashMissingFromPreset",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // The call carries B, which the preset does not list; one such hash is enough to refuse
         // the match.
         p.key = keyWithHashes({A});
         p.mask.attribute = Texture;
         k = keyWithHashes({A, B});
     },
     false},
    {"TextureZeroSlotEndsThePresetsList",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // The search through the preset's hashes stops at the zero in slot 0, so A in slot 1 is
         // never reached.
         p.key = keyWithHashes({0, A});
         p.mask.attribute = Texture;
         k = keyWithHashes({A});
     },
     false},
    {"TextureSameHashesInAnotherOrder",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // Hashes are looked up in the list and not compared slot by slot, so {B, A} accepts {A,
         // B}.
         p.key = keyWithHashes({B, A});
         p.mask.attribute = Texture;
         k = keyWithHashes({A, B});
     },
     true},
    {"AttributeZeroMatchesEverything",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // No attribute bit is set in the mask, so none of the differing hashes and words is
         // compared.
         p.key = keyWithHashes({A});
         p.key.combineL = 1;
         p.key.otherModeL = 2;
         p.key.geometryMode = 3;
         k = keyWithHashes({C});
         k.combineL = 9;
         k.combineH = 9;
     },
     true},
    {"CombineOneEqualWordPasses",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // The low words agree at 0x11 while the high words differ, 0x22 against 0x33; one equal
         // word is enough to pass.
         p.mask.attribute = Combine;
         p.key.combineL = 0x11;
         p.key.combineH = 0x22;
         k.combineL = 0x11;
         k.combineH = 0x33;
     },
     true},
    {"CombineBothWordsDifferent",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // Here neither word agrees, which is what it takes for the combine check to refuse.
         p.mask.attribute = Combine;
         p.key.combineL = 0x11;
         p.key.combineH = 0x22;
         k.combineL = 0x12;
         k.combineH = 0x23;
     },
     false},
    {"OtherModeDifferenceOutsideTheMask",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // The call's low word comes to 0xFFFFFFFF, and masked with 0xC00 it equals the preset's
         // 0xC00. The high word's mask is left at its default, so 0x12345678 against the preset's
         // untouched word goes unnoticed.
         p.mask.attribute = OtherMode;
         p.mask.otherModeL = 0xC00;
         p.key.otherModeL = 0xC00;
         k.otherModeL = 0xFFFFF3FFu | 0xC00;
         k.otherModeH = 0x12345678;
     },
     true},
    {"OtherModeDifferenceInsideTheMask",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // 0x800 masked with 0xC00 stays 0x800, which is not the preset's 0xC00.
         p.mask.attribute = OtherMode;
         p.mask.otherModeL = 0xC00;
         p.key.otherModeL = 0xC00;
         k.otherModeL = 0x800;
     },
     false},
    {"GeometryModeDifferenceInsideTheMask",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // The preset's geometry mode stays at its default, so a bit the mask selects but the
         // preset leaves clear must be clear in the call too.
         p.mask.attribute = GeometryMode;
         p.mask.geometryMode = 0x4;
         k.geometryMode = 0x4;
     },
     false},
    {"OlderTextureHashesNeverMatch",
     [](Lanth::PresetDrawCall& p, Lanth::DrawCallKey& k) {
         // Reading the older textureHashes key fills the slots with all ones instead of the listed
         // hashes, so A is not found.
         p.key.fromJson(json{{"textureHashes", json::array({A})}});
         p.mask.attribute = Texture;
         k = keyWithHashes({A});
     },
     false},
};

class PresetMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(PresetMatchTest, FollowsTheMatchingRule) {
    Lanth::PresetDrawCall preset;
    Lanth::DrawCallKey call;
    GetParam().setUp(preset, call);
    EXPECT_EQ(preset.matches(call), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetMatchTest, testing::ValuesIn(matchCases),
                         [](const testing::TestParamInfo<MatchCase>& testInfo) { return testInfo.param.name; });

class PresetLibraryTest : public testing::Test {
protected:
    // Leaves the attribute mask empty, so the preset matches any key, and leaves enabled at its
    // default, which lets it apply.
    Lanth::PresetDrawCall everything(const std::string& material) {
        Lanth::PresetDrawCall preset;
        preset.materialPresetName = material;
        return preset;
    }
    Lanth::PresetMaterial material(float exponent) {
        Lanth::PresetMaterial m;
        m.description.specularExponent = exponent;
        return m;
    }
    // Copies the result into a vector, so one answer can be held and compared with that of a later
    // lookup.
    std::vector<std::uint32_t> lookup(const Lanth::DrawCallKey& callKey) {
        const auto found = library.findDrawCallPreset(callKey, materials);
        return {found.begin(), found.end()};
    }

    // Two places hold materials: the map below is the source, searched by name, while
    // library.materials holds the copies that the returned indices point to.
    Lanth::PresetLibrary library;
    std::map<std::string, Lanth::PresetMaterial> materials;
    Lanth::DrawCallKey key = keyWithHashes({A, B});
};

TEST_F(PresetLibraryTest, EmptyLibraryYieldsNothingAndMarksTheKeyResolved) {
    // Non-zero mode words make the expected hash depend on more than the texture hashes.
    key.combineL = 7;
    key.geometryMode = 0x200;
    EXPECT_TRUE(lookup(key).empty());
    // A key is marked as resolved even when nothing matched, so the next lookup need not search
    // the presets again.
    EXPECT_EQ(library.resolvedKeys.count(ownHash(key)), 1u);
    EXPECT_EQ(library.resolvedKeys.size(), 1u);
}

TEST_F(PresetLibraryTest, MatchesListTheirMaterialsInNameOrder) {
    materials["m1"] = material(11.0f);
    materials["m2"] = material(22.0f);
    // Inserted as b and then a, so the expected order can come only from the preset names and not
    // from the order of insertion.
    library.drawCallPresets["b"] = everything("m2");
    library.drawCallPresets["a"] = everything("m1");
    const auto indices = lookup(key);
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_FLOAT_EQ(library.materials[indices[0]].description.specularExponent, 11.0f);
    EXPECT_FLOAT_EQ(library.materials[indices[1]].description.specularExponent, 22.0f);
    // A second lookup of the key gives the same answer.
    EXPECT_EQ(lookup(key), indices);
}

TEST_F(PresetLibraryTest, OneMaterialNamedTwiceIsCopiedOnceAndListedTwice) {
    materials["m"] = material(3.0f);
    library.drawCallPresets["a"] = everything("m");
    library.drawCallPresets["b"] = everything("m");
    // Both presets give index 0: the list has one entry for each matching preset, while the
    // material is stored once.
    EXPECT_EQ(lookup(key), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(library.materials.size(), 1u);
}

TEST_F(PresetLibraryTest, TheFirstLookupFixesTheAnswerForAKey) {
    // Names a material that does not exist yet. The first lookup therefore finds nothing, and that
    // empty answer stays even after the material is added.
    library.drawCallPresets["a"] = everything("late");
    EXPECT_TRUE(lookup(key).empty());
    materials["late"] = material(4.0f);
    EXPECT_TRUE(lookup(key).empty());
    // Another key resolves against the library as it is now, and the copy
    // keeps the values it had then.
    const auto other = lookup(keyWithHashes({C}));
    ASSERT_EQ(other.size(), 1u);
    // Changes the source after the copy was made; the library must still report 4.
    materials["late"].description.specularExponent = 9.0f;
    EXPECT_FLOAT_EQ(library.materials[other[0]].description.specularExponent, 4.0f);
}

TEST_F(PresetLibraryTest, DisabledPresetsNeverApply) {
    materials["m"] = material(1.0f);
    Lanth::PresetDrawCall preset = everything("m");
    preset.enabled = false;
    library.drawCallPresets["a"] = preset;
    EXPECT_TRUE(lookup(key).empty());
    // A disabled preset is passed over before its material is copied, so the library stays empty
    // too.
    EXPECT_TRUE(library.materials.empty());
}

// A draw call and the tile list it refers to. The call picks its tiles by tileIndex and tileCount,
// which a test sets itself after adding tiles.
struct KeyFixture {
    Lanth::DrawData data;
    Lanth::DrawCall call;

    void addTile(std::uint64_t hash, bool fromFramebuffer = false) {
        Lanth::DrawCallTile tile;
        tile.hash = hash;
        tile.fromFramebuffer = fromFramebuffer ? 1 : 0;
        data.callTiles.push_back(tile);
    }
};

TEST(DrawCallKeyTest, FromDrawCallTakesTheCallsWordsAndItsTileHashes) {
    KeyFixture f;
    // Element 0 of each pair ends up in the key's L word and element 1 in its H word, as the
    // expected key below spells out.
    f.call.colorCombiner[0] = 0x00121824;
    f.call.colorCombiner[1] = 0xFF2FFFFF;
    f.call.otherMode[0] = 0x00552078;
    f.call.otherMode[1] = 0xEF182C00;
    f.call.geometryMode = 0x00022205;
    // A tile of another draw call before this one's range.
    f.addTile(C);
    f.addTile(0);
    f.addTile(A);
    f.addTile(B, true);
    f.addTile(C);
    // Selects tiles 1 to 4 of the list: 0, A, B and C. The first C lies before the range, and B
    // comes from a framebuffer, so its slot reads zero but is not closed up, giving {0, A, 0, C}.
    f.call.tileIndex = 1;
    f.call.tileCount = 4;
    const Lanth::DrawCallKey key = Lanth::DrawCallKey::fromDrawCall(f.call, f.data.callTiles);
    Lanth::DrawCallKey expected = keyWithHashes({0, A, 0, C});
    expected.combineL = 0x00121824;
    expected.combineH = 0xFF2FFFFF;
    expected.otherModeL = 0x00552078;
    expected.otherModeH = 0xEF182C00;
    expected.geometryMode = 0x00022205;
    EXPECT_EQ(key, expected);
}

TEST(DrawCallKeyTest, NoTilesGiveEightZerosAndTenTilesFillOnlyEightSlots) {
    KeyFixture none;
    none.call.geometryMode = 0x31;
    // With no tiles the hash slots must equal those of a fresh key, while the mode words are still
    // taken from the call.
    EXPECT_EQ(Lanth::DrawCallKey::fromDrawCall(none.call, none.data.callTiles), [] {
        Lanth::DrawCallKey key;
        key.geometryMode = 0x31;
        return key;
    }());

    KeyFixture ten;
    ten.call.colorCombiner[0] = 0x0BADF00D;
    ten.call.tileCount = 10;
    for (std::uint64_t i = 1; i <= 10; i++) {
        // Hashes run from 0x101 to 0xA0A, so each slot shows which tile filled it; the last one
        // stored is the eighth, 0x808.
        ten.addTile(i * 0x101);
    }
    const Lanth::DrawCallKey key = Lanth::DrawCallKey::fromDrawCall(ten.call, ten.data.callTiles);
    for (std::size_t i = 0; i < 8; i++) {
        EXPECT_EQ(key.tmemHashes[i], (i + 1) * 0x101) << i;
    }
    // The ninth and tenth tiles have nowhere to go; the word after the slots
    // keeps the call's value.
    EXPECT_EQ(key.combineL, 0x0BADF00Du);
}

TEST(DrawCallKeyTest, JsonFormsOldAndNew) {
    Lanth::DrawCallKey key;
    // 8589934593 is 2 × 2^32 + 1: the single combine number splits into low word 1 and high word
    // 2.
    key.fromJson(json{{"combine", 8589934593ull}, {"tmemHashes", {A, B, C}}, {"otherModeH", 5}});
    EXPECT_EQ(key.combineL, 1u);
    EXPECT_EQ(key.combineH, 2u);
    EXPECT_EQ(key, [] {
        Lanth::DrawCallKey k = keyWithHashes({A, B, C});
        k.combineL = 1;
        k.combineH = 2;
        k.otherModeH = 5;
        return k;
    }());

    json ten = json::array();
    for (std::uint64_t i = 1; i <= 10; i++) {
        ten.push_back(i);
    }
    // Reads into the key used above. The expected key has no otherModeH, so the earlier 5 must be
    // gone: reading replaces the whole key and does not merge. Of the ten hashes the first eight
    // are kept.
    key.fromJson(json{{"tmemHashes", ten}, {"combineL", 3}, {"combineH", 4}});
    EXPECT_EQ(key, [] {
        Lanth::DrawCallKey k = keyWithHashes({1, 2, 3, 4, 5, 6, 7, 8});
        k.combineL = 3;
        k.combineH = 4;
        return k;
    }());

    key.fromJson(json{{"textureHashes", json::array({A})}});
    // Every slot becomes all ones, not just the one for the listed hash.
    for (const std::uint64_t hash : key.tmemHashes) {
        EXPECT_EQ(hash, ~std::uint64_t{0});
    }
}

TEST(PresetDrawCallTest, FilterFormSelectsEveryAttributeAndWholeModeWords) {
    Lanth::PresetDrawCall preset;
    // The filter form has no mask of its own: -1 turns into all 64 attribute bits, and the mode
    // words are compared in full. Words given beside it, such as combineL, go into the key.
    ASSERT_TRUE(preset.fromJson(json{
        {"enabled", true}, {"filter", {{"enabledAttributes", -1}, {"combineL", 6}}}, {"materialPresetName", "shiny"}}));
    EXPECT_TRUE(preset.enabled);
    EXPECT_EQ(preset.mask.attribute, ~std::uint64_t{0});
    EXPECT_EQ(preset.mask.otherModeL, 0xFFFFFFFFu);
    EXPECT_EQ(preset.mask.otherModeH, 0xFFFFFFFFu);
    EXPECT_EQ(preset.mask.geometryMode, 0xFFFFFFFFu);
    EXPECT_EQ(preset.key.combineL, 6u);
    EXPECT_EQ(preset.materialPresetName, "shiny");
}

TEST(PresetDrawCallTest, WithoutEnabledReadsDisabledAndWritesReadBack) {
    Lanth::PresetDrawCall absent;
    // An empty object is accepted, but reads as disabled, although a preset built in code starts
    // enabled.
    ASSERT_TRUE(absent.fromJson(json::object()));
    EXPECT_FALSE(absent.enabled);
    EXPECT_EQ(absent.key, Lanth::DrawCallKey{});

    Lanth::PresetDrawCall preset;
    // The zero between two hashes must keep its place, since its position decides where the
    // preset's list ends.
    preset.key = keyWithHashes({A, 0, C});
    preset.key.combineL = 0xFFFFFFFFu;
    preset.key.combineH = 2;
    preset.key.otherModeL = 3;
    preset.key.otherModeH = 4;
    preset.key.geometryMode = 5;
    // Bit 63 checks that the attribute mask passes through JSON as a full 64-bit number.
    preset.mask = {0x10, 0x20, 0x40, Texture | OtherMode | bit(63)};
    preset.materialPresetName = "m";
    json written;
    ASSERT_TRUE(preset.toJson(written));
    EXPECT_EQ(written["key"]["tmemHashes"].size(), 8u);
    Lanth::PresetDrawCall read;
    // Starts from false, so the true checked below can come only from the JSON.
    read.enabled = false;
    ASSERT_TRUE(read.fromJson(written));
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.key, preset.key);
    EXPECT_EQ(read.mask, preset.mask);
    EXPECT_EQ(read.materialPresetName, "m");
}

// Offsets of the material values by their enable bit, from the record's table.
struct MaterialBit {
    // bit is a position in enabledAttributes, offset counts bytes from the start of the record and
    // words counts 4-byte units. Bit 7, for example, covers the 12 bytes from 36 to 47.
    std::uint32_t bit;
    std::size_t offset;
    std::size_t words;
};
// The 18 entries cover 25 of the record's 27 words. The words at offsets 4 and 104 belong to no
// bit.
const MaterialBit materialBits[] = {
    {17, 0, 1}, {0, 8, 1},  {1, 12, 1},  {2, 16, 1},  {3, 20, 1},  {4, 24, 1},  {5, 28, 1},  {6, 32, 1},  {7, 36, 3},
    {8, 48, 1}, {9, 52, 1}, {10, 56, 1}, {11, 60, 1}, {18, 64, 1}, {13, 68, 1}, {14, 72, 3}, {15, 84, 1}, {16, 88, 4},
};

// A record whose every word differs from the same word of another fill.
Lanth::PresetMaterialFields filled(std::uint32_t seed) {
    Lanth::PresetMaterialFields fields;
    std::uint32_t words[27];
    for (std::uint32_t i = 0; i < 27; i++) {
        // Words climb by 0x01010101, so the last is seed + 0x1A1A1A1A. From 0x10000000 that ends
        // at 0x2A1A1A1A, below the other seed 0x40000000, so no word of one fill appears in the
        // other.
        words[i] = seed + i * 0x01010101u;
    }
    // Overwrites the first 108 bytes of the record, so the record must stay plain data of at least
    // that size, and the 27 must follow any change to its fields.
    std::memcpy(&fields, words, sizeof words);
    return fields;
}

TEST(PresetMaterialFieldsTest, EachBitAppliesItsOwnFieldAlone) {
    for (const MaterialBit& entry : materialBits) {
        Lanth::PresetMaterialFields source = filled(0x40000000u);
        source.enabledAttributes = 1u << entry.bit;
        Lanth::PresetMaterialFields target = filled(0x10000000u);
        Lanth::PresetMaterialFields expected = target;
        // Builds the expected record by copying just this entry's bytes. Comparing the full record
        // then catches a missing value as well as a changed neighbour.
        std::memcpy(reinterpret_cast<unsigned char*>(&expected) + entry.offset,
                    reinterpret_cast<const unsigned char*>(&source) + entry.offset, entry.words * 4);
        source.applyTo(target);
        EXPECT_EQ(std::memcmp(&target, &expected, sizeof target), 0) << "bit " << entry.bit;
    }
    // Bit 12 and the bits above 18 select nothing; the unnamed word and the
    // enable word itself are never copied.
    Lanth::PresetMaterialFields source = filled(0x40000000u);
    source.enabledAttributes = 0xFFF80000u | 0x1000u;
    Lanth::PresetMaterialFields target = filled(0x10000000u);
    const Lanth::PresetMaterialFields before = target;
    source.applyTo(target);
    EXPECT_EQ(std::memcmp(&target, &before, sizeof target), 0);
    // 0x7EFFF is bits 0 to 18 without bit 12, so each value in the table is applied at once.
    source.enabledAttributes = 0x7EFFFu;
    source.applyTo(target);
    EXPECT_EQ(target.unused, before.unused);
    EXPECT_EQ(target.enabledAttributes, before.enabledAttributes);
}

TEST(PresetMaterialTest, EmptyDescriptionAppliesNoValueButSetsInterpolation) {
    Lanth::PresetMaterial material;
    ASSERT_TRUE(
        material.fromJson(json{{"enabled", true}, {"description", json::object()}, {"interpolationEnabled", false}}));
    // No value is present, so no enable bit is set and the defaults of 1 checked next stay out of
    // the draw call.
    EXPECT_EQ(material.description.enabledAttributes, 0u);
    EXPECT_FLOAT_EQ(material.lightScale, 1.0f);
    EXPECT_FLOAT_EQ(material.description.specularColor[1], 1.0f);
    EXPECT_FLOAT_EQ(material.description.specularExponent, 1.0f);
    EXPECT_FLOAT_EQ(material.description.solidAlphaMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(material.description.shadowAlphaMultiplier, 1.0f);

    Lanth::ProjectionDrawCall entry;
    entry.call.material = filled(0x10000000u);
    const Lanth::PresetMaterialFields before = entry.call.material;
    std::vector<Lanth::PresetLight> lights;
    // The interpolation flag has no enable bit: it is written on each apply, even when the
    // material record itself stays untouched.
    material.applyTo(entry.call, entry.interpolationEnabled, {}, {}, lights);
    EXPECT_EQ(std::memcmp(&entry.call.material, &before, sizeof before), 0);
    EXPECT_EQ(entry.interpolationEnabled, 0);

    Lanth::PresetMaterial defaults;
    ASSERT_TRUE(defaults.fromJson(json{{"description", json::object()}}));
    EXPECT_TRUE(defaults.interpolationEnabled);
    // Reset to 0 so that the 1 below must have been written by applyTo, from the default used when
    // the key is absent.
    entry.interpolationEnabled = 0;
    defaults.applyTo(entry.call, entry.interpolationEnabled, {}, {}, lights);
    EXPECT_EQ(entry.interpolationEnabled, 1);
    EXPECT_TRUE(lights.empty());
}

TEST(PresetMaterialTest, WithoutDescriptionReadsFalseAndRoundTrips) {
    Lanth::PresetMaterial material;
    material.lightPresetName = "kept";
    // The enabled key is read before the missing description ends the read, and the light preset
    // name only after it; hence enabled changes while the name stays as it was.
    EXPECT_FALSE(material.fromJson(json{{"enabled", true}, {"lightPresetName", "other"}}));
    EXPECT_TRUE(material.enabled);
    EXPECT_EQ(material.lightPresetName, "kept");

    Lanth::PresetMaterial preset;
    // This seed gives finite floats in every word, up to 0x591A1A1A. That matters because JSON has
    // no form for infinity or NaN, which would not read back.
    preset.description = filled(0x3F000000u);
    preset.description.lightGroupMaskBits = 0xFFFFFFF0u;
    // A mixed pattern of set and clear bits, while values are written for the clear ones too, so
    // the enable word has to be stored itself and not worked out from the keys present.
    preset.description.enabledAttributes = 0x5A5A5u;
    preset.lightPresetName = "lamps";
    preset.lightPrimColorTint = 0.25f;
    preset.lightPrimAlphaAttenuation = 0.5f;
    preset.lightEnvColorTint = 0.75f;
    preset.lightEnvAlphaAttenuation = 1.5f;
    preset.lightScale = 3.0f;
    preset.interpolationEnabled = false;
    json written;
    ASSERT_TRUE(preset.toJson(written));
    // Eighteen values, one for each entry of the table above, and the enable word.
    EXPECT_EQ(written["description"].size(), 19u);
    Lanth::PresetMaterial read;
    ASSERT_TRUE(read.fromJson(written));
    // The unused word is not written to JSON, so it is copied across before the byte comparison.
    read.description.unused = preset.description.unused;
    EXPECT_EQ(std::memcmp(&read.description, &preset.description, sizeof preset.description), 0);
    EXPECT_EQ(read.lightPresetName, "lamps");
    EXPECT_EQ(read.lightPrimColorTint, 0.25f);
    EXPECT_EQ(read.lightPrimAlphaAttenuation, 0.5f);
    EXPECT_EQ(read.lightEnvColorTint, 0.75f);
    EXPECT_EQ(read.lightEnvAlphaAttenuation, 1.5f);
    EXPECT_EQ(read.lightScale, 3.0f);
    EXPECT_FALSE(read.interpolationEnabled);
}

TEST(PresetMaterialTest, LightsArePlacedScaledAndFittedToTheDrawsColours) {
    Lanth::PresetLights lamps;
    Lanth::PresetLights::Entry lit;
    lit.enabled = true;
    lit.description.position[0] = 1.0f;
    lit.description.position[1] = 2.0f;
    lit.description.position[2] = 3.0f;
    lit.description.diffuseColor[0] = lit.description.diffuseColor[1] = lit.description.diffuseColor[2] = 1.0f;
    lit.description.specularColor[0] = 0.5f;
    lit.description.attenuationRadius = 100.0f;
    lit.description.groupBits = 6;
    Lanth::PresetLights::Entry off = lit;
    off.enabled = false;
    lamps.lights["b-lit"] = lit;
    // The disabled light sorts ahead of the lit one, so if it were not skipped it would take the
    // place checked below.
    lamps.lights["a-off"] = off;
    // The light set as a whole is disabled, yet its lit entry is still applied: only the entry's
    // own flag counts here.
    lamps.enabled = false;
    const std::map<std::string, Lanth::PresetLights> presets = {{"lamps", lamps}};

    Lanth::PresetMaterial material;
    material.lightPresetName = "lamps";
    material.lightScale = 2.0f;
    material.lightPrimColorTint = 0.5f;
    material.lightEnvAlphaAttenuation = 1.0f;
    material.lightPrimAlphaAttenuation = -1.0f;
    Lanth::ProjectionDrawCall entry;
    const float prim[4] = {0.5f, 1.0f, 0.0f, 0.25f};
    const float env[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    std::memcpy(entry.call.primColor, prim, sizeof prim);
    std::memcpy(entry.call.envColor, env, sizeof env);
    // Starts with one light already in the list, so the new one must be appended at index 1 and
    // not replace it.
    std::vector<Lanth::PresetLight> lights(1);
    material.applyTo(entry.call, entry.interpolationEnabled, {10.0f, 20.0f, 30.0f}, presets, lights);
    ASSERT_EQ(lights.size(), 2u);
    const Lanth::PresetLight& light = lights[1];
    // Position × scale 2 + the offset passed in: 1 × 2 + 10 = 12, 2 × 2 + 20 = 24, 3 × 2 + 30 =
    // 36.
    EXPECT_FLOAT_EQ(light.position[0], 12.0f);
    EXPECT_FLOAT_EQ(light.position[1], 24.0f);
    EXPECT_FLOAT_EQ(light.position[2], 36.0f);
    // Colour × ((prim − 1) × 0.5 + 1): 0.75, 1, 0.5.
    EXPECT_FLOAT_EQ(light.diffuseColor[0], 0.75f);
    EXPECT_FLOAT_EQ(light.diffuseColor[1], 1.0f);
    EXPECT_FLOAT_EQ(light.diffuseColor[2], 0.5f);
    // The specular colour takes the same tint as the diffuse one: 0.5 × 0.75.
    EXPECT_FLOAT_EQ(light.specularColor[0], 0.375f);
    // Radius × scale 2 × env alpha term ((0.5 − 1) × 1 + 1); the negative
    // prim attenuation does nothing.
    EXPECT_FLOAT_EQ(light.attenuationRadius, 100.0f);
    EXPECT_EQ(light.groupBits, 6u);

    // A missing light preset adds nothing.
    material.lightPresetName = "none";
    material.applyTo(entry.call, entry.interpolationEnabled, {}, presets, lights);
    EXPECT_EQ(lights.size(), 2u);
}

TEST(PresetLightsTest, ReaderSkipsUnnamedAndKeepsTheLaterOfTwoNames) {
    Lanth::PresetLights preset;
    Lanth::PresetLights::Entry kept;
    kept.enabled = true;
    kept.description.groupBits = 42;
    // Present before the read and absent from the JSON; it must survive, because reading adds to
    // the lights already there.
    preset.lights["untouched"] = kept;
    ASSERT_TRUE(preset.fromJson(json{
        {"lights",
         {{{"name", ""}, {"description", {{"groupBits", 7}}}, {"enabled", true}},
          {{"name", "lamp"}, {"description", {{"pointRadius", 1}}}, {"enabled", true}},
          {{"name", "lamp"}, {"description", {{"pointRadius", 2}, {"position", {1, 2, 3}}}}, {"enabled", false}}}}}));
    EXPECT_FALSE(preset.enabled);
    ASSERT_EQ(preset.lights.size(), 2u);
    EXPECT_EQ(preset.lights.at("untouched").description.groupBits, 42u);
    const Lanth::PresetLights::Entry& lamp = preset.lights.at("lamp");
    // The later entry wins as a whole, its disabled flag included.
    EXPECT_FALSE(lamp.enabled);
    EXPECT_FLOAT_EQ(lamp.description.pointRadius, 2.0f);
    EXPECT_FLOAT_EQ(lamp.description.position[2], 3.0f);
    // Absent keys take the light defaults.
    EXPECT_FLOAT_EQ(lamp.description.direction[0], 0.0f);
    EXPECT_FLOAT_EQ(lamp.description.direction[1], -10.0f);
    EXPECT_FLOAT_EQ(lamp.description.direction[2], 0.0f);
    EXPECT_EQ(lamp.description.groupBits, 1u);
    EXPECT_FLOAT_EQ(lamp.description.attenuationRadius, 500.0f);
    EXPECT_FLOAT_EQ(lamp.description.specularColor[1], 0.5f);
    EXPECT_FLOAT_EQ(lamp.description.shadowOffset, 5.0f);
}

TEST(PresetLightsTest, EmptyPresetWritesAnEmptyListThatReadsBack) {
    Lanth::PresetLights empty;
    json written;
    ASSERT_TRUE(empty.toJson(written));
    // The empty list has to be written, because a reader that finds no lights key reports failure.
    ASSERT_TRUE(written.contains("lights"));
    EXPECT_TRUE(written["lights"].empty());
    Lanth::PresetLights read;
    EXPECT_TRUE(read.fromJson(written));
    EXPECT_FALSE(read.fromJson(json{{"enabled", true}}));
    // The enabled flag is read before the missing lights key ends the read, so it holds despite
    // the false result.
    EXPECT_TRUE(read.enabled);

    Lanth::PresetLights preset;
    Lanth::PresetLights::Entry entry;
    entry.enabled = true;
    for (std::uint32_t i = 0; i < 20; i++) {
        // Gives the first 20 words distinct values, 0.5 to 19.5, so two swapped fields would show
        // in the byte comparison. groupBits is an integer and is set after the loop, so the fill
        // cannot leave a float's bits in it.
        reinterpret_cast<float*>(&entry.description)[i] = 0.5f + static_cast<float>(i);
    }
    // Has the top and bottom bits set, which a signed or floating-point reading would not bring
    // back unchanged.
    entry.description.groupBits = 0x80000001u;
    preset.lights["z"] = entry;
    preset.lights["a"] = Lanth::PresetLights::Entry{};
    json full;
    ASSERT_TRUE(preset.toJson(full));
    // z was added first, so the list is written in name order.
    EXPECT_EQ(full["lights"][0]["name"], "a");
    EXPECT_EQ(full["lights"][1]["description"].size(), 12u);
    Lanth::PresetLights back;
    ASSERT_TRUE(back.fromJson(full));
    ASSERT_EQ(back.lights.size(), 2u);
    EXPECT_EQ(std::memcmp(&back.lights.at("z").description, &entry.description, sizeof entry.description), 0);
    EXPECT_TRUE(back.lights.at("z").enabled);
    EXPECT_FALSE(back.lights.at("a").enabled);
}

TEST(PresetSceneTest, ConstructorValuesAbsentKeyValuesAndRoundTrip) {
    const Lanth::PresetScene built;
    json written;
    ASSERT_TRUE(built.toJson(written));
    // Two flags, nine numbers and four colours of three components.
    EXPECT_EQ(written.size(), 15u);
    EXPECT_EQ(written["enabled"], true);
    EXPECT_EQ(written["estimateAmbientLight"], true);
    const std::pair<const char*, float> numbers[] = {
        {"ambientLightIntensity", 0.03f}, {"giDiffuseStrength", 1.5f}, {"giBackgroundStrength", 0.5f},
        {"tonemapExposure", 0.35f},       {"tonemapWhite", 1.05f},     {"tonemapBlack", 0.0f},
        {"minLuminance", 0.3f},           {"luminanceRange", 0.0f},    {"lumaUpdateTime", 1.1f}};
    for (const auto& [key, value] : numbers) {
        // Exact comparison works because a float stored in JSON as a double converts back to the
        // same float.
        EXPECT_EQ(written[key].get<float>(), value) << key;
    }
    EXPECT_EQ(written["ambientBaseColor"][2].get<float>(), 0.03f);
    EXPECT_EQ(written["ambientNoGIColor"][0].get<float>(), 0.03f);
    EXPECT_EQ(written["eyeLightDiffuseColor"][1].get<float>(), 0.008f);
    EXPECT_EQ(written["eyeLightSpecularColor"][2].get<float>(), 0.004f);

    // Absent keys do not in general keep the constructor's values: giDiffuseStrength falls from
    // 1.5 to 0 and enabled from true to false, while estimateAmbientLight and
    // ambientLightIntensity stay at true and 0.03.
    Lanth::PresetScene empty;
    ASSERT_TRUE(empty.fromJson(json::object()));
    EXPECT_FALSE(empty.enabled);
    EXPECT_TRUE(empty.estimateAmbientLight);
    EXPECT_FLOAT_EQ(empty.ambientLightIntensity, 0.03f);
    for (const float* color :
         {empty.ambientBaseColor, empty.ambientNoGIColor, empty.eyeLightDiffuseColor, empty.eyeLightSpecularColor}) {
        EXPECT_EQ(color[0], 0.0f);
        EXPECT_EQ(color[1], 0.0f);
        EXPECT_EQ(color[2], 0.0f);
    }
    for (const float value :
         {empty.giDiffuseStrength, empty.giBackgroundStrength, empty.tonemapExposure, empty.tonemapWhite,
          empty.tonemapBlack, empty.minLuminance, empty.luminanceRange, empty.lumaUpdateTime}) {
        EXPECT_EQ(value, 0.0f);
    }

    Lanth::PresetScene partial;
    // An integer is accepted for a number, and of a colour with four components the first three
    // are used.
    ASSERT_TRUE(partial.fromJson(json{{"tonemapExposure", 1}, {"ambientBaseColor", {0.1, 0.2, 0.3, 0.4}}}));
    EXPECT_EQ(partial.tonemapExposure, 1.0f);
    EXPECT_EQ(partial.tonemapWhite, 0.0f);
    EXPECT_EQ(partial.ambientBaseColor[2], 0.3f);

    Lanth::PresetScene changed;
    changed.enabled = false;
    changed.estimateAmbientLight = false;
    changed.ambientLightIntensity = 0.5f;
    // Changes one component only, to show that its neighbours are written and read in their own
    // places.
    changed.eyeLightSpecularColor[1] = 0.25f;
    changed.lumaUpdateTime = 7.0f;
    json out;
    ASSERT_TRUE(changed.toJson(out));
    Lanth::PresetScene back;
    ASSERT_TRUE(back.fromJson(out));
    EXPECT_FALSE(back.enabled);
    EXPECT_FALSE(back.estimateAmbientLight);
    EXPECT_EQ(back.ambientLightIntensity, 0.5f);
    EXPECT_EQ(back.eyeLightSpecularColor[1], 0.25f);
    EXPECT_EQ(back.eyeLightSpecularColor[0], 0.004f);
    EXPECT_EQ(back.giDiffuseStrength, 1.5f);
    EXPECT_EQ(back.lumaUpdateTime, 7.0f);
}

// Holds the read as a function, so it runs inside the test, where the exception is expected, and
// not while the table is being built.
struct MalformedCase {
    const char* name;
    std::function<void()> read;
};

template <class Preset>
std::function<void()> reads(json value) {
    // Captures the JSON by value, because the argument is gone by the time the test calls the
    // function.
    return [value] {
        Preset preset;
        preset.fromJson(value);
    };
}

// Each row has a value of the wrong type or length in one place. In LightsNotAnArray the inner
// braces form an object with the key name, as the JSON library turns a list of string-led pairs
// into an object.
const MalformedCase malformedCases[] = {
    {"DrawCallPresetNotAnObject", reads<Lanth::PresetDrawCall>(json::array({1, 2}))},
    {"EnabledNotABoolean", reads<Lanth::PresetDrawCall>(json{{"enabled", 1}})},
    {"HashesNotAnArray", reads<Lanth::PresetDrawCall>(json{{"key", {{"tmemHashes", "A"}}}})},
    {"ModeWordAsString", reads<Lanth::PresetDrawCall>(json{{"key", {{"otherModeL", "0xC00"}}}})},
    {"MaskNotAnObject", reads<Lanth::PresetDrawCall>(json{{"mask", 3}})},
    {"FilterAttributesAsString", reads<Lanth::PresetDrawCall>(json{{"filter", {{"enabledAttributes", "all"}}}})},
    {"MaterialShortVector", reads<Lanth::PresetMaterial>(json{{"description", {{"specularColor", {1.0, 2.0}}}}})},
    {"MaterialNumberAsString",
     reads<Lanth::PresetMaterial>(json{{"description", json::object()}, {"lightScale", "2"}})},
    {"MaterialDescriptionNotAnObject", reads<Lanth::PresetMaterial>(json{{"description", 5}})},
    {"LightNotAnObject", reads<Lanth::PresetLights>(json{{"lights", {7}}})},
    {"LightNameNotAString",
     reads<Lanth::PresetLights>(json{{"lights", {{{"name", 5}, {"description", json::object()}, {"enabled", true}}}}})},
    {"LightsNotAnArray", reads<Lanth::PresetLights>(json{{"lights", {{"name", "x"}}}})},
    {"SceneNotAnObject", reads<Lanth::PresetScene>(json(3))},
    {"SceneColourAsString", reads<Lanth::PresetScene>(json{{"ambientBaseColor", "white"}})},
};

class PresetMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(PresetMalformedTest, TheJsonLibrarysErrorLeavesTheReader) {
    // Accepts the library's common base class, so a wrong type and a missing element both count.
    // Malformed values throw, unlike a missing description or lights key, for which the readers
    // return false.
    EXPECT_THROW(GetParam().read(), json::exception);
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetMalformedTest, testing::ValuesIn(malformedCases),
                         [](const testing::TestParamInfo<MalformedCase>& testInfo) { return testInfo.param.name; });

} // namespace
