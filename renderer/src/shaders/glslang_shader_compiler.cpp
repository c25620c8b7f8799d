/*
 * Compiles HLSL to SPIR-V in process with glslang, behind the renderer's shader compiler
 * interface. The backend creates the compiler object, whose compile call reads the arguments,
 * picks a stage from the profile, then parses, links and translates the source. Shader errors come
 * back as a result marked Failed with a log while the call itself returns Ok, so callers have to
 * check both. DXIL output, shader libraries and linking are not offered.
 */
#include "lanth/shaders/glslang_shader_compiler.hpp"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <cstring>
#include <mutex>
#include <optional>

namespace Lanth {

namespace {

// Compiler arguments, as far as glslang has an equivalent.
struct CompileOptions {
    // Must be requested by argument: without it, compile returns NotImplemented and leaves the
    // result unset.
    bool spirv = false;
    bool invertY = false;
    bool hlslOffsets = false;
    bool stripDebugInfo = false;
    // Raises the Vulkan and SPIR-V targets together.
    bool vulkan11Spirv14 = false;
};

CompileOptions readArguments(const std::vector<std::wstring>& arguments) {
    CompileOptions options;
    // Arguments are matched as whole strings, their order does not matter, and unknown ones are
    // ignored without an error.
    for (const std::wstring& argument : arguments) {
        if (argument == L"-spirv") {
            options.spirv = true;
        } else if (argument == L"-fvk-invert-y") {
            options.invertY = true;
        } else if (argument == L"-fvk-use-dx-layout") {
            // The nearest glslang has: buffer member offsets by HLSL's packing rules.
            options.hlslOffsets = true;
        } else if (argument == L"-Qstrip_debug") {
            options.stripDebugInfo = true;
        } else if (argument == L"-fspv-target-env=vulkan1.1spirv1.4") {
            options.vulkan11Spirv14 = true;
        }
        // "-fspv-extension=" only allows an extension; glslang emits what the code needs.
    }
    return options;
}

// The one stage a profile such as "ps_6_3" compiles for; none for libraries.
std::optional<EShLanguage> profileStage(const std::wstring& profile) {
    static const struct {
        const wchar_t* prefix;
        EShLanguage stage;
    } stages[] = {
        {L"vs_", EShLangVertex},      {L"ps_", EShLangFragment},       {L"gs_", EShLangGeometry},
        {L"hs_", EShLangTessControl}, {L"ds_", EShLangTessEvaluation}, {L"cs_", EShLangCompute},
    };
    for (const auto& entry : stages) {
        // Only the prefix counts: "ps_6_3" selects the fragment stage and its version is ignored.
        // "lib_6_3" matches no entry and gives no stage.
        if (profile.compare(0, std::wcslen(entry.prefix), entry.prefix) == 0) {
            return entry.stage;
        }
    }
    return std::nullopt;
}

// Entry points and profiles are plain ASCII names.
std::string narrow(const std::wstring& text) {
    std::string result;
    result.reserve(text.size());
    for (wchar_t c : text) {
        // wchar_t is signed on some platforms, hence the test against zero. A non-ASCII unit
        // becomes '?', so the length in units stays the same.
        result.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    }
    return result;
}

// glslang needs its process-wide setup before the first parse. The flag keeps concurrent or
// repeated createCompiler calls from running it twice.
void initializeGlslang() {
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// Wraps a log in a finished operation with no bytes; compile hands it over and still returns Ok.
std::unique_ptr<ShaderOperationResult> failed(std::string log) {
    return std::make_unique<ShaderFinishedOperation>(ShaderStatusCode::Failed, std::move(log),
                                                     std::vector<std::uint8_t>{});
}

class GlslangCompiler final : public ShaderCompilerObject {
public:
    ShaderStatus compile(const ShaderCompilerBlob& source, const std::wstring& sourceName,
                         const std::wstring& entryPoint, const std::wstring& targetProfile,
                         const std::vector<std::wstring>& arguments,
                         std::unique_ptr<ShaderOperationResult>& result) override {
        const CompileOptions options = readArguments(arguments);
        if (!options.spirv) {
            // DXIL needs the DirectX compiler.
            return ShaderStatusCode::NotImplemented;
        }
        const std::string profile = narrow(targetProfile);
        const std::optional<EShLanguage> stage = profileStage(targetProfile);
        if (!stage) {
            result = failed("profile " + profile + ": glslang compiles single shader stages, not libraries\n");
            return ShaderStatusCode::Ok;
        }

        const std::string entry = narrow(entryPoint);
        const std::string name = narrow(sourceName);
        // The source is passed with its length, so it need not end in a null character. Its size
        // must fit in an int.
        const char* text = static_cast<const char*>(source.getBufferPointer());
        const int length = static_cast<int>(source.getBufferSize());
        // glslang keeps the pointers it is given, not copies, so text, length and the name string
        // have to stay alive until parse is done.
        const char* names = name.c_str();

        glslang::TShader shader(*stage);
        shader.setStringsWithLengthsAndNames(&text, &length, &names, 1);
        // The first call names the entry point in the output and the second says which source
        // function it is. Giving both the same name lets the pipeline use the HLSL name.
        shader.setEntryPoint(entry.c_str());
        shader.setSourceEntryPoint(entry.c_str());
        shader.setEnvInput(glslang::EShSourceHlsl, *stage, glslang::EShClientVulkan, 100);
        shader.setEnvClient(glslang::EShClientVulkan,
                            options.vulkan11Spirv14 ? glslang::EShTargetVulkan_1_1 : glslang::EShTargetVulkan_1_0);
        shader.setEnvTarget(glslang::EShTargetSpv,
                            options.vulkan11Spirv14 ? glslang::EShTargetSpv_1_4 : glslang::EShTargetSpv_1_0);
        shader.setInvertY(options.invertY);
        // The same flags go to parse and link. EShMsgDefault is zero, so without the layout
        // argument nothing is added.
        auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl |
                                                 (options.hlslOffsets ? EShMsgHlslOffsets : EShMsgDefault));
        if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
            result = failed(shader.getInfoLog());
            return ShaderStatusCode::Ok;
        }
        // Declared after the shader so that it is destroyed first: the program refers to the
        // shader and must not outlive it.
        glslang::TProgram program;
        program.addShader(&shader);
        if (!program.link(messages)) {
            result = failed(program.getInfoLog());
            return ShaderStatusCode::Ok;
        }

        std::vector<unsigned int> spirv;
        spv::SpvBuildLogger logger;
        glslang::SpvOptions spvOptions;
        spvOptions.stripDebugInfo = options.stripDebugInfo;
        // As the command-line compiler does for HLSL: legalise what the front end emits.
        spvOptions.disableOptimizer = false;
        glslang::GlslangToSpv(*program.getIntermediate(*stage), spirv, &logger, &spvOptions);
        // SPIR-V is a stream of 32-bit words, while the result holds bytes: 5 words become 20
        // bytes, in the machine's own byte order.
        std::vector<std::uint8_t> bytes(spirv.size() * sizeof(unsigned int));
        std::memcpy(bytes.data(), spirv.data(), bytes.size());
        result = std::make_unique<ShaderFinishedOperation>(ShaderStatusCode::Ok, std::string{}, std::move(bytes));
        return ShaderStatusCode::Ok;
    }
};

class PinnedBlobUtils final : public ShaderUtilsObject {
public:
    // The unnamed third argument is accepted but has no effect.
    ShaderStatus createBlobFromPinned(const void* data, std::uint32_t size, std::uint32_t,
                                      std::unique_ptr<ShaderCompilerBlob>& blob) override {
        blob = std::make_unique<ShaderPinnedBlob>(data, size);
        return ShaderStatusCode::Ok;
    }
};

} // namespace

ShaderStatus GlslangShaderCompilerBackend::createCompiler(std::unique_ptr<ShaderCompilerObject>& compiler) {
    // Setup comes before the object exists, so a compiler obtained here can parse straight away.
    initializeGlslang();
    compiler = std::make_unique<GlslangCompiler>();
    return ShaderStatusCode::Ok;
}

ShaderStatus GlslangShaderCompilerBackend::createUtils(std::unique_ptr<ShaderUtilsObject>& utils) {
    utils = std::make_unique<PinnedBlobUtils>();
    return ShaderStatusCode::Ok;
}

// Leaves the output pointer untouched, so callers must look at the status before using it.
ShaderStatus GlslangShaderCompilerBackend::createLinker(std::unique_ptr<ShaderLinkerObject>&) {
    return ShaderStatusCode::ClassNotAvailable;
}

// Each call makes a new backend, but all of them share the single glslang setup.
std::shared_ptr<ShaderCompilerBackend> defaultShaderCompilerBackend() {
    return std::make_shared<GlslangShaderCompilerBackend>();
}

} // namespace Lanth
