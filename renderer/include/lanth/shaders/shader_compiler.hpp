#pragma once

// The renderer's run-time shader compiler: compiles generated HLSL text to DXIL
// libraries or SPIR-V, and links DXIL libraries into finished shaders. The
// compiler itself sits behind a back end shaped like the shader compiler
// library's objects (compiler, utilities, linker, blobs, operation results), so
// the same calls, arguments and failure handling serve every back end.

#include "kestra/render_types.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Lanth {

// A call's status as the compiler library gives it: negative values fail.
using ShaderStatus = std::int32_t;

inline bool shaderStatusFailed(ShaderStatus status) {
    return status < 0;
}

// Status codes of the compiler library's calls.
namespace ShaderStatusCode {
inline constexpr ShaderStatus Ok = 0;
inline constexpr ShaderStatus NotImplemented = static_cast<ShaderStatus>(0x80004001u);
inline constexpr ShaderStatus NoObject = static_cast<ShaderStatus>(0x80004003u);
inline constexpr ShaderStatus Failed = static_cast<ShaderStatus>(0x80004005u);
inline constexpr ShaderStatus ClassNotAvailable = static_cast<ShaderStatus>(0x80040111u);
} // namespace ShaderStatusCode

class ShaderCompilerBlob {
public:
    virtual ~ShaderCompilerBlob() = default;
    virtual const void* getBufferPointer() const = 0;
    virtual std::size_t getBufferSize() const = 0;
};

// A blob that owns its bytes.
class ShaderBytesBlob final : public ShaderCompilerBlob {
public:
    explicit ShaderBytesBlob(std::vector<std::uint8_t> contents) : bytes(std::move(contents)) {}
    const void* getBufferPointer() const override { return bytes.data(); }
    std::size_t getBufferSize() const override { return bytes.size(); }

private:
    std::vector<std::uint8_t> bytes;
};

// A blob over bytes it does not own; they outlive it.
class ShaderPinnedBlob final : public ShaderCompilerBlob {
public:
    ShaderPinnedBlob(const void* pinned, std::size_t byteSize) : data(pinned), size(byteSize) {}
    const void* getBufferPointer() const override { return data; }
    std::size_t getBufferSize() const override { return size; }

private:
    const void* data;
    std::size_t size;
};

// The outcome of one compile or link.
class ShaderOperationResult {
public:
    virtual ~ShaderOperationResult() = default;
    virtual ShaderStatus getStatus(ShaderStatus& status) = 0;
    virtual ShaderStatus getErrorBuffer(std::unique_ptr<ShaderCompilerBlob>& errors) = 0;
    virtual ShaderStatus getResult(std::unique_ptr<ShaderCompilerBlob>& result) = 0;
};

// An operation that has finished: its status, its error text and its output.
// Each request hands out a blob of its own.
class ShaderFinishedOperation final : public ShaderOperationResult {
public:
    ShaderFinishedOperation(ShaderStatus operationStatus, std::string errorText, std::vector<std::uint8_t> bytes)
        : status(operationStatus), errors(std::move(errorText)), output(std::move(bytes)) {}
    ShaderStatus getStatus(ShaderStatus& result) override;
    ShaderStatus getErrorBuffer(std::unique_ptr<ShaderCompilerBlob>& errorBlob) override;
    ShaderStatus getResult(std::unique_ptr<ShaderCompilerBlob>& result) override;

private:
    ShaderStatus status;
    std::string errors;
    std::vector<std::uint8_t> output;
};

class ShaderCompilerObject {
public:
    virtual ~ShaderCompilerObject() = default;
    virtual ShaderStatus compile(const ShaderCompilerBlob& source, const std::wstring& sourceName,
                                 const std::wstring& entryPoint, const std::wstring& targetProfile,
                                 const std::vector<std::wstring>& arguments,
                                 std::unique_ptr<ShaderOperationResult>& result) = 0;
};

class ShaderUtilsObject {
public:
    virtual ~ShaderUtilsObject() = default;
    // A blob over the text that does not copy it.
    virtual ShaderStatus createBlobFromPinned(const void* data, std::uint32_t size, std::uint32_t codePage,
                                              std::unique_ptr<ShaderCompilerBlob>& blob) = 0;
};

class ShaderLinkerObject {
public:
    virtual ~ShaderLinkerObject() = default;
    virtual ShaderStatus registerLibrary(const std::wstring& name, const ShaderCompilerBlob& library) = 0;
    virtual ShaderStatus link(const std::wstring& entryPoint, const std::wstring& targetProfile,
                              const std::wstring* libraryNames, std::uint32_t libraryCount,
                              std::unique_ptr<ShaderOperationResult>& result) = 0;
};

// The compiler library's entry: creates its compiler, utility and linker objects.
class ShaderCompilerBackend {
public:
    virtual ~ShaderCompilerBackend() = default;
    virtual ShaderStatus createCompiler(std::unique_ptr<ShaderCompilerObject>& compiler) = 0;
    virtual ShaderStatus createUtils(std::unique_ptr<ShaderUtilsObject>& utils) = 0;
    virtual ShaderStatus createLinker(std::unique_ptr<ShaderLinkerObject>& linker) = 0;
};

// The back end this build compiles with.
std::shared_ptr<ShaderCompilerBackend> defaultShaderCompilerBackend();

class ShaderCompiler {
public:
    // Never throws: failures are printed and leave the objects empty.
    ShaderCompiler();
    explicit ShaderCompiler(std::shared_ptr<ShaderCompilerBackend> backend);
    ~ShaderCompiler();
    ShaderCompiler(const ShaderCompiler&) = delete;
    ShaderCompiler& operator=(const ShaderCompiler&) = delete;

    // Compiles source into output, which is left as it was when a call fails
    // before the compile. A failed compile raises std::runtime_error
    // "Shader compilation error: " with the compiler's text.
    void compile(const std::string& source, const std::wstring& entryPoint, const std::wstring& targetProfile,
                 kestra::RenderShaderFormat shaderFormat, std::unique_ptr<ShaderCompilerBlob>& output) const;
    // Links libraryCount libraries into output; raises as compile does.
    void link(const std::wstring& entryPoint, const std::wstring& targetProfile,
              const ShaderCompilerBlob* const* libraries, const std::wstring* libraryNames, std::uint32_t libraryCount,
              std::unique_ptr<ShaderCompilerBlob>& output) const;

    // Raises when the operation failed.
    static void checkResult(ShaderOperationResult& result);

    // The arguments a compile passes for the profile and format; false for a
    // format nothing is compiled for.
    static bool compileArguments(const std::wstring& targetProfile, kestra::RenderShaderFormat shaderFormat,
                                 std::vector<std::wstring>& arguments);

    bool hasCompiler() const { return compiler != nullptr; }
    bool hasUtils() const { return utils != nullptr; }

private:
    std::shared_ptr<ShaderCompilerBackend> backend;
    std::unique_ptr<ShaderCompilerObject> compiler;
    std::unique_ptr<ShaderUtilsObject> utils;
};

} // namespace Lanth
