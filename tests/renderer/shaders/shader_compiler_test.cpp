/*
 * Drives the shader compiler wrapper with a fake compiler library and checks which calls it makes
 * and in what order, what it prints or raises, and what it leaves in the caller's output. The
 * fakes share one FakeLibrary by reference, which is both the script (statuses and outcomes to
 * hand back) and the record (a log of strings). A test fills in the script, calls compile or link,
 * then compares the log, the captured stderr text and the output blob. Calls that fail or give no
 * result are printed, while an operation that reports a failed status raises std::runtime_error.
 */
#include "lanth/shaders/shader_compiler.hpp"

#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

using kestra::RenderShaderFormat;
using Lanth::ShaderCompiler;
using Lanth::ShaderCompilerBlob;
using Lanth::ShaderStatus;
using lanth_test::StderrCapture;

constexpr ShaderStatus ok = Lanth::ShaderStatusCode::Ok;
// Two different failure codes, so that a message carrying the status of the wrong call shows up in
// the text comparison.
constexpr ShaderStatus failedStatus = static_cast<ShaderStatus>(0x80004005u);
constexpr ShaderStatus invalidArgument = static_cast<ShaderStatus>(0x80070057u);

// Narrows character by character, which keeps the text intact only for ASCII. The names, profiles
// and arguments in these tests are all ASCII.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// What a fake compiler hands back from a compile or link.
struct Outcome {
    // Returned by compile() or link() itself, whereas `status` is what the result object reports
    // about the operation. A call can return ok and still carry a failed operation, as
    // FailedOperationsRaise sets up.
    ShaderStatus callStatus = ok;
    bool hasResult = true;
    ShaderStatus status = ok;
    ShaderStatus errorBufferStatus = ok;
    // Independent of errorBufferStatus: the getter can report ok and still leave the pointer null.
    bool hasErrorBuffer = true;
    std::vector<std::uint8_t> errors;
    // Four bytes unless a test says otherwise; the link test uses eight, so its output can't be
    // mistaken for this default.
    std::vector<std::uint8_t> output = std::vector<std::uint8_t>(4, 1);
};

// A compiler library that records every call into one log.
struct FakeLibrary {
    std::vector<std::string> log;
    ShaderStatus compilerStatus = ok;
    ShaderStatus utilsStatus = ok;
    ShaderStatus blobStatus = ok;
    ShaderStatus linkerStatus = ok;
    // Status of each registration by position. Calls past the end of the list succeed, so an empty
    // list lets every registration pass.
    std::vector<ShaderStatus> registerStatuses;
    Outcome compileOutcome;
    Outcome linkOutcome;
    // Kept only to compare addresses and never dereferenced, so it may outlive the source text.
    const void* lastSource = nullptr;
};

class FakeResult final : public Lanth::ShaderOperationResult {
public:
    explicit FakeResult(const Outcome& handed) : outcome(handed) {}
    ShaderStatus getStatus(ShaderStatus& status) override {
        status = outcome.status;
        return ok;
    }
    // The buffer and the status are set separately. In the "error buffer call fails" case a buffer
    // is handed over along with the failed status, so the wrapper has to go by the status and not
    // by the pointer alone.
    ShaderStatus getErrorBuffer(std::unique_ptr<ShaderCompilerBlob>& errors) override {
        if (outcome.hasErrorBuffer) {
            errors = std::make_unique<Lanth::ShaderBytesBlob>(outcome.errors);
        }
        return outcome.errorBufferStatus;
    }
    ShaderStatus getResult(std::unique_ptr<ShaderCompilerBlob>& result) override {
        result = std::make_unique<Lanth::ShaderBytesBlob>(outcome.output);
        return ok;
    }

private:
    // A copy, so rewriting the library's script does not change a result that was already handed
    // out.
    Outcome outcome;
};

