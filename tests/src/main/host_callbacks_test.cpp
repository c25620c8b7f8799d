// The host's tables and the slots it fills itself: microcode routing, the
// render-context factory wrapper, connected devices, thread names, the message
// box glue and the virtual pads.

#include "zarn_host/guest_memory_base.hpp"
#include "zarn_host/host_callbacks.hpp"
#include "zarn_host/rsp_routing.hpp"
#include "zarn_host/rsp_routing_testing.hpp"
#include "zarn_host/sdl_window.hpp"

#include "rsp/vosk_audio.hpp"
#include "zarn/core/rsp_run_task.hpp"

#include "guest_machine.hpp"
#include "stub_render_context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::Not;

// Builds a task whose microcode address depends on its type, so type 7 gets 0x80010007 and a log
// line can be tied to the task that caused it. The data size of 0x18 is 24 bytes, room for three
// 8-byte audio commands; tests that inspect command lists place their words at data_ptr.
OSTask task_of(std::uint32_t type) {
    OSTask task{};
    task.type = type;
    task.ucode = 0x80010000u + type;
    task.ucode_data = 0x80020000u;
    task.ucode_size = 0x1000u;
    task.data_ptr = 0x80100000u;
    task.data_size = 0x18u;
    task.yield_data_ptr = 0x80200000u;
    task.output_buff = 0x80300000u;
    return task;
}

// ---- Microcode routing ----

class RspRouting : public testing::Test {
protected:
    // Routing keeps state between calls, such as how many tasks were already described, so it is
    // reset after each test to keep the counts of one from reaching the next.
    void TearDown() override { zarn_host::reset_rsp_routing(); }
};

TEST_F(RspRouting, TasksOtherThanAudioRunTheNoOpMicrocode) {
    zarn_host::reset_rsp_routing(false);
    for (std::uint32_t type : {1u, 7u, 0u}) {
        const OSTask task = task_of(type);
        // Capturing afresh in each pass means the message must come from this type's call and not
        // from an earlier one.
        testing::internal::CaptureStderr();
        zarn::MicrocodeFn* chosen = zarn_host::route_rsp_task(&task);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(chosen, &zarn_host::noop_ucode) << type;
        EXPECT_THAT(log,
                    HasSubstr("[rsp] unknown task type=" + std::to_string(type) + " \u2014 running no-op ucode\n"));
    }
    // The no-op must cope with a null memory pointer. Its result of 1 is also what the runner test
    // below depends on when it expects a type 7 task to succeed.
    EXPECT_EQ(zarn_host::noop_ucode(nullptr, 0), 1);
}

TEST_F(RspRouting, TypeSevenRunsToItsEndThroughTheRunner) {
    zarn::test::GuestMachine machine;
    zarn_host::reset_rsp_routing(false);
    // The table is a named local because its address is registered with the runner. The null
    // registration at the end of the test withdraws it before the local goes out of scope.
    const zarn::HostRspCallbacks table = zarn_host::make_host_callbacks().rsp;
    zarn::set_rsp_callbacks(&table);
    const OSTask task = task_of(7);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(zarn::rsp_run_task(machine.rdram(), &task));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("[rsp] task type=7 ucode=0x80010007 ucode_data=0x80020000 ucode_size=0x1000\n"));
    EXPECT_THAT(log, HasSubstr("[rsp] unknown task type=7 \u2014 running no-op ucode\n"));
    zarn::set_rsp_callbacks(nullptr);
}

