// The renderer context's decisions that need no renderer: the graphics settings
// as the renderer's user configuration, the multisample level, the resolution
// scale, applying a changed configuration, the texture-pack requests and the
// special option of a mod's configuration.

#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Lanth::UserConfiguration;
using vetrin::renderer::GraphicsConfig;
using namespace zarnui::renderer;

// The list is a function-local static so that record_box, which has no object of its own, can
// reach it. It lives for the whole program, so messages stay in it until a fixture clears them.
std::vector<std::string>& boxed() {
    static std::vector<std::string> texts;
    return texts;
}
// Copies the text into a std::string, so a recorded message stays readable after the caller's
// buffer is gone.
void record_box(const char* text) {
    boxed().emplace_back(text);
}

// Routes message boxes into boxed() for the length of one test, so a test can count the reports
// and compare their text.
class BoxSink : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the sink goes in, because the list would otherwise still hold what an
        // earlier test recorded.
        boxed().clear();
        zarnui::set_message_box_sink(record_box);
    }
    // Takes the recorder out again, so tests that don't use this fixture don't add to the list.
    void TearDown() override { zarnui::set_message_box_sink(nullptr); }
};

// Mode 0 means a base scale of 1 and mode 1 a base scale of 2, each multiplied by the downsampling
// factor. Every other mode tried follows the window size.
TEST(GraphicsConfigMapping, Resolution) {
    struct Case {
        std::uint32_t mode, downsample;
        UserConfiguration::Resolution resolution;
        double multiplier;
        std::int32_t downsample_multiplier;
    };
    // A downsample value of 0 counts as 1, so {1, 0} gives 2.0 with factor 1, while {1, 4} gives 2
    // x 4 = 8.0 with factor 4. Mode 9 is unknown and is mapped like mode 2, which also sets the
    // downsampling factor back to 1.
    const Case cases[] = {
        {0, 0, UserConfiguration::Resolution::Manual, 1.0, 1},
        {0, 1, UserConfiguration::Resolution::Manual, 1.0, 1},
        {0, 3, UserConfiguration::Resolution::Manual, 3.0, 3},
        {1, 0, UserConfiguration::Resolution::Manual, 2.0, 1},
        {1, 4, UserConfiguration::Resolution::Manual, 8.0, 4},
        // The multiplier is left as it was (7.5 below).
        {2, 4, UserConfiguration::Resolution::WindowIntegerScale, 7.5, 1},
        {9, 0, UserConfiguration::Resolution::WindowIntegerScale, 7.5, 1},
    };
    for (const Case& c : cases) {
        GraphicsConfig config;
        config.res_option = c.mode;
        config.ds_option = c.downsample;
        UserConfiguration user;
        // Start values chosen to expose a field that is not written: 7.5 may survive only in the
        // window-scaled rows, and 6 is expected in no row, so the downsampling factor has to be
        // set in every case.
        user.resolutionMultiplier = 7.5;
        user.downsampleMultiplier = 6;
        map_graphics_config(config, user);
        EXPECT_EQ(user.resolution, c.resolution) << c.mode << "/" << c.downsample;
        EXPECT_EQ(user.resolutionMultiplier, c.multiplier) << c.mode << "/" << c.downsample;
        EXPECT_EQ(user.downsampleMultiplier, c.downsample_multiplier) << c.mode << "/" << c.downsample;
        EXPECT_EQ(user.displayBuffering, UserConfiguration::DisplayBuffering::Triple);
    }
}

