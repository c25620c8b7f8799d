/*
 * Checks a settings record from its JSON form to its files on disk: writing, reading, clamping,
 * choosing a graphics API, and loading or saving with a backup. Most tests start from a record
 * moved away from its defaults, pass it through one operation, and compare the result as JSON or
 * against golden text. Reading and validating are tested as separate steps, since a read keeps
 * out-of-range numbers that validation then pulls into range. The automatic API choice is tested
 * in child processes because its first answer lasts for the life of a process. Each file test
 * works in its own scratch folder.
 */
#include "lanth/records/user_configuration.hpp"

#include "scratch_files.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>

namespace {

using Lanth::UserConfiguration;
using zarn::test::read_text;
using zarn::test::ScratchDir;
using zarn::test::write_text;

// Holds the golden files. They are compared as whole text, so a changed default, key or number
// format means updating them too.
const std::filesystem::path data = LANTH_TEST_DATA;

// Must stay in step with lanth-changed.json, which holds exactly these values. It also serves as a
// dirty starting point: a load or read that forgets to reset a field leaves one of these values
// behind, and the comparison with the defaults shows it.
UserConfiguration changedConfiguration() {
    UserConfiguration c;
    c.graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    c.resolution = UserConfiguration::Resolution::Manual;
    c.displayBuffering = UserConfiguration::DisplayBuffering::Triple;
    c.antialiasing = UserConfiguration::Antialiasing::MSAA4X;
    c.resolutionMultiplier = 1.5;
    c.downsampleMultiplier = 4;
    c.filtering = UserConfiguration::Filtering::Linear;
    c.aspectRatio = UserConfiguration::AspectRatio::Manual;
    c.aspectTarget = 2.5;
    c.extAspectRatio = UserConfiguration::AspectRatio::Expand;
    c.extAspectTarget = UserConfiguration::MinimumAspectTarget;
    c.upscale2D = UserConfiguration::Upscale2D::All;
    c.threePointFiltering = false;
    c.refreshRate = UserConfiguration::RefreshRate::Manual;
    c.refreshRateTarget = 144;
    c.internalColorFormat = UserConfiguration::InternalColorFormat::High;
    c.hardwareResolve = UserConfiguration::HardwareResolve::Disabled;
    c.idleWorkActive = false;
    c.developerMode = true;
    return c;
}

// A failed write is only recorded, not fatal, so the caller still goes on to compare whatever text
// was produced.
std::string written(const UserConfiguration& c) {
    std::ostringstream out;
    EXPECT_TRUE(c.write(out));
    return out.str();
}

// Compares through the JSON form, so a difference that toJson does not show goes unnoticed. For
// example, a graphicsAPI of 9 is written as D3D12 and would compare equal to a real D3D12.
bool sameFields(const UserConfiguration& a, const UserConfiguration& b) {
    return a.toJson() == b.toJson();
}

TEST(UserConfiguration, DefaultsAndTheirFile) {
    const UserConfiguration c;
    EXPECT_EQ(c.graphicsAPI, UserConfiguration::GraphicsAPI::Automatic);
    // This is 16/9 rounded to a 32-bit float and widened again; the double 16.0/9.0 would not
    // compare equal. The minimum on the next line is 0.1 treated the same way.
    EXPECT_EQ(c.aspectTarget, 1.7777777910232544);
    EXPECT_EQ(UserConfiguration::MinimumAspectTarget, 0.10000000149011612);
    EXPECT_EQ(written(c), read_text(data / "lanth-defaults.json"));
}

TEST(UserConfiguration, WrittenFileMatchesTheGoldenCopyAndReadsBack) {
    const UserConfiguration c = changedConfiguration();
    const std::string text = written(c);
    EXPECT_EQ(text, read_text(data / "lanth-changed.json"));
    UserConfiguration back;
    std::istringstream in(text);
    // Fatal on failure, because comparing a record that was not read would only add noise.
    ASSERT_TRUE(back.read(in));
    EXPECT_TRUE(sameFields(back, c));
}

TEST(UserConfiguration, EnumsOutsideTheirTablesWriteValueZero) {
    UserConfiguration c;
    // One value past the end of the table and one below its start, so a lookup has to check both
    // bounds. Writing falls back to value zero here, whereas validate moves to the nearest end.
    c.graphicsAPI = static_cast<UserConfiguration::GraphicsAPI>(9);
    c.filtering = static_cast<UserConfiguration::Filtering>(-1);
    const nlohmann::json json = c.toJson();
    EXPECT_EQ(json["graphicsAPI"], "D3D12");
    EXPECT_EQ(json["filtering"], "Nearest");
    // toJson returns the fields themselves, without the "configuration" object that wraps them in
    // the file. A new field raises this count and also belongs in changedConfiguration and both
    // golden files.
    EXPECT_EQ(json.size(), 19u);
}

// One input for read. The name becomes part of the test's name, ok is the expected return value,
// and message says whether stderr must begin with the parsing error text.
struct ReadCase {
    const char* name;
    const char* text;
    bool ok;
    bool message;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Null means no
    // further check; the failing cases use it because the comparison with the defaults already
    // covers them.
    void (*check)(const UserConfiguration&);
};

class UserConfigurationRead : public testing::TestWithParam<ReadCase> {};

TEST_P(UserConfigurationRead, ParsesOrFallsBackToDefaults) {
    const ReadCase& c = GetParam();
    // Starts away from the defaults, so a key missing from the input must bring back the default
    // and not keep the old value.
    UserConfiguration configuration = changedConfiguration();
    std::istringstream in(c.text);
    // GoogleTest allows one stderr capture at a time, so this must be paired with
    // GetCapturedStderr before another one starts.
    testing::internal::CaptureStderr();
    const bool ok = configuration.read(in);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, c.ok);
    // rfind with position 0 can only match at the start, which makes this a prefix test. Where no
    // message is expected, other output on stderr would still pass.
    EXPECT_EQ(errors.rfind("JSON parsing error: ", 0) == 0, c.message) << errors;
    // One bad field rejects the whole read: fields parsed before it must not stay applied.
    if (!c.ok) {
        EXPECT_TRUE(sameFields(configuration, UserConfiguration())) << "the whole record back to its defaults";
    }
    if (c.check != nullptr) {
        c.check(configuration);
    }
}