TEST_F(RspRouting, OnlyTheFirstFourTasksAreDescribed) {
    zarn_host::reset_rsp_routing(false);
    const OSTask audio = task_of(2);
    testing::internal::CaptureStderr();
    // Six calls go two past the limit of four descriptions, while the choice of microcode must
    // stay the same for all six.
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(zarn_host::route_rsp_task(&audio), &vosk_audio_ucode);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    // Counts occurrences by restarting the search one character after each hit, until find returns
    // npos.
    for (std::size_t at = log.find("[rsp] task type=2"); at != std::string::npos;
         at = log.find("[rsp] task type=2", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 4u);
    EXPECT_THAT(log, Not(HasSubstr("[rsp][aud]")));
}

TEST_F(RspRouting, AudioLogSelectsTheDumpAndListsTheFirstTwoCommandLists) {
    zarn::test::GuestMachine machine;
    // Six words make the three commands that fill 0x18 bytes. Each pair is listed as top byte, low
    // 24 bits and second word, so 0x04123456 followed by 0x89ABCDEF prints as "04 123456
    // 89ABCDEF".
    machine.put_words(0x80100000u, {0x02000140u, 0x00000120u, 0x04123456u, 0x89ABCDEFu, 0x1F000001u, 0x2u});
    zarn_host::reset_rsp_routing(true);
    const OSTask audio = task_of(2);
    testing::internal::CaptureStderr();
    // Routing has to come before the reports: they receive only guest memory, so the list address
    // and size come from the task routed here.
    EXPECT_EQ(zarn_host::route_rsp_task(&audio), &zarn_host::dump_audio_task);
    zarn_host::report_audio_task(machine.rdram());
    zarn_host::report_audio_task(machine.rdram());
    zarn_host::report_audio_task(machine.rdram());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("[rsp][aud] data_ptr=0x80100000 data_size=0x18 yield_data_ptr=0x80200000 "
                               "output_buff=0x80300000\n"));
    EXPECT_THAT(log, HasSubstr("[rsp][acmd] list @0x80100000 size=0x18:\n"
                               "  02 000140 00000120\n"
                               "  04 123456 89ABCDEF\n"
                               "  1F 000001 00000002\n"));
    // The second heading found must also be the last one. A third heading would move rfind further
    // on, and a single one would make the forward search return npos, so either case fails.
    EXPECT_EQ(log.find("[rsp][acmd] list", log.find("[rsp][acmd] list") + 1), log.rfind("[rsp][acmd] list"))
        << "two lists at most";
    // Two single lines plus two lists of one heading and three commands make 10 newlines, which
    // leaves no room for output from the third report.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2 + 2 * 4);
}

TEST_F(RspRouting, EveryTwoHundredFiftySixthDumpPrintsTheHistogramAndTheVoices) {
    zarn::test::GuestMachine machine;
    // One command of each kind per list gives each a count of 256 after 256 reports. The histogram
    // files 0x1F under 0F, although the command listing prints the full byte.
    machine.put_words(0x80100000u, {0x02000140u, 0, 0x04000000u, 0, 0x1F000001u, 0});
    // Two words with no bits in common, at offsets 8 and 60 of the same buffer, must both show up
    // in the single printed value: 0x00F0 and 0x0F00 give 00000FF0. The other two buffers are left
    // at zero.
    machine.put_u32(0x80104DB0u + 8, 0x00F0u);
    machine.put_u32(0x80104DB0u + 60, 0x0F00u);
    machine.put_u32(0x800604C8u, 2);           // voices
    machine.put_u32(0x800604D0u, 0x80400000u); // voice array
    // The value 7 still yields act=1, so the report counts voices with a nonzero field and does
    // not add the fields up.
    machine.put_u32(0x80400000u + 4, 7);       // voice 0 active
    machine.put_u32(0x80400000u + 344, 1);     // voice 1 flagged
    // Start of a pointer chain: this word leads to 0x80410000, which holds the 0x80420000 printed
    // as alhead, and the word 8 bytes into that is printed as handler.
    machine.put_u32(0x80036F54u, 0x80410000u);
    machine.put_u32(0x80410000u, 0x80420000u);
    machine.put_u32(0x80420008u, 0x80001234u);
    machine.put_u16(0x80036748u, 5);
    zarn_host::reset_rsp_routing(true);
    const OSTask audio = task_of(2);
    testing::internal::CaptureStderr();
    zarn_host::route_rsp_task(&audio);
    for (int i = 0; i < 256; i++) {
        zarn_host::report_audio_task(machine.rdram());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("[rsp][acmd-histo] 02:256 04:256 0F:256 | in104DB0=00000FF0 in105850=00000000 "
                               "in106610=00000000\n"));
    EXPECT_THAT(log, HasSubstr("[voice] qw=0 qr=0 handles=0 track=5 hmus=00000000 voices=2 act=1 flag=1 "
                               "alhead=80420000 handler=80001234\n"));
}

TEST_F(RspRouting, PointersOutsideGuestRamAreNotRead) {
    zarn::test::GuestMachine machine;
    OSTask audio = task_of(2);
    audio.data_ptr = 0xA0100000u; // uncached segment: outside the mapped window
    // The voice count itself lies in mapped memory and is still printed as 3. Only the array
    // pointer is out of range, so the active and flagged counts stay 0.
    machine.put_u32(0x800604C8u, 3);
    machine.put_u32(0x800604D0u, 0xB0000000u);
    // An address below the mapped window breaks the chain at its first link, so both alhead and
    // handler are printed as zero.
    machine.put_u32(0x80036F54u, 0x00001000u);
    zarn_host::reset_rsp_routing(true);
    testing::internal::CaptureStderr();
    zarn_host::route_rsp_task(&audio);
    for (int i = 0; i < 256; i++) {
        zarn_host::report_audio_task(machine.rdram());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, Not(HasSubstr("[rsp][acmd] list")));
    // With no readable list nothing is tallied, yet the periodic line still appears, with an empty
    // histogram before the bar.
    EXPECT_THAT(log, HasSubstr("[rsp][acmd-histo] | "));
    EXPECT_THAT(log, HasSubstr("voices=3 act=0 flag=0 alhead=00000000 handler=00000000\n"));
}

