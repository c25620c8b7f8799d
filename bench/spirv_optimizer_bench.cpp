// Specialisation of a raster pixel module: Lanth::SpirvOptimizer::run beside
// SPIRV-Tools' optimiser doing the same specialisation (spec constants fixed,
// constants folded, dead branches and code removed, debug names stripped),
// timed side by side in every iteration. The general optimiser is slower than
// the path it would measure, so it is given as a figure, not as a floor. Until the raster modules exist, the module is a
// generated one of their shape: SPIR-V 1.0, about 16,600 instructions with some
// 340 OpSwitch, 480 OpBranchConditional and 700 OpPhi, no loop, SpecIds 0 to 4.

#include "lanth/shaders/spirv_optimizer.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <spirv-tools/libspirv.hpp>
#include <spirv-tools/optimizer.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Each stage yields one OpSwitch, two OpPhi and one OpBranchConditional, and the 132 stages whose
// index divides by 3 or 13 add a second conditional branch: 340 switches, 680 phis and 472
// conditional branches in all. Changing this changes the module's size and with it every figure
// reported.
constexpr int stageCount = 340;

// One stage: a switch on a spec-derived selector with three cases and a
// default merging a colour through an OpPhi, then a branch on a spec-derived
// condition with its own OpPhi, and on some stages a branch on an input.
std::string pixelModuleText() {
    std::ostringstream s;
    // The inputs are loaded once in the entry block. It dominates every later block, so each stage
    // can use %color, %u0, %u1 and %flags without loading again. The spec constants default to 0;
    // the values used for specialising come from the fixture.
    s << R"(
               OpCapability Shader
          %1 = OpExtInstImport "GLSL.std.450"
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "PSMain" %inColor %inUv %inFlags %outColor
               OpExecutionMode %main OriginUpperLeft
               OpSource HLSL 600
               OpName %main "PSMain"
               OpName %inColor "inColor"
               OpName %inUv "inUv"
               OpName %outColor "outColor"
               OpDecorate %inColor Location 0
               OpDecorate %inUv Location 1
               OpDecorate %inFlags Location 2
               OpDecorate %inFlags Flat
               OpDecorate %outColor Location 0
               OpDecorate %spec0 SpecId 0
               OpDecorate %spec1 SpecId 1
               OpDecorate %spec2 SpecId 2
               OpDecorate %spec3 SpecId 3
               OpDecorate %spec4 SpecId 4
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
       %uint = OpTypeInt 32 0
       %bool = OpTypeBool
      %float = OpTypeFloat 32
    %v2float = OpTypeVector %float 2
    %v4float = OpTypeVector %float 4
  %ptrInVec4 = OpTypePointer Input %v4float
  %ptrInVec2 = OpTypePointer Input %v2float
  %ptrInUint = OpTypePointer Input %uint
 %ptrOutVec4 = OpTypePointer Output %v4float
    %inColor = OpVariable %ptrInVec4 Input
       %inUv = OpVariable %ptrInVec2 Input
    %inFlags = OpVariable %ptrInUint Input
   %outColor = OpVariable %ptrOutVec4 Output
     %uint_0 = OpConstant %uint 0
     %uint_1 = OpConstant %uint 1
     %uint_2 = OpConstant %uint 2
     %uint_3 = OpConstant %uint 3
     %uint_7 = OpConstant %uint 7
   %float_h = OpConstant %float 0.5
   %float_q = OpConstant %float 0.25
   %float_1 = OpConstant %float 1
      %spec0 = OpSpecConstant %uint 0
      %spec1 = OpSpecConstant %uint 0
      %spec2 = OpSpecConstant %uint 0
      %spec3 = OpSpecConstant %uint 0
      %spec4 = OpSpecConstant %uint 0
       %main = OpFunction %void None %fn
      %entry = OpLabel
      %color = OpLoad %v4float %inColor
         %uv = OpLoad %v2float %inUv
      %flags = OpLoad %uint %inFlags
         %u0 = OpCompositeExtract %float %uv 0
         %u1 = OpCompositeExtract %float %uv 1
               OpBranch %s0
)";
    // SSA id of the colour so far. It starts from an input, so no optimiser can fold the colour
    // arithmetic away; only the control flow depends on the spec constants.
    std::string acc = "%color";
    for (int i = 0; i < stageCount; ++i) {
        const std::string n = std::to_string(i);
        const std::string spec = "%spec" + std::to_string(i % 5);
        const std::string shift = "%uint_" + std::to_string(i % 3);
        s << "%s" << n << " = OpLabel\n";
        // The selector is (spec >> (i % 3)) & 3, with spec constant i % 5, so the pairing repeats
        // every 15 stages. With the fixture's values, stage 4 takes 13 >> 1 = 6, masked to 2, and
        // goes to case sc; stage 1 takes 6 >> 1 = 3, which has no case of its own and falls to the
        // default sd.
        s << "%shifted" << n << " = OpShiftRightLogical %uint " << spec << " " << shift << "\n";
        s << "%sel" << n << " = OpBitwiseAnd %uint %shifted" << n << " %uint_3\n";
        s << "OpSelectionMerge %sm" << n << " None\n";
        s << "OpSwitch %sel" << n << " %sd" << n << " 0 %sa" << n << " 1 %sb" << n << " 2 %sc" << n << "\n";
        const char* cases[] = {"sa", "sb", "sc", "sd"};
        for (int c = 0; c < 4; ++c) {
            const std::string block = std::string(cases[c]) + n;
            s << "%" << block << " = OpLabel\n";
            // The four case bodies differ in scalar, factor and component, so that they are not
            // copies of one another that could be merged. Case 0 scales by %u1 and moves component
            // 0 into 3; case 3 scales by %u0 and moves component 3 into 0.
            s << "%" << block << "x = OpVectorTimesScalar %v4float " << acc << " " << (c % 2 ? "%u0" : "%u1") << "\n";
            s << "%" << block << "y = OpFAdd %v4float %" << block << "x " << acc << "\n";
            s << "%" << block << "z = OpVectorTimesScalar %v4float %" << block << "y "
              << (c < 2 ? "%float_h" : "%float_q") << "\n";
            s << "%" << block << "e = OpCompositeExtract %float %" << block << "z " << c << "\n";
            s << "%" << block << "v = OpCompositeInsert %v4float %" << block << "e %" << block << "z " << (3 - c)
              << "\n";
            s << "OpBranch %sm" << n << "\n";
        }
        s << "%sm" << n << " = OpLabel\n";
        // An OpPhi must stand at the head of its block and name each predecessor once. The switch
        // reaches this block through its four case blocks and never directly, so there are four
        // pairs of value and parent label.
        s << "%sp" << n << " = OpPhi %v4float";
        for (const char* block : cases) {
            s << " %" << block << n << "v %" << block << n;
        }
        s << "\n";
        // A condition on a spec constant.
        s << "%bit" << n << " = OpBitwiseAnd %uint " << spec << " %uint_1\n";
        // True when the spec constant is odd. With the fixture's 1, 6, 3, 0 and 13 the extra block
        // stays for spec constants 0, 2 and 4 and is dead for 1 and 3.
        s << "%on" << n << " = OpIEqual %bool %bit" << n << " %uint_1\n";
        s << "OpSelectionMerge %bm" << n << " None\n";
        s << "OpBranchConditional %on" << n << " %bt" << n << " %bm" << n << "\n";
        s << "%bt" << n << " = OpLabel\n";
        s << "%btx" << n << " = OpFMul %v4float %sp" << n << " %sp" << n << "\n";
        s << "%bty" << n << " = OpFAdd %v4float %btx" << n << " %color\n";
        s << "%btz" << n << " = OpVectorTimesScalar %v4float %bty" << n << " %float_h\n";
        s << "OpBranch %bm" << n << "\n";
        s << "%bm" << n << " = OpLabel\n";
        // The untaken path comes straight from the switch's merge block, as the condition is
        // tested there; hence %sm is the second parent and %sp its value.
        s << "%bp" << n << " = OpPhi %v4float %btz" << n << " %bt" << n << " %sp" << n << " %sm" << n << "\n";
        // The next stage reads this result, which chains all stages together: no stage's surviving
        // work is dead until the final store is.
        acc = "%bp" + n;
        const std::string next = i + 1 < stageCount ? "%s" + std::to_string(i + 1) : "%done";
        // The side block ends in a store, so it has an effect and cannot be dropped as dead code.
        // It leaves the running colour alone, so its merge block needs no OpPhi.
        if (i % 3 == 0 || i % 13 == 0) {
            // A condition on an input, which stays.
            s << "%fb" << n << " = OpBitwiseAnd %uint %flags %uint_7\n";
            s << "%fo" << n << " = OpINotEqual %bool %fb" << n << " %uint_0\n";
            s << "OpSelectionMerge %fm" << n << " None\n";
            s << "OpBranchConditional %fo" << n << " %ft" << n << " %fm" << n << "\n";
            s << "%ft" << n << " = OpLabel\n";
            s << "OpStore %outColor " << acc << "\n";
            s << "OpBranch %fm" << n << "\n";
            s << "%fm" << n << " = OpLabel\n";
        }
        // Closes whichever block is open, %fm on stages with the input branch and %bm on the
        // others.
        s << "OpBranch " << next << "\n";
    }
    s << "%done = OpLabel\nOpStore %outColor " << acc << "\nOpReturn\nOpFunctionEnd\n";
    return s.str();
}

