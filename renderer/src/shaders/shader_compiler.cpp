/*
 * Compiles shader source and links shader libraries through a replaceable backend, and turns
 * failures into two kinds of report. A backend object or call that yields nothing is printed to
 * stderr and the method returns with the caller's output untouched. A result object that carries a
 * failed status makes checkResult throw with the compiler's own text. The constructor obtains the
 * compiler and utils once, while link asks the backend for a new linker on each call.
 */
#include "lanth/shaders/shader_compiler.hpp"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Lanth {

namespace {

void printFailure(const char* call, ShaderStatus status) {
    // Narrowing to 32 bits first keeps a negative status from being sign-extended where long has
    // 64 bits, so it prints as at most eight hex digits.
    std::fprintf(stderr, "%s failed with error code 0x%lX.\n", call,
                 static_cast<unsigned long>(static_cast<std::uint32_t>(status)));
}

// A call that reported success without handing out its object failed all the same.
ShaderStatus missingObjectStatus(ShaderStatus status) {
    return shaderStatusFailed(status) ? status : ShaderStatusCode::NoObject;
}

} // namespace

ShaderCompiler::ShaderCompiler() : ShaderCompiler(defaultShaderCompilerBackend()) {}

ShaderCompiler::ShaderCompiler(std::shared_ptr<ShaderCompilerBackend> compilerBackend)
    : backend(std::move(compilerBackend)) {
    // Starting from NoObject lets a null backend take the same failure path as a backend that
    // refuses. The constructor does not throw: the object stays usable as a value, and a later
    // compile reports the missing part.
    ShaderStatus status = ShaderStatusCode::NoObject;
    if (backend) {
        status = backend->createCompiler(compiler);
    }
    if (shaderStatusFailed(status) || !compiler) {
        compiler.reset();
        printFailure("DxcCreateInstance(DxcCompiler)", missingObjectStatus(status));
        return;
    }
    status = backend->createUtils(utils);
    if (shaderStatusFailed(status) || !utils) {
        utils.reset();
        printFailure("DxcCreateInstance(DxcUtils)", missingObjectStatus(status));
    }
}

ShaderCompiler::~ShaderCompiler() {
    // The body runs before the members are destroyed, so both objects are released while this
    // class still holds its reference to the backend.
    compiler.reset();
    utils.reset();
}

// Rebuilds the list from scratch and returns false, with the list empty, for a format it does not
// know. For SPIRV, a profile such as vs_6_0 ends with four arguments and lib_6_3 with five; DXIL
// gets two for any profile.
bool ShaderCompiler::compileArguments(const std::wstring& targetProfile, kestra::RenderShaderFormat shaderFormat,
                                      std::vector<std::wstring>& arguments) {
    arguments.clear();
    arguments.emplace_back(L"-Qstrip_debug");
    switch (shaderFormat) {
    case kestra::RenderShaderFormat::DXIL: arguments.emplace_back(L"-Qstrip_reflect"); return true;
    case kestra::RenderShaderFormat::SPIRV:
        arguments.emplace_back(L"-spirv");
        arguments.emplace_back(L"-fvk-use-dx-layout");
        if (targetProfile.size() >= 2 && targetProfile.find(L"vs") != std::wstring::npos) {
            // Vulkan's clip space has Y pointing the other way from Direct3D's, so the vertex
            // stage negates it; other stages write no position that needs this.
            arguments.emplace_back(L"-fvk-invert-y");
        } else if (targetProfile.size() >= 3 && targetProfile.find(L"lib") != std::wstring::npos) {
            arguments.emplace_back(L"-fspv-target-env=vulkan1.1spirv1.4");
            arguments.emplace_back(L"-fspv-extension=SPV_KHR_ray_tracing");
        }
        return true;
    default: arguments.clear(); return false;
    }
}