using GraphicsAPI = UserConfiguration::GraphicsAPI;

// Wrong types are treated in two ways. A string in a number field or a number in a boolean field
// fails the read, while an unknown name or a non-string in a named enum succeeds with value zero.
// That is not the same as a missing key: "vulkan" gives D3D12, but leaving graphicsAPI out gives
// the default, Automatic.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserConfigurationRead,
    testing::Values(
        ReadCase{"empty", "", false, true, nullptr}, ReadCase{"not json", "configuration = 1", false, true, nullptr},
        ReadCase{"no configuration key", "{}", true, false,
                 [](const UserConfiguration& c) { EXPECT_TRUE(sameFields(c, UserConfiguration())); }},
        ReadCase{"root not an object", "[1, 2]", false, true, nullptr},
        ReadCase{"comment", "{\"configuration\": {} /* no */}", false, true, nullptr},
        ReadCase{"trailing text is not read", "{\"configuration\": {\"refreshRateTarget\": 75}} trailing", true, false,
                 [](const UserConfiguration& c) { EXPECT_EQ(c.refreshRateTarget, 75); }},
        ReadCase{"multiplier as a string", R"({"configuration": {"resolutionMultiplier": "2"}})", false, true, nullptr},
        ReadCase{"developer mode as a number", R"({"configuration": {"developerMode": 1}})", false, true, nullptr},
        ReadCase{"integer as a string", R"({"configuration": {"refreshRateTarget": "60"}})", false, true, nullptr},
        ReadCase{"lower-case API name", R"({"configuration": {"graphicsAPI": "vulkan"}})", true, false,
                 [](const UserConfiguration& c) { EXPECT_EQ(c.graphicsAPI, GraphicsAPI::D3D12); }},
        ReadCase{"enum as a number", R"({"configuration": {"antialiasing": 2, "filtering": null}})", true, false,
                 [](const UserConfiguration& c) {
                     // The number 2 is not taken as an enumerator's value; only names select one
                     // here, and null is handled likewise.
                     EXPECT_EQ(c.antialiasing, UserConfiguration::Antialiasing::None);
                     EXPECT_EQ(c.filtering, UserConfiguration::Filtering::Nearest);
                 }},
        ReadCase{
            "fractions truncate toward zero",
            R"({"configuration": {"downsampleMultiplier": 2.7, "refreshRateTarget": -2.7, "displayBuffering": 1.9}})",
            true, false,
            [](const UserConfiguration& c) {
                // 2.7 becomes 2, and -2.7 becomes -2 where rounding down would give -3.
                // displayBuffering is stored as a number, so 1.9 becomes 1, which is Triple.
                EXPECT_EQ(c.downsampleMultiplier, 2);
                EXPECT_EQ(c.refreshRateTarget, -2);
                EXPECT_EQ(c.displayBuffering, UserConfiguration::DisplayBuffering::Triple);
            }},
        ReadCase{
            "integers beyond 32 bits saturate",
            R"({"configuration": {"downsampleMultiplier": 1e20, "refreshRateTarget": -99999999999, "displayBuffering": 18446744073709551615}})",
            true, false,
            [](const UserConfiguration& c) {
                EXPECT_EQ(c.downsampleMultiplier, 2147483647);
                // Written as a subtraction because 2147483648 does not fit a 32-bit int, so
                // negating it would not be an int expression.
                EXPECT_EQ(c.refreshRateTarget, -2147483647 - 1);
                // The input is the largest unsigned 64-bit value, which a plain signed conversion
                // would turn into -1. The enum keeps the saturated number, since read does not
                // clamp to the table.
                EXPECT_EQ(static_cast<std::int32_t>(c.displayBuffering), 2147483647);
            }},
        ReadCase{"floats take any number", R"({"configuration": {"resolutionMultiplier": 3, "aspectTarget": 1.25}})",
                 true, false,
                 [](const UserConfiguration& c) {
                     EXPECT_EQ(c.resolutionMultiplier, 3.0);
                     EXPECT_EQ(c.aspectTarget, 1.25);
                     EXPECT_EQ(c.extAspectTarget, UserConfiguration::DefaultAspectTarget) << "missing key";
                 }},
        ReadCase{"Metal reads as Metal", R"({"configuration": {"graphicsAPI": "Metal"}})", true, false,
                 [](const UserConfiguration& c) {
                     EXPECT_EQ(c.graphicsAPI, GraphicsAPI::Metal);
                     // A copy, because the check receives a const record. Read accepts Metal as
                     // named; only validate replaces it.
                     UserConfiguration validated = c;
                     validated.validate();
                     EXPECT_EQ(validated.graphicsAPI, GraphicsAPI::Automatic);
                 }}),
    [](const testing::TestParamInfo<ReadCase>& instance) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so "lower-case API name" becomes lower_case_API_name. Two case names that differ
        // only in punctuation would collide.
        std::string name;
        for (const char* p = instance.param.name; *p != '\0'; p++) {
            // The cast matters because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

TEST(UserConfiguration, ValidateClampsEveryField) {
    struct Case {
        const char* name;
        void (*set)(UserConfiguration&);
        void (*check)(const UserConfiguration&);
    };
    // The limits these cases pin down are 10 to 1000 for the refresh rate, 1 to 32 for
    // downsampling, 0 to 32 for the resolution multiplier, and about 0.1 to 100 for both aspect
    // targets.
    const Case cases[] = {
        {"refresh rate 5", [](UserConfiguration& c) { c.refreshRateTarget = 5; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.refreshRateTarget, 10); }},
        {"refresh rate 5000", [](UserConfiguration& c) { c.refreshRateTarget = 5000; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.refreshRateTarget, 1000); }},
        {"downsample 0", [](UserConfiguration& c) { c.downsampleMultiplier = 0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.downsampleMultiplier, 1); }},
        {"downsample 40", [](UserConfiguration& c) { c.downsampleMultiplier = 40; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.downsampleMultiplier, 32); }},
        {"resolution multiplier -1", [](UserConfiguration& c) { c.resolutionMultiplier = -1.0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.resolutionMultiplier, 0.0); }},
        {"resolution multiplier 64", [](UserConfiguration& c) { c.resolutionMultiplier = 64.0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.resolutionMultiplier, 32.0); }},
        {"aspect 0.05", [](UserConfiguration& c) { c.aspectTarget = 0.05; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.aspectTarget, 0.10000000149011612); }},
        {"ext aspect 500", [](UserConfiguration& c) { c.extAspectTarget = 500.0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.extAspectTarget, 100.0); }},
        {"display buffering 7",
         [](UserConfiguration& c) { c.displayBuffering = static_cast<UserConfiguration::DisplayBuffering>(7); },
         [](const UserConfiguration& c) {
             EXPECT_EQ(c.displayBuffering, UserConfiguration::DisplayBuffering::Triple);
         }},
        {"display buffering -3",
         [](UserConfiguration& c) { c.displayBuffering = static_cast<UserConfiguration::DisplayBuffering>(-3); },
         [](const UserConfiguration& c) {
             EXPECT_EQ(c.displayBuffering, UserConfiguration::DisplayBuffering::Double);
         }},
        {"API 7", [](UserConfiguration& c) { c.graphicsAPI = static_cast<GraphicsAPI>(7); },
         [](const UserConfiguration& c) { EXPECT_EQ(c.graphicsAPI, GraphicsAPI::Automatic); }},
        {"API -2", [](UserConfiguration& c) { c.graphicsAPI = static_cast<GraphicsAPI>(-2); },
         [](const UserConfiguration& c) { EXPECT_EQ(c.graphicsAPI, GraphicsAPI::D3D12); }},
        {"modes beyond their tables",
         [](UserConfiguration& c) {
             // These values lie just outside their tables and must move to the nearest end:
             // resolution 3 becomes Manual, aspect ratio -1 becomes Original. Adding an enumerator
             // to one of these enums can make its value here valid, so the number then has to
             // grow.
             c.resolution = static_cast<UserConfiguration::Resolution>(3);
             c.antialiasing = static_cast<UserConfiguration::Antialiasing>(4);
             c.aspectRatio = static_cast<UserConfiguration::AspectRatio>(-1);
             c.extAspectRatio = static_cast<UserConfiguration::AspectRatio>(3);
             c.upscale2D = static_cast<UserConfiguration::Upscale2D>(3);
             c.filtering = static_cast<UserConfiguration::Filtering>(3);
             c.refreshRate = static_cast<UserConfiguration::RefreshRate>(3);
             c.internalColorFormat = static_cast<UserConfiguration::InternalColorFormat>(3);
             c.hardwareResolve = static_cast<UserConfiguration::HardwareResolve>(3);
         },
         [](const UserConfiguration& c) {
             EXPECT_EQ(c.resolution, UserConfiguration::Resolution::Manual);
             EXPECT_EQ(c.antialiasing, UserConfiguration::Antialiasing::MSAA8X);
             EXPECT_EQ(c.aspectRatio, UserConfiguration::AspectRatio::Original);
             EXPECT_EQ(c.extAspectRatio, UserConfiguration::AspectRatio::Manual);
             EXPECT_EQ(c.upscale2D, UserConfiguration::Upscale2D::All);
             EXPECT_EQ(c.filtering, UserConfiguration::Filtering::AntiAliasedPixelScaling);
             EXPECT_EQ(c.refreshRate, UserConfiguration::RefreshRate::Manual);
             EXPECT_EQ(c.internalColorFormat, UserConfiguration::InternalColorFormat::Automatic);
             EXPECT_EQ(c.hardwareResolve, UserConfiguration::HardwareResolve::Automatic);
         }},
    };
    for (const Case& c : cases) {
        // The cases share one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        // A fresh default record for each case, so no earlier change carries over.
        UserConfiguration configuration;
        c.set(configuration);
        configuration.validate();
        c.check(configuration);
    }
    UserConfiguration defaults;
    defaults.validate();
    EXPECT_TRUE(sameFields(defaults, UserConfiguration())) << "the defaults are in range";
}