// What both optimisers work from: one module, as words for SPIRV-Tools and parsed for the subject,
// and one set of constants in each side's own form. The two forms must hold the same values, or
// the two timings would be for different specialisations.
struct Fixture {
    std::vector<std::uint32_t> words;
    Lanth::SpirvParser parser;
    std::vector<Lanth::SpirvSpecConstant> constants = {{0, {1}}, {1, {6}}, {2, {3}}, {3, {0}}, {4, {13}}};
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> toolsConstants;
};

// Built on the first call and kept for the life of the process, since the library may call the
// benchmark function several times while it settles the iteration count. Any failure ends the
// process, so callers get a usable fixture or none.
Fixture& fixture() {
    static Fixture* f = [] {
        auto* made = new Fixture;
        spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_0);
        tools.SetMessageConsumer(
            [](spv_message_level_t, const char*, const spv_position_t& position, const char* message) {
                std::fprintf(stderr, "line %zu: %s\n", position.line, message);
            });
        // The order matters: assembling fills the words that the validator and then the parser
        // read. The parser takes its length in bytes, hence the factor of 4.
        if (!tools.Assemble(pixelModuleText(), &made->words) || !tools.Validate(made->words) ||
            !made->parser.parse(made->words.data(), made->words.size() * 4)) {
            std::fprintf(stderr, "the generated pixel module is not usable\n");
            std::exit(1);
        }
        std::vector<std::uint8_t> specialised;
        std::vector<std::uint32_t> specialisedWords;
        // One untimed run with the arguments of the timed one, so that the output is validated
        // before anything is measured.
        if (!Lanth::SpirvOptimizer::run(made->parser, made->constants.data(),
                                        static_cast<std::uint32_t>(made->constants.size()), specialised, true)) {
            std::exit(1);
        }
        // The output comes as bytes and the validator wants 32-bit words. SPIR-V is a stream of
        // such words, so the size divides by 4.
        specialisedWords.resize(specialised.size() / 4);
        std::memcpy(specialisedWords.data(), specialised.data(), specialised.size());
        if (!tools.Validate(specialisedWords)) {
            std::fprintf(stderr, "the specialised pixel module is not valid\n");
            std::exit(1);
        }
        for (const Lanth::SpirvSpecConstant& constant : made->constants) {
            made->toolsConstants[constant.specId] = constant.values;
        }
        std::fprintf(stderr, "pixel module: %zu bytes, %zu instructions\n", made->words.size() * 4,
                     made->parser.getInstructions().size());
        return made;
    }();
    return *f;
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SpecialisePixelModule(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<std::uint8_t> output;
    std::vector<std::uint32_t> reference;
    double subjectTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            if (!Lanth::SpirvOptimizer::run(f.parser, f.constants.data(),
                                            static_cast<std::uint32_t>(f.constants.size()), output, true)) {
                state.SkipWithError("specialisation failed");
            }
        });
        // Setting up the optimiser and its passes counts towards the reference time.
        referenceTotal += seconds([&] {
            // A run leaves its passes spent, and the constants differ per shader:
            // every specialisation sets up its own optimiser.
            spvtools::Optimizer optimizer(SPV_ENV_VULKAN_1_0);
            // The passes build on each other: values must be set while the constants are still
            // spec constants, since freezing turns them into ordinary ones. Folding and
            // propagation then settle the selectors and conditions, which lets branch elimination
            // drop the untaken blocks, and the dead code pass clears what those blocks alone had
            // used.
            optimizer.RegisterPass(spvtools::CreateSetSpecConstantDefaultValuePass(f.toolsConstants))
                .RegisterPass(spvtools::CreateFreezeSpecConstantValuePass())
                .RegisterPass(spvtools::CreateFoldSpecConstantOpAndCompositePass())
                .RegisterPass(spvtools::CreateCCPPass())
                .RegisterPass(spvtools::CreateDeadBranchElimPass())
                .RegisterPass(spvtools::CreateAggressiveDCEPass())
                .RegisterPass(spvtools::CreateStripDebugInfoPass());
            if (!optimizer.Run(f.words.data(), f.words.size(), &reference)) {
                state.SkipWithError("SPIRV-Tools' optimiser failed");
            }
        });
        subjectTotal += t;
        // Only the subject's time goes to the library, in seconds; the reference is kept in its
        // own total.
        state.SetIterationTime(t);
        benchmark::DoNotOptimize(output.data());
    }
    // The general optimiser runs more passes' worth of work than the
    // specialisation needs: it stands beside the figure, not under it.
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "us_per_specialisation", subjectTotal / runs * 1e6);
    zarn::bench::report_figure(state, "spirv_opt_us", referenceTotal / runs * 1e6);
    zarn::bench::report_figure(state, "output_bytes", static_cast<double>(output.size()));
    zarn::bench::report_figure(state, "spirv_opt_bytes", static_cast<double>(reference.size() * 4));
    // Counts the input module's bytes, so the throughput is per byte read and does not shift with
    // the size of the output.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.words.size() * 4));
}
// Manual time is needed because the loop body also runs the reference, which wall or CPU time
// would include.
BENCHMARK(BM_SpecialisePixelModule)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
