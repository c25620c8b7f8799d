// The preset lookup the renderer runs for every draw call of every workload:
// 10,000 draw calls over 100 distinct keys, against 100 draw-call presets.
// Beside it, its own row, the hashing of each key's 84 bytes, which every
// lookup must do; the first resolution of 100 keys (matching each against all
// presets) shows what the cache saves. Each row's time alone, no ratio.

#include "lanth/records/presets.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Presets = 100;
constexpr int Keys = 100;
// A multiple of Keys, so each key is looked up equally often: 10,000 / 100 = 100 times per pass.
constexpr int DrawCalls = 10000;

// Presets and calls are built from the same formulas, so call key k carries the hash and combineL
// of preset k.
struct Scene {
    Lanth::PresetLibrary library;
    std::map<std::string, Lanth::PresetMaterial> materials;
    std::vector<Lanth::DrawCallKey> calls;

    Scene() {
        for (int i = 0; i < Presets; i++) {
            Lanth::PresetDrawCall preset;
            // The multiplier is odd, so the products stay distinct even after wrapping at 64 bits;
            // the + 1 keeps the first hash from being zero.
            preset.key.tmemHashes[0] = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1);
            preset.key.combineL = static_cast<std::uint32_t>(i);
            preset.mask.attribute = (1u << 7) | (1u << 8);
            const std::string name = "material" + std::to_string(i);
            // Ties the preset to its entry in materials by name, so both must use the same string.
            preset.materialPresetName = name;
            library.drawCallPresets["preset" + std::to_string(i)] = preset;
            materials[name].description.specularExponent = static_cast<float>(i);
        }
        for (int d = 0; d < DrawCalls; d++) {
            // Keys come round in order: call 205 gets k = 5, the hash and combineL of "preset5".
            // The first Keys calls are therefore all distinct, which BM_FirstResolutionOf100Keys
            // relies on.
            const int k = d % Keys;
            Lanth::DrawCallKey key;
            key.tmemHashes[0] = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(k + 1);
            key.combineL = static_cast<std::uint32_t>(k);
            // No preset sets this field.
            key.combineH = 0xFFFFFFFFu;
            calls.push_back(key);
        }
    }
};

void BM_CachedLookupPer10kDrawCalls(benchmark::State& state) {
    Scene scene;
    // One untimed pass looks up every key, so the timed loop below sees only repeated lookups.
    for (const Lanth::DrawCallKey& key : scene.calls) {
        scene.library.findDrawCallPreset(key, scene.materials);
    }
    for (auto _ : state) {
        std::size_t applied = 0;
        for (const Lanth::DrawCallKey& key : scene.calls) {
            applied += scene.library.findDrawCallPreset(key, scene.materials).size();
        }
        // Keeps the compiler from dropping the lookups, whose sum nothing else reads.
        benchmark::DoNotOptimize(applied);
    }
    state.SetItemsProcessed(state.iterations() * DrawCalls);
}
BENCHMARK(BM_CachedLookupPer10kDrawCalls)->Unit(benchmark::kMicrosecond);

void BM_KeyHashFloorPer10kDrawCalls(benchmark::State& state) {
    const Scene scene;
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const Lanth::DrawCallKey& key : scene.calls) {
            sum += key.hash();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * DrawCalls);
}
BENCHMARK(BM_KeyHashFloorPer10kDrawCalls)->Unit(benchmark::kMicrosecond);

void BM_FirstResolutionOf100Keys(benchmark::State& state) {
    const Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        // A new library each iteration, given only the presets, has answered no lookup yet;
        // reusing one would time repeated lookups after the first iteration.
        Lanth::PresetLibrary library;
        library.drawCallPresets = scene.library.drawCallPresets;
        state.ResumeTiming();
        for (int k = 0; k < Keys; k++) {
            benchmark::DoNotOptimize(
                library.findDrawCallPreset(scene.calls[static_cast<std::size_t>(k)], scene.materials));
        }
    }
    // An iteration here is 100 lookups, not 10,000, so compare rows by items per second rather
    // than by iteration time.
    state.SetItemsProcessed(state.iterations() * Keys);
}
BENCHMARK(BM_FirstResolutionOf100Keys)->Unit(benchmark::kMicrosecond);

} // namespace