TEST(UserConfiguration, SampleCountsAndSupportedAPIs) {
    using A = UserConfiguration::Antialiasing;
    EXPECT_EQ(UserConfiguration::msaaSampleCountFor(A::None), 1u);
    EXPECT_EQ(UserConfiguration::msaaSampleCountFor(A::MSAA2X), 2u);
    EXPECT_EQ(UserConfiguration::msaaSampleCountFor(A::MSAA4X), 4u);
    EXPECT_EQ(UserConfiguration::msaaSampleCountFor(A::MSAA8X), 8u);
    // An unknown mode counts as one sample, although validate would turn the same value into
    // MSAA8X.
    EXPECT_EQ(UserConfiguration::msaaSampleCountFor(static_cast<A>(5)), 1u);
    UserConfiguration c;
    c.antialiasing = A::MSAA4X;
    EXPECT_EQ(c.msaaSampleCount(), 4u);
    // Metal is the only one of the four reported as unsupported, in line with validate replacing
    // it by Automatic.
    EXPECT_FALSE(UserConfiguration::isGraphicsAPISupported(GraphicsAPI::Metal));
    EXPECT_TRUE(UserConfiguration::isGraphicsAPISupported(GraphicsAPI::Vulkan));
    EXPECT_TRUE(UserConfiguration::isGraphicsAPISupported(GraphicsAPI::D3D12));
    EXPECT_TRUE(UserConfiguration::isGraphicsAPISupported(GraphicsAPI::Automatic));
}