void ShaderCompiler::compile(const std::string& source, const std::wstring& entryPoint,
                             const std::wstring& targetProfile, kestra::RenderShaderFormat shaderFormat,
                             std::unique_ptr<ShaderCompilerBlob>& output) const {
    std::unique_ptr<ShaderCompilerBlob> sourceBlob;
    ShaderStatus status = ShaderStatusCode::NoObject;
    if (utils) {
        // A pinned blob refers to the caller's text instead of copying it, so source has to stay
        // alive and unchanged until the compile call below is over.
        status = utils->createBlobFromPinned(source.data(), static_cast<std::uint32_t>(source.size()), 0, sourceBlob);
    }
    if (shaderStatusFailed(status) || !sourceBlob) {
        printFailure("CreateBlobFromPinned", missingObjectStatus(status));
        return;
    }

    std::vector<std::wstring> arguments;
    if (!compileArguments(targetProfile, shaderFormat, arguments)) {
        return;
    }

    std::unique_ptr<ShaderOperationResult> result;
    status = ShaderStatusCode::NoObject;
    if (compiler) {
        status = compiler->compile(*sourceBlob, L"", entryPoint, targetProfile, arguments, result);
    }
    // Only a missing result counts as a failed call here. When there is a result, its own status
    // decides, and checkResult reads that.
    if (!result) {
        printFailure("Compile", missingObjectStatus(status));
        return;
    }
    // This throws on a shader error, so getResult runs only for a successful result and output is
    // not replaced by a failed one.
    checkResult(*result);
    result->getResult(output);
}

void ShaderCompiler::link(const std::wstring& entryPoint, const std::wstring& targetProfile,
                          const ShaderCompilerBlob* const* libraries, const std::wstring* libraryNames,
                          std::uint32_t libraryCount, std::unique_ptr<ShaderCompilerBlob>& output) const {
    std::unique_ptr<ShaderLinkerObject> linker;
    ShaderStatus status = ShaderStatusCode::NoObject;
    if (backend) {
        status = backend->createLinker(linker);
    }
    if (shaderStatusFailed(status) || !linker) {
        printFailure("DxcCreateInstance(DxcLinker)", missingObjectStatus(status));
        return;
    }
    // The two arrays run in parallel and need libraryCount entries each. A null library or a
    // failed registration ends the whole link, since the linker is later given every name in
    // libraryNames.
    for (std::uint32_t i = 0; i < libraryCount; ++i) {
        status = libraries[i] ? linker->registerLibrary(libraryNames[i], *libraries[i]) : ShaderStatusCode::NoObject;
        if (shaderStatusFailed(status)) {
            printFailure("RegisterLibrary", status);
            return;
        }
    }

    std::unique_ptr<ShaderOperationResult> result;
    status = linker->link(entryPoint, targetProfile, libraryNames, libraryCount, result);
    if (!result) {
        printFailure("Link", missingObjectStatus(status));
        return;
    }
    checkResult(*result);
    result->getResult(output);
}

void ShaderCompiler::checkResult(ShaderOperationResult& result) {
    ShaderStatus status = ShaderStatusCode::Ok;
    result.getStatus(status);
    if (!shaderStatusFailed(status)) {
        return;
    }
    std::unique_ptr<ShaderCompilerBlob> errors;
    if (shaderStatusFailed(result.getErrorBuffer(errors)) || !errors) {
        throw std::runtime_error("Failed to get shader compiler error");
    }
    std::string message = "Shader compilation error: ";
    // The text ends at its size or at a zero byte inside it.
    if (const auto* text = static_cast<const char*>(errors->getBufferPointer())) {
        // A null pointer adds nothing, which leaves just the prefix as the message.
        message.append(text, strnlen(text, errors->getBufferSize()));
    }
    throw std::runtime_error(message);
}

ShaderStatus ShaderFinishedOperation::getStatus(ShaderStatus& result) {
    // The return value tells whether the query worked, which it does here; the outcome of the
    // operation travels in the out parameter.
    result = status;
    return ShaderStatusCode::Ok;
}

ShaderStatus ShaderFinishedOperation::getErrorBuffer(std::unique_ptr<ShaderCompilerBlob>& errorBlob) {
    // With no error text this still hands out a blob, of size zero, so checkResult does not
    // mistake it for a failed query. Both getters copy, so they can be called repeatedly.
    errorBlob = std::make_unique<ShaderBytesBlob>(std::vector<std::uint8_t>(errors.begin(), errors.end()));
    return ShaderStatusCode::Ok;
}

ShaderStatus ShaderFinishedOperation::getResult(std::unique_ptr<ShaderCompilerBlob>& result) {
    result = std::make_unique<ShaderBytesBlob>(output);
    return ShaderStatusCode::Ok;
}

} // namespace Lanth