// Without a result the caller's pointer stays as it was, whatever status the call goes on to
// return.
void hand(const Outcome& outcome, std::unique_ptr<Lanth::ShaderOperationResult>& result) {
    if (outcome.hasResult) {
        result = std::make_unique<FakeResult>(outcome);
    }
}

class FakeCompiler final : public Lanth::ShaderCompilerObject {
public:
    explicit FakeCompiler(FakeLibrary& owner) : library(owner) {}
    // Written from the destructor so that tests can check when and in what order the wrapper lets
    // go of its objects.
    ~FakeCompiler() override { library.log.push_back("release compiler"); }
    ShaderStatus compile(const ShaderCompilerBlob& source, const std::wstring& sourceName,
                         const std::wstring& entryPoint, const std::wstring& targetProfile,
                         const std::vector<std::wstring>& arguments,
                         std::unique_ptr<Lanth::ShaderOperationResult>& result) override {
        // The source name is quoted because the wrapper passes an empty one, which would otherwise
        // leave no trace in the line. Arguments are appended in the order received, so comparing
        // the line checks their order as well.
        std::string call = "compile '" + narrow(sourceName) + "' " + narrow(entryPoint) + " " + narrow(targetProfile);
        for (const std::wstring& argument : arguments) {
            call += " " + narrow(argument);
        }
        library.log.push_back(call);
        library.lastSource = source.getBufferPointer();
        hand(library.compileOutcome, result);
        return library.compileOutcome.callStatus;
    }

private:
    FakeLibrary& library;
};

class FakeUtils final : public Lanth::ShaderUtilsObject {
public:
    explicit FakeUtils(FakeLibrary& owner) : library(owner) {}
    ~FakeUtils() override { library.log.push_back("release utils"); }
    ShaderStatus createBlobFromPinned(const void* data, std::uint32_t size, std::uint32_t codePage,
                                      std::unique_ptr<ShaderCompilerBlob>& blob) override {
        library.log.push_back("blob " + std::to_string(size) + " code page " + std::to_string(codePage));
        // A failing status leaves `blob` untouched. On success the pinned blob keeps the address
        // it was given, which is what lets a test compare lastSource with the text's own data
        // pointer.
        if (!Lanth::shaderStatusFailed(library.blobStatus)) {
            blob = std::make_unique<Lanth::ShaderPinnedBlob>(data, size);
        }
        return library.blobStatus;
    }

private:
    FakeLibrary& library;
};

class FakeLinker final : public Lanth::ShaderLinkerObject {
public:
    explicit FakeLinker(FakeLibrary& owner) : library(owner) {}
    ~FakeLinker() override { library.log.push_back("release linker"); }
    ShaderStatus registerLibrary(const std::wstring& name, const ShaderCompilerBlob& blob) override {
        library.log.push_back("register " + narrow(name) + " " + std::to_string(blob.getBufferSize()));
        // Counted per linker, so a new linker starts again at the first status. With {ok,
        // invalidArgument, ok} the second registration fails; with an empty list, index 0 is
        // already past the end and gives ok.
        const std::size_t index = registered++;
        return index < library.registerStatuses.size() ? library.registerStatuses[index] : ok;
    }
    ShaderStatus link(const std::wstring& entryPoint, const std::wstring& targetProfile,
                      const std::wstring* libraryNames, std::uint32_t libraryCount,
                      std::unique_ptr<Lanth::ShaderOperationResult>& result) override {
        std::string call = "link " + narrow(entryPoint) + " " + narrow(targetProfile);
        for (std::uint32_t i = 0; i < libraryCount; ++i) {
            call += " " + narrow(libraryNames[i]);
        }
        library.log.push_back(call);
        hand(library.linkOutcome, result);
        return library.linkOutcome.callStatus;
    }

private:
    FakeLibrary& library;
    std::size_t registered = 0;
};