class UserConfigurationWine : public testing::Test {
protected:
    // In this style the child starts the test program afresh instead of continuing from a fork, so
    // it does not inherit an API answer already settled in the parent.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// In a new process: the answer, with the stand-in for Wine's system library loaded before or after the first call.
void exitWithResolvedAPIs(bool loadBefore) {
    // The handle is never closed, so the library stays loaded until the process exits. Exit code
    // 10 marks a failed load and must differ from both expected codes, or such a failure would
    // pass.
    if (loadBefore && dlopen(LANTH_FAKE_NTDLL, RTLD_NOW) == nullptr) {
        std::exit(10);
    }
    const GraphicsAPI first = UserConfiguration::resolveGraphicsAPI(GraphicsAPI::Automatic);
    if (!loadBefore && dlopen(LANTH_FAKE_NTDLL, RTLD_NOW) == nullptr) {
        std::exit(10);
    }
    const GraphicsAPI second = UserConfiguration::resolveGraphicsAPI(GraphicsAPI::Automatic);
    // Packs both answers into one exit code as first * 4 + second, which stays unambiguous while
    // the enum values are below 4.
    std::exit(static_cast<int>(first) * 4 + static_cast<int>(second));
}

TEST_F(UserConfigurationWine, AutomaticIsVulkanUnderWineAndDetectedOnce) {
    // The child process runs these lines again before reaching its exit statement. Explicit
    // requests must therefore not settle the detection, or the library loaded afterwards would
    // come too late for the first case.
    EXPECT_EQ(UserConfiguration::resolveGraphicsAPI(GraphicsAPI::D3D12), GraphicsAPI::D3D12);
    EXPECT_EQ(UserConfiguration::resolveGraphicsAPI(GraphicsAPI::Metal), GraphicsAPI::Metal);
    // The same value v twice packs to v * 4 + v, hence the factor 5.
    const int vulkanTwice = static_cast<int>(GraphicsAPI::Vulkan) * 5;
    const int d3d12Twice = static_cast<int>(GraphicsAPI::D3D12) * 5;
    EXPECT_EXIT(exitWithResolvedAPIs(true), testing::ExitedWithCode(vulkanTwice), "");
    // The second call keeps the first answer although the library came meanwhile.
    EXPECT_EXIT(exitWithResolvedAPIs(false), testing::ExitedWithCode(d3d12Twice), "");
}

// A missing file without a backup has its own status, apart from a broken one, and still resets
// the record.
TEST(UserConfigurationFile, MissingFileLeavesTheDefaultsToWrite) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "lanth.json";
    UserConfiguration c = changedConfiguration();
    EXPECT_EQ(c.loadFile(path), UserConfiguration::FileStatus::Missing);
    EXPECT_TRUE(sameFields(c, UserConfiguration()));
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing written at load";
    // What set-up then writes.
    ASSERT_TRUE(c.saveFile(path));
    EXPECT_EQ(read_text(path), read_text(data / "lanth-defaults.json"));
    // The temporary file used while saving must be gone once the save succeeds.
    EXPECT_FALSE(std::filesystem::exists(dir / "lanth.json.temp"));
}

