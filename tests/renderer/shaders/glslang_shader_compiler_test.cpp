/*
 * Drives the glslang shader compiler from HLSL source to SPIR-V and checks the binary itself. Most
 * tests go through ShaderCompiler; one also calls the backend directly to choose the arguments.
 * The support functions validate, disassemble and count instructions in the words that wordsOf
 * copies out of a blob. Two kinds of failure are kept apart: errors in a shader raise an
 * exception, while operations this backend lacks write to stderr and leave the output null.
 */
#include "lanth/shaders/glslang_shader_compiler.hpp"

#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

using kestra::RenderShaderFormat;
using Lanth::ShaderCompiler;
using Lanth::ShaderCompilerBlob;
using lanth_test::StderrCapture;

// The SPIR-V opcode for floating-point negation, whose count shows whether the position's y was
// flipped.
constexpr std::uint32_t opFNegate = 127;

const std::string pixelShader = R"(
Texture2D gTexture : register(t0);
SamplerState gSampler : register(s0);
cbuffer Constants : register(b1) { float4 tint; float scale; };
float4 PSMain(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    return gTexture.Sample(gSampler, uv * scale) * tint;
}
)";

// Passes its inputs through with no arithmetic, so a negation in the compiled code can come only
// from the y flip. Adding a minus sign here would upset the count.
const std::string vertexShader = R"(
struct Output { float4 position : SV_Position; float2 uv : TEXCOORD0; };
Output VSMain(float4 position : POSITION, float2 uv : TEXCOORD) {
    Output output;
    output.position = position;
    output.uv = uv;
    return output;
}
)";

// Copies the bytes into words, so the blob's pointer need not be aligned for 32-bit reads. A
// length that is not a multiple of four is rounded down.
std::vector<std::uint32_t> wordsOf(const ShaderCompilerBlob& blob) {
    std::vector<std::uint32_t> words(blob.getBufferSize() / 4);
    std::memcpy(words.data(), blob.getBufferPointer(), words.size() * 4);
    return words;
}

TEST(GlslangShaderCompiler, PixelShaderCompilesToValidSpirv) {
    ShaderCompiler compiler;
    ASSERT_TRUE(compiler.hasCompiler());
    ASSERT_TRUE(compiler.hasUtils());
    std::unique_ptr<ShaderCompilerBlob> output;
    compiler.compile(pixelShader, L"PSMain", L"ps_6_3", RenderShaderFormat::SPIRV, output);
    ASSERT_NE(output, nullptr);
    const std::vector<std::uint32_t> words = wordsOf(*output);
    // A SPIR-V header is five words long and opens with the magic number checked next. The
    // assertion also guards the read of words[0].
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(words[0], 0x07230203u);
    EXPECT_EQ(lanth_test::validationError(words), "");
    const std::string text = lanth_test::disassemble(words);
    EXPECT_NE(text.find("OpEntryPoint Fragment"), std::string::npos) << text;
    EXPECT_NE(text.find("\"PSMain\""), std::string::npos) << text;
    // Debug names are stripped.
    EXPECT_EQ(text.find("OpName"), std::string::npos) << text;
}