TEST(GraphicsConfigMapping, HudRatioColourFormatAndCopiedFields) {
    struct HudCase {
        std::uint32_t hud;
        UserConfiguration::AspectRatio ratio;
        std::uint64_t target_bits;
    };
    // The start value of the manual ratio, kept as bits. Only HUD option 1 may replace it; the
    // other rows must leave exactly this pattern.
    const std::uint64_t untouched = std::bit_cast<std::uint64_t>(1.25);
    // Option 3 is outside the known range and falls back to Original. The manual target is
    // compared bit by bit, so a double that is merely close to it fails.
    const HudCase huds[] = {
        {0, UserConfiguration::AspectRatio::Original, untouched},
        {1, UserConfiguration::AspectRatio::Manual, 0x3FFC71C71C71C71Cull},
        {2, UserConfiguration::AspectRatio::Expand, untouched},
        {3, UserConfiguration::AspectRatio::Original, untouched},
    };
    for (const HudCase& c : huds) {
        GraphicsConfig config;
        config.hr_option = c.hud;
        UserConfiguration user;
        user.extAspectTarget = 1.25;
        map_graphics_config(config, user);
        EXPECT_EQ(user.extAspectRatio, c.ratio) << c.hud;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(user.extAspectTarget), c.target_bits) << c.hud;
    }

    const UserConfiguration::InternalColorFormat formats[] = {UserConfiguration::InternalColorFormat::Automatic,
                                                              UserConfiguration::InternalColorFormat::High,
                                                              UserConfiguration::InternalColorFormat::Standard};
    // The option number is the index into the table above: 0 is Automatic, 1 is High and 2 is
    // Standard.
    for (std::uint32_t value = 0; value < 3; value++) {
        GraphicsConfig config;
        config.hpfb_option = value;
        UserConfiguration user;
        map_graphics_config(config, user);
        EXPECT_EQ(user.internalColorFormat, formats[value]) << value;
    }

    // Four settings with four different numbers (2, 3, 1 and 144) go through one mapping, so two
    // fields swapped by mistake would show up here.
    GraphicsConfig config;
    config.ar_option = 2;
    config.msaa_option = 3;
    config.rr_option = 1;
    config.rr_manual_value = 144;
    UserConfiguration user;
    map_graphics_config(config, user);
    EXPECT_EQ(user.aspectRatio, UserConfiguration::AspectRatio::Manual);
    EXPECT_EQ(user.antialiasing, UserConfiguration::Antialiasing::MSAA8X);
    EXPECT_EQ(user.refreshRate, UserConfiguration::RefreshRate::Display);
    EXPECT_EQ(user.refreshRateTarget, 144);
}

// The two directions agree on 0 to 3 but treat an unknown value differently: map_graphics_api
// turns 4 into Automatic, while runtime_api ends the process for it, as the next test checks.
TEST(GraphicsConfigMapping, ApiBothWays) {
    EXPECT_EQ(map_graphics_api(0), UserConfiguration::GraphicsAPI::Automatic);
    EXPECT_EQ(map_graphics_api(1), UserConfiguration::GraphicsAPI::D3D12);
    EXPECT_EQ(map_graphics_api(2), UserConfiguration::GraphicsAPI::Vulkan);
    EXPECT_EQ(map_graphics_api(3), UserConfiguration::GraphicsAPI::Metal);
    EXPECT_EQ(map_graphics_api(4), UserConfiguration::GraphicsAPI::Automatic);
    EXPECT_EQ(runtime_api(UserConfiguration::GraphicsAPI::D3D12), 1u);
    EXPECT_EQ(runtime_api(UserConfiguration::GraphicsAPI::Vulkan), 2u);
    EXPECT_EQ(runtime_api(UserConfiguration::GraphicsAPI::Metal), 3u);
    EXPECT_EQ(runtime_api(UserConfiguration::GraphicsAPI::Automatic), 0u);
}

// EXPECT_EXIT runs its statement in a child process, so the exit with code 1 does not end this
// program. The DeathTest suffix makes GoogleTest run this suite ahead of the ordinary ones.
TEST(GraphicsConfigMappingDeathTest, UnknownSetupResultAndApiEndTheProcess) {
    // The results 0 to 4 come back unchanged; 5 is the first value that is refused.
    for (std::uint32_t result = 0; result <= 4; result++) {
        EXPECT_EQ(checked_setup_result(result), result);
    }
    EXPECT_EXIT(checked_setup_result(5), testing::ExitedWithCode(1), "Unhandled `Lanth::Application::SetupResult` \\?");
    EXPECT_EXIT(runtime_api(UserConfiguration::GraphicsAPI{4}), testing::ExitedWithCode(1),
                "Unhandled `Lanth::UserConfiguration::GraphicsAPI` \\?");
}