class FakeBackend final : public Lanth::ShaderCompilerBackend {
public:
    explicit FakeBackend(FakeLibrary& owner) : library(owner) {}
    ShaderStatus createCompiler(std::unique_ptr<Lanth::ShaderCompilerObject>& compiler) override {
        // Logged before the status is looked at, so a creation that fails still shows up as an
        // attempt.
        library.log.push_back("create compiler");
        if (!Lanth::shaderStatusFailed(library.compilerStatus)) {
            compiler = std::make_unique<FakeCompiler>(library);
        }
        return library.compilerStatus;
    }
    ShaderStatus createUtils(std::unique_ptr<Lanth::ShaderUtilsObject>& utils) override {
        library.log.push_back("create utils");
        if (!Lanth::shaderStatusFailed(library.utilsStatus)) {
            utils = std::make_unique<FakeUtils>(library);
        }
        return library.utilsStatus;
    }
    ShaderStatus createLinker(std::unique_ptr<Lanth::ShaderLinkerObject>& linker) override {
        library.log.push_back("create linker");
        if (!Lanth::shaderStatusFailed(library.linkerStatus)) {
            linker = std::make_unique<FakeLinker>(library);
        }
        return library.linkerStatus;
    }

private:
    FakeLibrary& library;
};

// A blob the caller already holds; a call that fails must leave it.
std::unique_ptr<ShaderCompilerBlob> sentinel() {
    return std::make_unique<Lanth::ShaderBytesBlob>(std::vector<std::uint8_t>{9, 9});
}

// Size 2 and first byte 9 are enough to tell the sentinel from the fakes' outputs, which are four
// or eight bytes long. A null pointer counts as a changed output.
bool isSentinel(const std::unique_ptr<ShaderCompilerBlob>& blob) {
    return blob && blob->getBufferSize() == 2 && static_cast<const std::uint8_t*>(blob->getBufferPointer())[0] == 9;
}

class ShaderCompilerTest : public testing::Test {
protected:
    // Builds a wrapper and then drops the creation entries, so a test starts with an empty log and
    // can still look at what construction printed. Tests about failing creation construct
    // ShaderCompiler directly, since they need those entries.
    std::unique_ptr<ShaderCompiler> make() {
        StderrCapture capture;
        auto compiler = std::make_unique<ShaderCompiler>(std::make_shared<FakeBackend>(library));
        constructionMessages = capture.text();
        library.log.clear();
        return compiler;
    }

    // A fixture member, so it outlives wrappers local to a test body; their fakes still write to
    // the log while being destroyed.
    FakeLibrary library;
    std::string constructionMessages;
};