// ---- Render-context factory wrapper ----

std::vector<std::string> factory_calls;
// Selects how fake_factory ends: 0 returns a stub context, 1 throws a std::runtime_error, 2 throws
// an int.
int factory_mode = 0;

// Records its arguments before looking at the mode, so calls that go on to throw are recorded too.
// The guest memory argument is ignored.
std::unique_ptr<vetrin::renderer::RendererContext> fake_factory(std::uint8_t*, vetrin::NativeWindow window,
                                                                std::uint32_t third, bool developer_mode) {
    factory_calls.push_back("window=" + std::to_string(window.thread_id) + " third=" + std::to_string(third) +
                            " dev=" + std::to_string(developer_mode));
    if (factory_mode == 1) {
        throw std::runtime_error("no device");
    }
    if (factory_mode == 2) {
        // An int does not derive from std::exception, so the wrapper can only catch it with a
        // handler for unknown types.
        throw 42;
    }
    return std::make_unique<zarn::test::StubRenderContext>();
}

class RenderContextWrapper : public testing::Test {
protected:
    void SetUp() override {
        factory_calls.clear();
        factory_mode = 0;
        zarn_host::FrontendHooks hooks{};
        hooks.create_render_context = &fake_factory;
        zarn_host::set_frontend_hooks(hooks);
    }
    void TearDown() override {
        zarn_host::set_frontend_hooks({});
        // The remembered base points into a GuestMachine local to the test body, which is already
        // destroyed when TearDown runs, so the pointer must not be kept.
        zarn_host::set_guest_memory_base(nullptr);
    }
};

TEST_F(RenderContextWrapper, RemembersGuestMemoryAndPassesTheDeveloperFlag) {
    zarn::test::GuestMachine machine;
    auto* create = zarn_host::make_host_callbacks().renderer.create_render_context;
    testing::internal::CaptureStderr();
    std::unique_ptr<vetrin::renderer::RendererContext> context =
        create(machine.rdram(), vetrin::NativeWindow{nullptr, 9}, true);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(zarn_host::guest_memory_base(), machine.rdram());
    // The caller passes only three arguments; the zero seen as the factory's third parameter is
    // supplied by the wrapper. Comparing the whole vector also proves that the factory ran exactly
    // once.
    EXPECT_EQ(factory_calls, std::vector<std::string>{"window=9 third=0 dev=1"});
    EXPECT_THAT(log, HasSubstr("[qzv] create_render_context (Lanth)...\n"));
    EXPECT_THAT(log, HasSubstr("[qzv] create_render_context done (ctx="));
}

// Logging must not change what is thrown: the caller still sees a std::runtime_error or an int, as
// the factory raised it.
TEST_F(RenderContextWrapper, ExceptionsAreLoggedAndThrownOn) {
    zarn::test::GuestMachine machine;
    factory_mode = 1;
    testing::internal::CaptureStderr();
    EXPECT_THROW(zarn_host::create_render_context(machine.rdram(), {}, false), std::runtime_error);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("[qzv] render context EXCEPTION: no device\n"));

    factory_mode = 2;
    testing::internal::CaptureStderr();
    EXPECT_THROW(zarn_host::create_render_context(machine.rdram(), {}, false), int);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("[qzv] render context UNKNOWN exception\n"));

    // Without a factory hook the wrapper raises its own std::runtime_error, which is logged in the
    // same way. This case comes last because it removes the fake factory installed by SetUp.
    zarn_host::set_frontend_hooks({});
    testing::internal::CaptureStderr();
    EXPECT_THROW(zarn_host::create_render_context(machine.rdram(), {}, false), std::runtime_error);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("EXCEPTION: no renderer is linked"));
}

// ---- The other fixed slots ----

std::vector<std::string> boxes;
void fake_box(const char* text) {
    boxes.emplace_back(text);
}
// Does nothing because only its address is compared with the table's slot.
void fake_rumble_tick() {}