// The level is the base-2 logarithm of the sample count: starting at one sample, it rises by one
// for each next bit that both colour and depth have, and stops at the first gap. Without
// programmable sample positions it is 0.
TEST(MultisampleSupport, LevelFromSampleBits) {
    using kestra::RenderSampleCounts;
    // Casts a raw mask to the enum, which keeps the table readable as plain bits.
    const auto bits = [](std::uint32_t b) { return static_cast<RenderSampleCounts>(b); };
    struct Case {
        bool programmable;
        std::uint32_t colour, depth;
        std::int32_t level;
    };
    // In {0x7, 0x3} depth lacks 4 samples, so the level stays at 1. In {0x5, 0x5} the bit for 2
    // samples is missing, so the level is 0 although 4 is offered. In {0xB, 0xB} the gap at 4
    // hides the 8 above it, which leaves 1.
    const Case cases[] = {
        {true, 0x1, 0x1, 0},  {true, 0x3, 0x1, 0}, {true, 0x3, 0x3, 1},  {true, 0x7, 0x3, 1},
        {true, 0x5, 0x5, 0},  {true, 0x7, 0x7, 2}, {true, 0xF, 0x7, 2},  {true, 0xF, 0xF, 3},
        {true, 0x7F, 0xF, 3}, {true, 0xB, 0xB, 1}, {false, 0xF, 0xF, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(msaa_level(c.programmable, bits(c.colour), bits(c.depth)), c.level)
            << c.programmable << " " << c.colour << " " << c.depth;
    }
}

TEST(ResolutionScale, ByResolutionKind) {
    UserConfiguration user;
    user.resolution = UserConfiguration::Resolution::WindowIntegerScale;
    // The scale is the height divided by 240, rounded up, and at least 1: 1080 / 240 = 4.5 becomes
    // 5, 241 already needs 2, and a height of 0 still gives 1.
    const std::pair<std::uint32_t, float> heights[] = {{0, 1.0f}, {240, 1.0f}, {241, 2.0f}, {1080, 5.0f}, {100, 1.0f}};
    for (const auto& [height, scale] : heights) {
        EXPECT_EQ(resolution_scale(user, height), scale) << height;
    }
    user.resolution = UserConfiguration::Resolution::Manual;
    // A fractional value shows that the manual multiplier is passed on without rounding and
    // without regard to the height. 2.75 is exact in both double and float, so the equality test
    // holds.
    user.resolutionMultiplier = 2.75;
    EXPECT_EQ(resolution_scale(user, 1080), 2.75f);
    // The multiplier is still 2.75 here, so a result of 1 shows that Original ignores it.
    user.resolution = UserConfiguration::Resolution::Original;
    EXPECT_EQ(resolution_scale(user, 1080), 1.0f);
}

// Records what applying a configuration asks of the renderer.
class RecordingTarget : public ConfigTarget {
public:
    // Hands out the member itself, so what apply_config_change writes can be read from user
    // afterwards.
    UserConfiguration& user_config() override { return user; }
    // Each callback adds a word to one shared list, so a comparison checks the order of the calls
    // as well as which ones were made.
    void set_full_screen(bool full_screen) override { calls.push_back(full_screen ? "fullscreen" : "windowed"); }
    void update_user_config(bool discard) override { calls.push_back(discard ? "update(discard)" : "update"); }
    void update_multisampling() override { calls.push_back("multisampling"); }
    UserConfiguration user;
    std::vector<std::string> calls;
};

TEST(ApplyConfigChange, WhatEachChangeReaches) {
    // The fields start away from the values the table sets, so each row is a real difference, for
    // example resolution 2 to 0 and downsampling 2 to 4.
    GraphicsConfig base;
    base.res_option = 2;
    base.msaa_option = 1;
    base.ds_option = 2;
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(GraphicsConfig&);
        std::vector<std::string> calls;
    };
    // The window mode is set before the update. Resolution, aspect, downsampling and antialiasing
    // ask for an update that discards, and antialiasing refreshes the multisampling after it. The
    // remaining differences get a plain update.
    const Case cases[] = {
        {"nothing", [](GraphicsConfig&) {}, {}},
        {"api alone", [](GraphicsConfig& c) { c.api_option = 2; }, {"update"}},
        {"developer mode", [](GraphicsConfig& c) { c.developer_mode = true; }, {"update"}},
        {"fullscreen", [](GraphicsConfig& c) { c.wm_option = 1; }, {"fullscreen", "update"}},
        {"window mode 2", [](GraphicsConfig& c) { c.wm_option = 2; }, {"windowed", "update"}},
        {"resolution", [](GraphicsConfig& c) { c.res_option = 0; }, {"update(discard)"}},
        {"aspect", [](GraphicsConfig& c) { c.ar_option = 1; }, {"update(discard)"}},
        {"downsampling", [](GraphicsConfig& c) { c.ds_option = 4; }, {"update(discard)"}},
        {"antialiasing", [](GraphicsConfig& c) { c.msaa_option = 2; }, {"update(discard)", "multisampling"}},
        {"hud", [](GraphicsConfig& c) { c.hr_option = 1; }, {"update"}},
        {"refresh", [](GraphicsConfig& c) { c.rr_manual_value = 75; }, {"update"}},
        {"precision", [](GraphicsConfig& c) { c.hpfb_option = 1; }, {"update"}},
    };
    for (const Case& c : cases) {
        GraphicsConfig next = base;
        c.change(next);
        RecordingTarget target;
        // Set so that a wrong write is visible: the "api alone" row asks for option 2, which maps
        // to Vulkan, and the next row turns the developer mode on.
        target.user.graphicsAPI = UserConfiguration::GraphicsAPI::D3D12;
        target.user.developerMode = false;
        // The return value says whether anything was asked of the target, so it is false only for
        // the row with no calls.
        EXPECT_EQ(apply_config_change(base, next, target), !c.calls.empty()) << c.name;
        EXPECT_EQ(target.calls, c.calls) << c.name;
        // Neither the API nor the developer mode is applied again.
        EXPECT_EQ(target.user.graphicsAPI, UserConfiguration::GraphicsAPI::D3D12) << c.name;
        EXPECT_FALSE(target.user.developerMode) << c.name;
    }
}