TEST(UserConfigurationFile, UnreadableFileIsReportedAndKept) {
    // An empty file, JSON cut off midway, and well-formed JSON with a wrong type. No backup exists
    // in any of them, so loading has nothing to fall back on and reports Invalid.
    for (const std::string& contents : {std::string(), std::string("{\"configuration\": {\"graphicsAPI\": "),
                                        std::string("{\"configuration\": {\"developerMode\": 1}}")}) {
        SCOPED_TRACE(contents);
        ScratchDir dir;
        const std::filesystem::path path = dir / "lanth.json";
        write_text(path, contents);
        UserConfiguration c = changedConfiguration();
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.loadFile(path), UserConfiguration::FileStatus::Invalid);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("JSON parsing error: "), std::string::npos);
        EXPECT_TRUE(sameFields(c, UserConfiguration())) << "runs on the defaults";
        EXPECT_EQ(read_text(path), contents) << "the user's file is left as it was";
        EXPECT_FALSE(std::filesystem::exists(dir / "lanth.json.temp"));
        EXPECT_FALSE(std::filesystem::exists(dir / "lanth.json.bak"));
    }
}

TEST(UserConfigurationFile, SavingKeepsThePreviousFileAsBackup) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "lanth.json";
    // The first save has no earlier file to back up; the second turns this one into
    // lanth.json.bak.
    ASSERT_TRUE(UserConfiguration().saveFile(path));
    ASSERT_TRUE(changedConfiguration().saveFile(path));
    EXPECT_EQ(read_text(path), read_text(data / "lanth-changed.json"));
    EXPECT_EQ(read_text(dir / "lanth.json.bak"), read_text(data / "lanth-defaults.json"));

    UserConfiguration loaded;
    EXPECT_EQ(loaded.loadFile(path), UserConfiguration::FileStatus::Loaded);
    EXPECT_TRUE(sameFields(loaded, changedConfiguration()));
}