TEST_F(ShaderCompilerTest, ArgumentsByProfileAndFormat) {
    struct Case {
        const char* profile;
        RenderShaderFormat format;
        const char* arguments;
    };
    // For SPIRV, a profile containing "vs" adds the Y inversion, one containing "lib" adds the ray
    // tracing target and extension, and the rest get the base arguments. DXIL gives the same list
    // for both of its profiles. The one-letter profile covers text shorter than either searched
    // name.
    const Case cases[] = {
        {"vs_6_3", RenderShaderFormat::SPIRV, "-Qstrip_debug -spirv -fvk-use-dx-layout -fvk-invert-y"},
        {"lib_6_3", RenderShaderFormat::SPIRV,
         "-Qstrip_debug -spirv -fvk-use-dx-layout -fspv-target-env=vulkan1.1spirv1.4 "
         "-fspv-extension=SPV_KHR_ray_tracing"},
        {"ps_6_3", RenderShaderFormat::SPIRV, "-Qstrip_debug -spirv -fvk-use-dx-layout"},
        {"lib_6_3", RenderShaderFormat::DXIL, "-Qstrip_debug -Qstrip_reflect"},
        {"vs_6_3", RenderShaderFormat::DXIL, "-Qstrip_debug -Qstrip_reflect"},
        // "vs" anywhere, and before "lib".
        {"ps_vs", RenderShaderFormat::SPIRV, "-Qstrip_debug -spirv -fvk-use-dx-layout -fvk-invert-y"},
        {"lib_vs", RenderShaderFormat::SPIRV, "-Qstrip_debug -spirv -fvk-use-dx-layout -fvk-invert-y"},
        {"xlib", RenderShaderFormat::SPIRV,
         "-Qstrip_debug -spirv -fvk-use-dx-layout -fspv-target-env=vulkan1.1spirv1.4 "
         "-fspv-extension=SPV_KHR_ray_tracing"},
        {"v", RenderShaderFormat::SPIRV, "-Qstrip_debug -spirv -fvk-use-dx-layout"},
    };
    auto compiler = make();
    EXPECT_EQ(constructionMessages, "");
    const std::string source = "float4 main() : SV_Target { return 0; }";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + std::to_string(static_cast<int>(c.format)));
        // One wrapper serves all cases, so without this the entries of earlier cases would pile up
        // in the comparison.
        library.log.clear();
        std::unique_ptr<ShaderCompilerBlob> output;
        // Widens the ASCII text through a pointer range, as std::wstring can't be built from a
        // const char* directly.
        const std::wstring profile(c.profile, c.profile + std::strlen(c.profile));
        compiler->compile(source, L"PSMain", profile, c.format, output);
        const std::vector<std::string> expected = {
            "blob " + std::to_string(source.size()) + " code page 0",
            "compile '' PSMain " + std::string(c.profile) + " " + c.arguments,
        };
        EXPECT_EQ(library.log, expected);
        // The text itself, not a copy, goes to the compiler.
        EXPECT_EQ(library.lastSource, source.data());
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->getBufferSize(), 4u);
    }

    // Any other format compiles nothing.
    library.log.clear();
    std::unique_ptr<ShaderCompilerBlob> output = sentinel();
    // The source blob is made before the format is judged, so its entry is logged even though no
    // compile follows.
    compiler->compile(source, L"PSMain", L"ps_6_3", RenderShaderFormat::UNKNOWN, output);
    EXPECT_EQ(library.log, std::vector<std::string>{"blob " + std::to_string(source.size()) + " code page 0"});
    EXPECT_TRUE(isSentinel(output));
}

TEST_F(ShaderCompilerTest, CreationFailuresArePrinted) {
    // Has to be set before construction, because the wrapper creates both objects in its
    // constructor.
    library.compilerStatus = failedStatus;
    {
        StderrCapture capture;
        ShaderCompiler compiler(std::make_shared<FakeBackend>(library));
        EXPECT_EQ(capture.text(), "DxcCreateInstance(DxcCompiler) failed with error code 0x80004005.\n");
        EXPECT_FALSE(compiler.hasCompiler());
        EXPECT_FALSE(compiler.hasUtils());
    }
    // The utilities are not attempted after the compiler failed.
    EXPECT_EQ(library.log, std::vector<std::string>{"create compiler"});

    // The first wrapper went away with its block, so script and log can be replaced together.
    library = FakeLibrary{};
    library.utilsStatus = invalidArgument;
    {
        StderrCapture capture;
        ShaderCompiler compiler(std::make_shared<FakeBackend>(library));
        EXPECT_EQ(capture.text(), "DxcCreateInstance(DxcUtils) failed with error code 0x80070057.\n");
        EXPECT_TRUE(compiler.hasCompiler());
        EXPECT_FALSE(compiler.hasUtils());

        // A compile without the utilities stops where the blob would be made.
        std::unique_ptr<ShaderCompilerBlob> output = sentinel();
        // Opened while the outer capture is still in scope; its text holds only what the compile
        // prints.
        StderrCapture compileCapture;
        compiler.compile("x", L"main", L"ps_6_3", RenderShaderFormat::SPIRV, output);
        // This code does not come from the script, where utilsStatus is 0x80070057. The wrapper
        // supplies it when it has no utilities object to call.
        EXPECT_EQ(compileCapture.text(), "CreateBlobFromPinned failed with error code 0x80004003.\n");
        EXPECT_TRUE(isSentinel(output));
    }
}

