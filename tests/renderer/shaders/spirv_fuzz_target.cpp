// Fuzz entry for the SPIR-V parser and optimiser: any bytes are parsed as a
// module and, when they parse, specialised with a few constant sets. Built as a
// libFuzzer target with ZARN_FUZZ_SPIRV, and driven over mutated fixtures by
// the test suite.

#include "lanth/shaders/spirv_optimizer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The parser reads whole words from 32-bit aligned memory.
    std::vector<std::uint32_t> words((size + 3) / 4);
    if (size != 0) {
        std::memcpy(words.data(), data, size);
    }
    Lanth::SpirvParser parser;
    if (!parser.parse(words.data(), size)) {
        return 0;
    }
    const std::vector<Lanth::SpirvSpecConstant> sets[] = {
        {},
        {{0, {0}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}},
        {{0, {1}}, {1, {0}}, {2, {7}}, {3, {0xFFFFFFFFu}}, {4, {0x80000000u}}, {5, {1, 2}}},
        {{4, {1}}, {4, {2}}},
    };
    std::vector<std::uint8_t> output;
    bool optimize = false;
    for (const auto& set : sets) {
        if (Lanth::SpirvOptimizer::run(parser, set.data(), static_cast<std::uint32_t>(set.size()), output, optimize)) {
            // What comes out is a module again; reading it must be as safe.
            Lanth::SpirvParser again;
            again.parse(output.data(), output.size());
        }
        optimize = true;
    }
    return 0;
}