TEST(ApplyConfigChange, EqualConfigurationsLeaveTheUserConfigurationAlone) {
    GraphicsConfig config;
    config.res_option = 0;
    config.ds_option = 4;
    RecordingTarget target;
    // The configuration would map to Manual, so Original surviving the first call shows that the
    // mapping is not run for equal configurations.
    target.user.resolution = UserConfiguration::Resolution::Original;
    EXPECT_FALSE(apply_config_change(config, config, target));
    EXPECT_EQ(target.user.resolution, UserConfiguration::Resolution::Original);

    GraphicsConfig next = config;
    // Only the HUD option differs, yet the whole configuration is mapped again: the resolution
    // turns Manual with 1 x 4 = 4.0, although neither of its options changed.
    next.hr_option = 2;
    EXPECT_TRUE(apply_config_change(config, next, target));
    EXPECT_EQ(target.user.resolution, UserConfiguration::Resolution::Manual);
    EXPECT_EQ(target.user.resolutionMultiplier, 4.0);
    EXPECT_EQ(target.user.extAspectRatio, UserConfiguration::AspectRatio::Expand);
}

// Stands in for the lookup from a mod's id to its archive. The empty path is the answer for a mod
// that has none, and build_texture_pack_list leaves such a mod out.
std::filesystem::path pack_path(const std::string& id) {
    if (id == "unopened") {
        return {};
    }
    return std::filesystem::path("/mods") / (id + ".zip");
}

TEST(TexturePacks, SetsFollowTheActionsInOrder) {
    TexturePackSets sets;
    // Enabling "a" twice keeps one entry, so three packs are enabled. The secondary disable puts
    // "c" in the other set without removing it from the first, and the active ids are the
    // difference, "a" and "b". The requests for "missing" and "never-disabled" change nothing.
    const std::vector<TexturePackAction> actions = {
        TexturePackEnableAction{"b"},
        TexturePackEnableAction{"a"},
        TexturePackEnableAction{"c"},
        TexturePackEnableAction{"a"},
        TexturePackSecondaryDisableAction{"c"},
        TexturePackDisableAction{"missing"},
        TexturePackUpdateAction{},
        TexturePackSecondaryEnableAction{"never-disabled"},
    };
    for (const TexturePackAction& action : actions) {
        texture_pack_action_queue().enqueue(action);
    }
    // Draining returns true if it took at least one action and leaves the queue empty, which is
    // why the second call returns false. The queue is shared by the program, so anything left in
    // it would reach a later test.
    EXPECT_TRUE(drain_texture_pack_queue(sets));
    EXPECT_FALSE(drain_texture_pack_queue(sets));
    EXPECT_EQ(sets.enabled_texture_packs.size(), 3u);
    EXPECT_EQ(sets.disabled_secondary_texture_packs.size(), 1u);
    // The order is by id and not by request: "b" was enabled first but comes second, and the list
    // built below follows the same order.
    EXPECT_EQ(sets.active_ids(), (std::vector<std::string>{"a", "b"}));

    const std::vector<Lanth::ReplacementDirectory> list = build_texture_pack_list(sets, pack_path);
    ASSERT_EQ(list.size(), 2u);
    // Each pack read from its archive's root, where the installer found its database.
    EXPECT_EQ(list[0].path, std::filesystem::path("/mods/a.zip"));
    EXPECT_EQ(list[0].zipBasePath, "");
    EXPECT_EQ(list[1].path, std::filesystem::path("/mods/b.zip"));
    EXPECT_EQ(list[1].zipBasePath, "");

    // Ids sort byte by byte: upper case before lower case.
    sets.apply(TexturePackEnableAction{"Z"});
    EXPECT_EQ(sets.active_ids().front(), "Z");
}