TEST_F(ShaderCompilerTest, ReleasesTheCompilerBeforeTheUtilities) {
    // Creation entries were cleared by make(), so the log holds nothing but the two releases.
    make().reset();
    EXPECT_EQ(library.log, (std::vector<std::string>{"release compiler", "release utils"}));
}

TEST_F(ShaderCompilerTest, BlobFailureLeavesTheOutput) {
    auto compiler = make();
    // Takes effect although the wrapper already exists, because the fake reads the status at each
    // call.
    library.blobStatus = invalidArgument;
    std::unique_ptr<ShaderCompilerBlob> output = sentinel();
    StderrCapture capture;
    compiler->compile("x", L"main", L"ps_6_3", RenderShaderFormat::SPIRV, output);
    EXPECT_EQ(capture.text(), "CreateBlobFromPinned failed with error code 0x80070057.\n");
    EXPECT_TRUE(isSentinel(output));
    // The single entry is the blob attempt; a compile line would make it two.
    EXPECT_EQ(library.log.size(), 1u);
}

// Turns a raised std::runtime_error into its message. A normal return gives a marker text that
// equals none of the expected messages, and an exception of another type passes through and fails
// the test.
std::string raisedMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(nothing raised)";
}

TEST_F(ShaderCompilerTest, FailedOperationsRaise) {
    struct Case {
        const char* name;
        Outcome outcome;
        const char* message;
    };
    const std::string log = "line 3: undeclared identifier 'x'\n";
    Outcome withLog;
    withLog.status = failedStatus;
    // The bytes carry no terminating zero, so the wrapper has to take the length of the text from
    // the buffer's size.
    withLog.errors.assign(log.begin(), log.end());
    // The same log followed by a zero byte and 'z'. The expected message equals that of withLog,
    // so the text must stop at the zero although the buffer goes on.
    Outcome terminatedEarly = withLog;
    terminatedEarly.errors.push_back(0);
    terminatedEarly.errors.push_back('z');
    Outcome noBufferCall;
    noBufferCall.status = failedStatus;
    noBufferCall.errorBufferStatus = failedStatus;
    Outcome noBuffer;
    noBuffer.status = failedStatus;
    noBuffer.hasErrorBuffer = false;
    Outcome emptyLog;
    emptyLog.status = failedStatus;
    const Case cases[] = {
        {"compiler text", withLog, "Shader compilation error: line 3: undeclared identifier 'x'\n"},
        {"text up to a zero byte", terminatedEarly, "Shader compilation error: line 3: undeclared identifier 'x'\n"},
        {"empty text", emptyLog, "Shader compilation error: "},
        {"error buffer call fails", noBufferCall, "Failed to get shader compiler error"},
        {"no error buffer", noBuffer, "Failed to get shader compiler error"},
    };
    auto compiler = make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.compileOutcome = c.outcome;
        // Both operations get the same outcome, since a failed link is expected to raise the same
        // text as a failed compile.
        library.linkOutcome = c.outcome;
        std::unique_ptr<ShaderCompilerBlob> output = sentinel();
        EXPECT_EQ(raisedMessage([&] { compiler->compile("x", L"main", L"ps_6_3", RenderShaderFormat::DXIL, output); }),
                  c.message);
        EXPECT_TRUE(isSentinel(output));
        // The sentinel doubles as the library to link, which holds as long as the failing link
        // leaves `output` in place.
        const ShaderCompilerBlob* library0 = output.get();
        const std::wstring name = L"a";
        EXPECT_EQ(raisedMessage([&] { compiler->link(L"main", L"ps_6_3", &library0, &name, 1, output); }), c.message);
        EXPECT_TRUE(isSentinel(output));
    }
}