// The status is Loaded in both situations, so a caller cannot tell from it that the values came
// from the backup.
TEST(UserConfigurationFile, BackupStandsInForAMissingOrBrokenFile) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "lanth.json";
    // Only the backup exists at this point; lanth.json itself is absent.
    write_text(dir / "lanth.json.bak", read_text(data / "lanth-changed.json"));
    UserConfiguration fromBackup;
    EXPECT_EQ(fromBackup.loadFile(path), UserConfiguration::FileStatus::Loaded);
    EXPECT_TRUE(sameFields(fromBackup, changedConfiguration()));
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing written at load";

    write_text(path, "{ broken");
    UserConfiguration broken;
    testing::internal::CaptureStderr();
    EXPECT_EQ(broken.loadFile(path), UserConfiguration::FileStatus::Loaded);
    // Ends the capture and drops the text; this test makes no claim about the message.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sameFields(broken, changedConfiguration()));
    // Falling back does not repair or replace the broken file.
    EXPECT_EQ(read_text(path), "{ broken");
}

// The new contents go to the temporary name first, so when that cannot be opened the save returns
// false with lanth.json untouched.
TEST(UserConfigurationFile, FailedSaveLeavesTheFile) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "lanth.json";
    write_text(path, "{}");
    // A folder in the way of the temporary file.
    std::filesystem::create_directory(dir / "lanth.json.temp");
    EXPECT_FALSE(changedConfiguration().saveFile(path));
    EXPECT_EQ(read_text(path), "{}");
}

} // namespace