// A vertex profile flips the position's y; the same shader compiled without
// the flag does not negate anything.
TEST(GlslangShaderCompiler, VertexProfileInvertsY) {
    ShaderCompiler compiler;
    std::unique_ptr<ShaderCompilerBlob> inverted;
    compiler.compile(vertexShader, L"VSMain", L"vs_6_3", RenderShaderFormat::SPIRV, inverted);
    ASSERT_NE(inverted, nullptr);
    const std::vector<std::uint32_t> invertedWords = wordsOf(*inverted);
    EXPECT_EQ(lanth_test::validationError(invertedWords), "");

    // Goes below ShaderCompiler because its compile takes no argument list. Here the list is
    // written out without the inversion flag, giving a baseline for comparison.
    Lanth::GlslangShaderCompilerBackend backend;
    std::unique_ptr<Lanth::ShaderCompilerObject> object;
    ASSERT_EQ(backend.createCompiler(object), 0);
    const Lanth::ShaderPinnedBlob source(vertexShader.data(), vertexShader.size());
    std::unique_ptr<Lanth::ShaderOperationResult> result;
    object->compile(source, L"", L"VSMain", L"vs_6_3", {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout"}, result);
    ASSERT_NE(result, nullptr);
    // The status is checked before the result is fetched, so a compile error is reported as such
    // and not as a bad blob.
    ASSERT_NO_THROW(ShaderCompiler::checkResult(*result));
    std::unique_ptr<ShaderCompilerBlob> plain;
    result->getResult(plain);
    const std::vector<std::uint32_t> plainWords = wordsOf(*plain);
    EXPECT_EQ(lanth_test::validationError(plainWords), "");

    // Zero in the baseline and exactly one in the vertex profile's output: y is negated a single
    // time and nothing else is touched.
    EXPECT_EQ(lanth_test::countOpcode(lanth_test::instructionsOf(plainWords), opFNegate), 0u);
    EXPECT_EQ(lanth_test::countOpcode(lanth_test::instructionsOf(invertedWords), opFNegate), 1u);
}

TEST(GlslangShaderCompiler, ErrorsRaiseWithTheCompilerLog) {
    ShaderCompiler compiler;
    std::unique_ptr<ShaderCompilerBlob> output;
    try {
        compiler.compile("float4 PSMain() : SV_Target { return missing; }", L"PSMain", L"ps_6_3",
                         RenderShaderFormat::SPIRV, output);
        // FAIL returns from the test and by default throws nothing, so the handler below does not
        // swallow it.
        FAIL() << "nothing raised";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(message.rfind("Shader compilation error: ", 0), 0u) << message;
        EXPECT_NE(message.find("missing"), std::string::npos) << message;
        EXPECT_NE(message.find("ERROR"), std::string::npos) << message;
    }
    // The exception must leave the caller's pointer as it was, with no partial result.
    EXPECT_EQ(output, nullptr);

    // Libraries have no single stage here.
    try {
        compiler.compile(pixelShader, L"PSMain", L"lib_6_3", RenderShaderFormat::SPIRV, output);
        FAIL() << "nothing raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Shader compilation error: profile lib_6_3: glslang compiles single shader stages, not "
                     "libraries\n");
    }
}

TEST(GlslangShaderCompiler, DxilAndLinksNeedTheDirectXCompiler) {
    ShaderCompiler compiler;
    std::unique_ptr<ShaderCompilerBlob> output;
    {
        // The inner block ends this capture before the second one starts, so the two messages are
        // compared separately.
        StderrCapture capture;
        compiler.compile(pixelShader, L"PSMain", L"lib_6_3", RenderShaderFormat::DXIL, output);
        // 0x80004001 is E_NOTIMPL. The code is reported on stderr and compile returns normally, so
        // callers have to check the output for null.
        EXPECT_EQ(capture.text(), "Compile failed with error code 0x80004001.\n");
    }
    EXPECT_EQ(output, nullptr);
    // Any bytes will do, as linking stops at the creation of the linker.
    const Lanth::ShaderBytesBlob library({1, 2, 3, 4});
    const ShaderCompilerBlob* libraries[] = {&library};
    const std::wstring names[] = {L"raster"};
    StderrCapture capture;
    compiler.link(L"PSMain", L"ps_6_3", libraries, names, 1, output);
    EXPECT_EQ(capture.text(), "DxcCreateInstance(DxcLinker) failed with error code 0x80040111.\n");
    EXPECT_EQ(output, nullptr);
}

// One instance serves every compile thread.
TEST(GlslangShaderCompiler, ThreadsShareOneCompiler) {
    ShaderCompiler compiler;
    std::unique_ptr<ShaderCompilerBlob> reference;
    compiler.compile(pixelShader, L"PSMain", L"ps_6_3", RenderShaderFormat::SPIRV, reference);
    ASSERT_NE(reference, nullptr);
    const std::vector<std::uint32_t> expected = wordsOf(*reference);
    // One slot per thread, so the threads write to separate integers and need no lock.
    std::vector<int> matches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                std::unique_ptr<ShaderCompilerBlob> output;
                compiler.compile(pixelShader, L"PSMain", L"ps_6_3", RenderShaderFormat::SPIRV, output);
                matches[static_cast<std::size_t>(t)] += output && wordsOf(*output) == expected ? 1 : 0;
            }
        });
    }
    // Joining first makes the counts complete before they are read; a full match is three rounds
    // in each of four slots.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(matches, std::vector<int>(4, 3));
}

} // namespace