TEST(HostTables, SlotsPointAtTheHostsFunctionsAndTheHooks) {
    zarn_host::FrontendHooks hooks{};
    hooks.message_box = &fake_box;
    hooks.apply_rumble = &fake_rumble_tick;
    // The hooks must be set before the tables are built, since the vi_callback slot is expected to
    // hold the hook's own pointer.
    zarn_host::set_frontend_hooks(hooks);
    const zarn_host::HostCallbacks tables = zarn_host::make_host_callbacks();
    EXPECT_EQ(tables.rsp.select_microcode, &zarn_host::route_rsp_task);
    EXPECT_EQ(tables.renderer.get_graphics_api_name, nullptr);
    EXPECT_EQ(tables.gfx.create_gfx, &zarn_host::init_sdl_video);
    EXPECT_EQ(tables.gfx.create_window, &zarn_host::create_window);
    EXPECT_EQ(tables.gfx.update_gfx, &zarn_host::update_frame);
    EXPECT_EQ(tables.events.vi_callback, &fake_rumble_tick);
    EXPECT_EQ(tables.events.gfx_init_callback, nullptr);
    EXPECT_NE(tables.audio.queue_samples, nullptr);

    // All four ports report device 1, but only controller 0 has a pak.
    for (int controller = 0; controller < 4; controller++) {
        const auto [device, pak] = tables.input.get_connected_device_info(controller);
        EXPECT_EQ(device, 1u);
        EXPECT_EQ(pak, controller == 0 ? 1u : 0u) << controller;
    }
    EXPECT_EQ(tables.threads.get_game_thread_name(0x80040000u), "game");

    boxes.clear();
    tables.error.message_box("shown");
    // The message box slot looks up the hook when it is called, not when the table is built.
    // Clearing the hooks therefore silences the same table, and only "shown" is recorded.
    zarn_host::set_frontend_hooks({});
    tables.error.message_box("no UI: not shown");
    EXPECT_EQ(boxes, std::vector<std::string>{"shown"});
}

TEST(HostVideo, SdlThatCannotStartEndsTheProgram) {
    // The threadsafe style runs the test binary again for the child instead of continuing from a
    // bare fork, which matters when other threads may exist. The environment change below happens
    // in that child and does not reach later tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            zarn_host::init_sdl_video();
        },
        testing::ExitedWithCode(1),
        "Failed to initialize SDL2: .+\nExiting with exit status '1'\\. Function exit_error, at file "
        "src/main/main:182");
}

// ---- Virtual pads ----

TEST(VirtualPads, CountIsClampedToFour) {
    // Numbers are clamped to the range 0 to 4, so "9" gives 4 and "-2" gives 0. Null, empty and
    // non-numeric text all count as no pads.
    const struct {
        const char* text;
        int count;
    } cases[] = {{"9", 4}, {"4", 4}, {"2", 2}, {"0", 0}, {"-2", 0}, {nullptr, 0}, {"two", 0}, {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(zarn_host::virtual_pad_count(c.text), c.count) << (c.text ? c.text : "(unset)");
    }
}

TEST(VirtualPads, EachPadHoldsItsOwnButtonAQuarterOfTheTime) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    testing::internal::CaptureStderr();
    EXPECT_EQ(zarn_host::attach_virtual_pads(2), 2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("[qzv] virtual pad 1 attached (dev=0 joy="));
    EXPECT_THAT(log, HasSubstr("[qzv] virtual pad 2 attached (dev=1 joy="));
    // Indices start at 0 although the log numbers pads from 1, so with two pads attached index 2
    // is the first one without a pad.
    EXPECT_EQ(zarn_host::virtual_pad(2), nullptr);

    // The expected values fit a cycle of 2000 with each button held for 500, the second pad
    // running 250 ahead. Pad 1 is down from 0 up to 500; pad 2 is down from 1750 up to 250 of the
    // next cycle, so 249 is held and 250 is not. At 2000 the cycle starts again with both down.
    const struct {
        std::uint64_t t;
        bool pad1;
        bool pad2;
    } cases[] = {{0, true, true},     {249, true, true},   {250, true, false},  {300, true, false}, {500, false, false},
                 {1750, false, true}, {1800, false, true}, {1999, false, true}, {2000, true, true}};
    for (const auto& c : cases) {
        zarn_host::serve_virtual_pads(c.t);
        // SDL passes on a virtual joystick's new button state during an update, so without this
        // call the reads below would see the state of the previous case.
        SDL_JoystickUpdate();
        EXPECT_EQ(SDL_JoystickGetButton(zarn_host::virtual_pad(0), 0) != 0, c.pad1) << c.t;
        EXPECT_EQ(SDL_JoystickGetButton(zarn_host::virtual_pad(1), 1) != 0, c.pad2) << c.t;
        // A pad holds only its own button.
        EXPECT_EQ(SDL_JoystickGetButton(zarn_host::virtual_pad(0), 1), 0) << c.t;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

} // namespace