TEST_F(ShaderCompilerTest, MissingResultIsAFailure) {
    auto compiler = make();
    struct Case {
        ShaderStatus callStatus;
        const char* code;
    };
    // A missing result counts as a failure even when the call returned ok, and is then printed as
    // 0x80004003. When the call itself failed, its own status is printed instead.
    for (const Case c : {Case{ok, "0x80004003"}, Case{failedStatus, "0x80004005"}}) {
        SCOPED_TRACE(c.code);
        library.compileOutcome = Outcome{};
        library.compileOutcome.hasResult = false;
        library.compileOutcome.callStatus = c.callStatus;
        library.linkOutcome = library.compileOutcome;
        std::unique_ptr<ShaderCompilerBlob> output = sentinel();
        {
            // The block ends this capture before the link opens its own, keeping the two messages
            // apart.
            StderrCapture capture;
            compiler->compile("x", L"main", L"ps_6_3", RenderShaderFormat::SPIRV, output);
            EXPECT_EQ(capture.text(), std::string("Compile failed with error code ") + c.code + ".\n");
        }
        EXPECT_TRUE(isSentinel(output));
        const ShaderCompilerBlob* library0 = output.get();
        const std::wstring name = L"a";
        StderrCapture capture;
        compiler->link(L"main", L"ps_6_3", &library0, &name, 1, output);
        EXPECT_EQ(capture.text(), std::string("Link failed with error code ") + c.code + ".\n");
        EXPECT_TRUE(isSentinel(output));
    }
}

TEST_F(ShaderCompilerTest, LinkRegistersEveryLibraryThenLinks) {
    auto compiler = make();
    // Sizes 1, 2 and 3 differ on purpose: "register vertex 2" in the log shows that each name went
    // with its own blob.
    const Lanth::ShaderBytesBlob a({1}), b({1, 2}), c({1, 2, 3});
    const ShaderCompilerBlob* libraries[] = {&a, &b, &c};
    const std::wstring names[] = {L"raster", L"vertex", L"pixel"};
    library.linkOutcome.output = {7, 7, 7, 7, 7, 7, 7, 7};
    std::unique_ptr<ShaderCompilerBlob> output;
    {
        StderrCapture capture;
        compiler->link(L"PSMain", L"ps_6_3", libraries, names, 3, output);
        EXPECT_EQ(capture.text(), "");
    }
    // The linker is made for this one call and released by its end, unlike the compiler and the
    // utilities, which live as long as the wrapper.
    EXPECT_EQ(library.log,
              (std::vector<std::string>{"create linker", "register raster 1", "register vertex 2", "register pixel 3",
                                        "link PSMain ps_6_3 raster vertex pixel", "release linker"}));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->getBufferSize(), 8u);

    // The second of three fails to register: one message, nothing linked.
    library.log.clear();
    library.registerStatuses = {ok, invalidArgument, ok};
    output = sentinel();
    {
        StderrCapture capture;
        compiler->link(L"PSMain", L"ps_6_3", libraries, names, 3, output);
        EXPECT_EQ(capture.text(), "RegisterLibrary failed with error code 0x80070057.\n");
    }
    // Registration stops at the first failure, so "pixel" is not tried although its status would
    // be ok. The linker is still released.
    EXPECT_EQ(library.log,
              (std::vector<std::string>{"create linker", "register raster 1", "register vertex 2", "release linker"}));
    EXPECT_TRUE(isSentinel(output));

    // No linker: nothing registered.
    library.log.clear();
    // The failing registration status from the step above is still set, but no registration is
    // reached to use it. No release is logged either, as no linker was made.
    library.linkerStatus = static_cast<ShaderStatus>(0x80040111u);
    {
        StderrCapture capture;
        compiler->link(L"PSMain", L"ps_6_3", libraries, names, 3, output);
        EXPECT_EQ(capture.text(), "DxcCreateInstance(DxcLinker) failed with error code 0x80040111.\n");
    }
    EXPECT_EQ(library.log, std::vector<std::string>{"create linker"});
    EXPECT_TRUE(isSentinel(output));
}

} // namespace