TEST(TexturePacks, SecondaryRequestsAndModsWithoutAPath) {
    TexturePackSets sets;
    // What the mod menu sends: a disable then an enable of one mod leaves the sets
    // as they were, but a rebuild still happens (and clears: nothing is enabled).
    disable_texture_pack("m");
    enable_texture_pack("m");
    // True means that requests arrived, not that the sets differ from before.
    EXPECT_TRUE(drain_texture_pack_queue(sets));
    // enable_texture_pack only lifts a secondary disable; it does not add "m" to the enabled
    // packs.
    EXPECT_TRUE(sets.enabled_texture_packs.empty());
    EXPECT_TRUE(sets.disabled_secondary_texture_packs.empty());
    EXPECT_TRUE(build_texture_pack_list(sets, pack_path).empty());

    // Applied straight to the sets, without the queue. Both ids become active, but only "open" has
    // a path, so the list can be shorter than the active ids.
    sets.apply(TexturePackEnableAction{"unopened"});
    sets.apply(TexturePackEnableAction{"open"});
    const std::vector<Lanth::ReplacementDirectory> list = build_texture_pack_list(sets, pack_path);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, pack_path("open"));
}

// Builds an enum option with the given number of choices; 3 gives v0, v1 and v2 with the numbers
// 0, 1 and 2. The type and the data are separate fields and have to be set to match.
zarn::config::ConfigOption enum_option(const std::string& id, std::size_t values) {
    zarn::config::ConfigOption option;
    option.id = id;
    option.type = zarn::config::ConfigOptionType::Enum;
    zarn::config::EnumOptionData data;
    for (std::size_t i = 0; i < values; i++) {
        data.options.emplace_back(static_cast<std::uint32_t>(i), "v" + std::to_string(i));
    }
    option.data = data;
    return option;
}

using TexturePackOption = BoxSink;

TEST_F(TexturePackOption, RecognisedByIdAndKind) {
    // Pins the id to its spelled-out text, which the checks below use in place of the constant.
    EXPECT_STREQ(texture_pack_option_id, "zarn_texture_pack_enabled");
    zarn::config::ConfigOption flag;
    flag.id = "zarn_texture_pack_enabled";
    flag.type = zarn::config::ConfigOptionType::Bool;
    flag.data = zarn::config::BoolOptionData{};
    // A Bool option qualifies, and so does an enum with exactly two values.
    EXPECT_TRUE(is_texture_pack_config_option(flag, true));
    EXPECT_TRUE(is_texture_pack_config_option(enum_option("zarn_texture_pack_enabled", 2), true));
    // Another id is never the option, whatever its kind; nothing is reported.
    EXPECT_FALSE(is_texture_pack_config_option(enum_option("texture_pack_enabled", 2), true));
    // The id is one letter short and the enum has three values. That count would be reported under
    // the right id, so an empty list shows that the id is tested before the kind.
    EXPECT_FALSE(is_texture_pack_config_option(enum_option("zarn_texture_pack_enable", 3), true));
    // The comparison is case-sensitive.
    flag.id = "Zarn_texture_pack_enabled";
    EXPECT_FALSE(is_texture_pack_config_option(flag, true));
    EXPECT_TRUE(boxed().empty());
}

// The second argument decides only whether a wrong kind is reported; the answer is false either
// way.
TEST_F(TexturePackOption, WrongKindsAreReportedWhenAsked) {
    EXPECT_FALSE(is_texture_pack_config_option(enum_option("zarn_texture_pack_enabled", 3), false));
    EXPECT_TRUE(boxed().empty());
    EXPECT_FALSE(is_texture_pack_config_option(enum_option("zarn_texture_pack_enabled", 1), true));
    zarn::config::ConfigOption number;
    number.id = "zarn_texture_pack_enabled";
    number.type = zarn::config::ConfigOptionType::Number;
    number.data = zarn::config::NumberOptionData{};
    EXPECT_FALSE(is_texture_pack_config_option(number, false));
    EXPECT_FALSE(is_texture_pack_config_option(number, true));
    // Four calls were refused, but only the two that passed true left a message, in call order:
    // first the enum with one value, then the number.
    ASSERT_EQ(boxed().size(), 2u);
    EXPECT_EQ(boxed()[0], "Mod has the special config option id for enabling an HD texture pack "
                          "(\"zarn_texture_pack_enabled\"), but the config option doesn't have exactly 2 values.");
    EXPECT_EQ(boxed()[1], "Mod has the special config option id for enabling an HD texture pack "
                          "(\"zarn_texture_pack_enabled\"), but the config option is not an enum.");
}

} // namespace
