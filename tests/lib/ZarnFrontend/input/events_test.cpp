/*
 * Drives the input layer with SDL events and checks where they end up: in player slots and
 * profiles, in a binding scan, in a player assignment, in the file installer or in the UI. Events
 * enter either directly through handle() or through the SDL queue, which poll_input() drains; the
 * difference matters for rules that span a whole poll. ui_record() stands on the UI side and
 * collects the forwarded events, fullscreen toggles, prompts and drops, and its capturing flag
 * says whether the UI takes the input. Tests that quit run in a child process and report through
 * its status.
 */
#include "zarninput/player_slots_testing.hpp"
#include "zarninput/events.hpp"

#include "input_fixture.hpp"
#include "scratch_files.hpp"

#include "zarn/core/runtime.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace zarninput;
using test::ui_record;
using test::VirtualPad;
using testing::HasSubstr;
using testing::Not;

class Events : public test::InputTest {
protected:
    // Reduces the events the UI received to their types, in order of arrival, so that a test can
    // compare a whole sequence at once.
    std::vector<Uint32> queued_types() const {
        std::vector<Uint32> types;
        for (const SDL_Event& event : ui_record().queued) {
            types.push_back(event.type);
        }
        return types;
    }
    // Takes the event by value so that a temporary from test::key_down() can be passed. It goes
    // straight to handle_event(), without the SDL queue or the work poll_input() does around it.
    int handle(SDL_Event event) { return handle_event(event); }
};

TEST_F(Events, PluggingAPadPrintsItsLinesAndMakesItPlayerOne) {
    std::unique_ptr<VirtualPad> pad;
    const std::string out = test::captured_stdout([&] {
        // The pad is created inside the capture but owned outside it, so it stays plugged in for
        // the checks that follow.
        pad = std::make_unique<VirtualPad>();
        pump();
    });
    const std::string expected = "Controller added: " + std::to_string(pad->device_index()) +
                                 "\n  Instance ID: " + std::to_string(pad->instance_id()) +
                                 "\n  Path: \nAuto-assigned controller to player 1\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(get_player_slot(0, false).controller, pad->handle());
    EXPECT_EQ(get_assigned_player_count(), 1u);

    const std::string removed = test::captured_stdout([&] {
        pad->detach();
        pump();
    });
    // The instance ID is read after detach(), so the pad object has to keep it once the device is
    // gone.
    EXPECT_EQ(removed, "Controller removed: " + std::to_string(pad->instance_id()) + "\n");
    EXPECT_EQ(get_player_slot_state(0, false), InputDevice::None);
    // Unplugging empties the slot but does not remove the player: the count stays at 1 with no
    // device behind it.
    EXPECT_EQ(get_assigned_player_count(), 1u);
}

TEST_F(Events, AutoAssignmentStaysWithinTheRangeAndReusesTheLowestFreePlayer) {
    // With at most two players, the first two pads fill the slots and the third is added without
    // becoming a player.
    set_player_count_range(1, 2);
    VirtualPad& first = plug();
    plug(0x1111, 0x2222);
    std::unique_ptr<VirtualPad> third;
    const std::string none = test::captured_stdout([&] {
        third = std::make_unique<VirtualPad>(0x3333, 0x4444);
        pump();
    });
    EXPECT_THAT(none, Not(HasSubstr("Auto-assigned")));
    EXPECT_EQ(get_assigned_player_count(), 2u);

    // Frees player 1 while player 2 keeps its pad. The third pad is still waiting, yet the slot
    // goes to the pad plugged in next.
    first.detach();
    pump();
    std::unique_ptr<VirtualPad> fourth;
    const std::string reused = test::captured_stdout([&] {
        fourth = std::make_unique<VirtualPad>(0x5555, 0x6666);
        pump();
    });
    EXPECT_THAT(reused, HasSubstr("Auto-assigned controller to player 1\n"));
    EXPECT_EQ(get_player_slot(0, false).controller, fourth->handle());
    // The assignment also gives the player the profile that belongs to the new pad.
    EXPECT_EQ(get_player_profile(0, InputDevice::Controller), find_controller_profile(fourth->handle()));

    // Already a player: nothing changes, nothing is printed.
    EXPECT_EQ(test::captured_stdout([&] { auto_assign_controller(fourth->handle()); }), "");
    EXPECT_EQ(get_assigned_player_count(), 2u);
}

TEST_F(Events, ANewIdentityGetsItsOwnProfileAndAKnownOneKeepsItsEntry) {
    // New profiles are appended, so the count before plugging is also the index of the profile the
    // pad gets.
    const std::int32_t before = get_profile_count();
    VirtualPad& pad = plug(0x0ACE, 0x0001, "Model");
    const ControllerGuid guid = get_controller_guid(pad.handle());
    ASSERT_EQ(get_profile_count(), before + 1);
    const InputProfile own = get_profile(before);
    EXPECT_EQ(own.key, guid_to_string(guid));
    EXPECT_EQ(own.name, "Controller");
    // A new profile starts out with the mappings of the profile that get_controller_sp_profile()
    // names.
    EXPECT_EQ(own.mappings, get_profile_mappings(get_controller_sp_profile()));
    EXPECT_EQ(find_controller_profile(pad.handle()), before);

    // Points the identity at profile 0 by hand. Plugging in the same model again must keep that
    // choice, neither returning to the pad's own profile nor adding another one.
    assign_controller_profile(guid, 0);
    pad.detach();
    pump();
    VirtualPad& again = plug(0x0ACE, 0x0001, "Model");
    EXPECT_EQ(get_profile_count(), before + 1);
    EXPECT_EQ(find_controller_profile(again.handle()), 0);
}

TEST_F(Events, InSinglePlayerModeNewPadsWaitForTheirProfiles) {
    set_single_player_mode(true);
    const std::int32_t before = get_profile_count();
    std::unique_ptr<VirtualPad> pad;
    const std::string out = test::captured_stdout([&] {
        pad = std::make_unique<VirtualPad>(0x0ACE, 0x0002);
        pump();
    });
    EXPECT_THAT(out, HasSubstr("Controller added: "));
    EXPECT_THAT(out, Not(HasSubstr("Auto-assigned")));
    EXPECT_EQ(get_profile_count(), before);
    // -1 means that the pad has no profile yet.
    EXPECT_EQ(find_controller_profile(pad->handle()), -1);
    EXPECT_EQ(get_assigned_player_count(), 0u);

    set_single_player_mode(true); // entering again changes nothing
    EXPECT_EQ(get_profile_count(), before);
    // Leaving the mode makes up for what was put off: the pad that is still connected gets its
    // profile now.
    set_single_player_mode(false);
    EXPECT_EQ(get_profile_count(), before + 1);
    EXPECT_EQ(find_controller_profile(pad->handle()), before);
}

TEST_F(Events, KeyRepeatsReachTheUiOnlyWhileItTakesTheInput) {
    handle(test::key_down(SDL_SCANCODE_X));
    // The last argument marks a key repeat. It is dropped here, so the list still holds the single
    // first press.
    handle(test::key_down(SDL_SCANCODE_X, 0, true));
    EXPECT_EQ(queued_types(), (std::vector<Uint32>{SDL_KEYDOWN}));
    ui_record().capturing = true;
    // The same repeat now passes, which brings the count to 2.
    handle(test::key_down(SDL_SCANCODE_X, 0, true));
    EXPECT_EQ(queued_types().size(), 2u);
}

TEST_F(Events, FullscreenKeys) {
    // F11 toggles and also reaches the UI; Alt+Return toggles and does not.
    handle(test::key_down(SDL_SCANCODE_F11));
    EXPECT_EQ(ui_record().fullscreen_toggles, 1);
    EXPECT_EQ(queued_types(), (std::vector<Uint32>{SDL_KEYDOWN}));
    // The count of queued events stays at 1: the UI must not also see a Return that was meant for
    // the window.
    handle(test::key_down(SDL_SCANCODE_RETURN, KMOD_LALT));
    EXPECT_EQ(ui_record().fullscreen_toggles, 2);
    EXPECT_EQ(queued_types().size(), 1u);
    // Without Alt, Return is an ordinary key: no toggle, and the UI gets it.
    handle(test::key_down(SDL_SCANCODE_RETURN));
    EXPECT_EQ(ui_record().fullscreen_toggles, 2);
    EXPECT_EQ(queued_types().size(), 2u);

    // Holding F11 toggles once, unless the UI takes the input.
    handle(test::key_down(SDL_SCANCODE_F11, 0, true));
    handle(test::key_down(SDL_SCANCODE_F11, 0, true));
    EXPECT_EQ(ui_record().fullscreen_toggles, 2);
    ui_record().capturing = true;
    handle(test::key_down(SDL_SCANCODE_F11, 0, true));
    handle(test::key_down(SDL_SCANCODE_F11, 0, true));
    // While the UI takes the input, each of the two repeats toggles: 2 + 2 = 4.
    EXPECT_EQ(ui_record().fullscreen_toggles, 4);

    // During a scan too, and the key is captured rather than forwarded.
    ui_record().capturing = false;
    // Earlier presses are still in the record, so the scan is checked against this count and not
    // against an empty list.
    const std::size_t queued = queued_types().size();
    start_scanning_input(0, GameInput::A, 0, InputDevice::Keyboard);
    handle(test::key_down(SDL_SCANCODE_F11));
    EXPECT_EQ(ui_record().fullscreen_toggles, 5);
    EXPECT_EQ(get_binding(0, GameInput::A, 0), (InputField{InputType::Keyboard, SDL_SCANCODE_F11}));
    EXPECT_EQ(queued_types().size(), queued);
}

TEST_F(Events, ButtonReleasesReachTheUiDuringAScanAndAnAssignment) {
    VirtualPad& pad = plug();
    // Drops whatever plugging in the pad sent to the UI, leaving the button events alone in the
    // list.
    ui_record().queued.clear();
    start_scanning_input(0, GameInput::A, 0, InputDevice::Controller);
    // The scan takes this press as the binding. Its release belongs to no scan and goes on to the
    // UI.
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_X));
    handle(test::button_up(pad.instance_id(), SDL_CONTROLLER_BUTTON_X));
    EXPECT_EQ(queued_types(), (std::vector<Uint32>{SDL_CONTROLLERBUTTONUP}));
    // poll_input() leaves this flag cleared at its end, but handle() bypasses it, so the test
    // clears the flag itself before the next step.
    clear_scan_finished();

    start_player_assignment();
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_Y));
    handle(test::button_up(pad.instance_id(), SDL_CONTROLLER_BUTTON_Y));
    // One release from the scan and one from the assignment; neither of the two presses is in the
    // list.
    EXPECT_EQ(queued_types(), (std::vector<Uint32>{SDL_CONTROLLERBUTTONUP, SDL_CONTROLLERBUTTONUP}));
    // The press joined the player, and the minimum is met: presses reach the UI again.
    handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_Y));
    EXPECT_EQ(queued_types().back(), static_cast<Uint32>(SDL_CONTROLLERBUTTONDOWN));
}

// While players join, Escape stops the assignment and is the input layer's
// alone: were it queued too, the UI would take it once the window had closed
// and close what lies under it. With no assignment running it is the UI's.
TEST_F(Events, EscapeWhilePlayersJoinStopsTheAssignmentAndReachesNoUi) {
    VirtualPad& pad = plug();
    struct Case {
        const char* name;
        bool pad_joins;
        bool keyboard_joins;
    };
    // The cases share one fixture, so each start has to forget the players of the round before:
    // the third case expects one pending player, not two.
    for (const Case& c : {Case{"nobody joined", false, false}, Case{"a pad joined", true, false},
                          Case{"the keyboard joined", false, true}}) {
        SCOPED_TRACE(c.name);
        start_player_assignment();
        if (c.pad_joins) {
            handle(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
        }
        if (c.keyboard_joins) {
            handle(test::key_down(SDL_SCANCODE_SPACE));
        }
        // Clears what joining may have sent, so that the list below speaks for Escape alone.
        ui_record().queued.clear();
        handle(test::key_down(SDL_SCANCODE_ESCAPE));
        EXPECT_FALSE(is_assigning_players());
        EXPECT_TRUE(take_escape_stop());
        // Asking consumes the answer: the first call reports the stop and the second no longer
        // does.
        EXPECT_FALSE(take_escape_stop()) << "told once";
        EXPECT_TRUE(queued_types().empty());
        // Stopping keeps those who had joined: 0, 1 and 1 pending players for the three cases.
        EXPECT_EQ(get_pending_player_count(), (c.pad_joins ? 1u : 0u) + (c.keyboard_joins ? 1u : 0u));
    }
    ui_record().queued.clear();
    handle(test::key_down(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(queued_types(), (std::vector<Uint32>{SDL_KEYDOWN}));
    EXPECT_FALSE(take_escape_stop());
    // A new assignment forgets an earlier stop nobody asked about.
    start_player_assignment();
    // This stop is deliberately left unasked, so that only the next start can clear it.
    handle(test::key_down(SDL_SCANCODE_ESCAPE));
    start_player_assignment();
    EXPECT_FALSE(take_escape_stop());
}

TEST_F(Events, AfterAScanEndsTheRestOfThePollDoesNotReachTheUi) {
    start_scanning_input(0, GameInput::B, 1, InputDevice::Keyboard);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The order matters: the key ends the scan, and the mouse motion behind it in the same poll is
    // the event that must be held back.
    for (SDL_Event event : {test::key_down(SDL_SCANCODE_K), motion}) {
        SDL_PushEvent(&event);
    }
    poll_input();
    EXPECT_EQ(get_binding(0, GameInput::B, 1), (InputField{InputType::Keyboard, SDL_SCANCODE_K}));
    EXPECT_TRUE(queued_types().empty());
    // The poll that ended the scan has cleared the flag again, which is why the motion pushed next
    // gets through.
    EXPECT_FALSE(scan_finished());
    SDL_PushEvent(&motion);
    poll_input();
    EXPECT_EQ(queued_types(), (std::vector<Uint32>{SDL_MOUSEMOTION}));
}

TEST_F(Events, SensorUpdatesAndDeviceEventsStayInTheInputLayer) {
    SDL_Event sensor{};
    sensor.type = SDL_CONTROLLERSENSORUPDATE;
    handle(sensor);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    handle(wheel);
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    handle(window);
    // The sensor update was sent first and is missing from the list; the other two pass unchanged.
    EXPECT_EQ(queued_types(), (std::vector<Uint32>{SDL_MOUSEWHEEL, SDL_WINDOWEVENT}));
}

TEST_F(Events, DroppedFilesGoToTheInstallerAsUtf16) {
    auto drop = [&](Uint32 type, const char* file) {
        SDL_Event event{};
        event.type = type;
        // SDL expects the receiver of a drop event to release the name with SDL_free(), so it is
        // allocated with SDL_strdup() and not passed as a literal.
        event.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
        SDL_PushEvent(&event);
    };
    drop(SDL_DROPBEGIN, nullptr);
    drop(SDL_DROPFILE, "/mods/caf\xC3\xA9.nzm");
    drop(SDL_DROPFILE, "/packs/\xF0\x9F\x98\x80.ltz");
    drop(SDL_DROPCOMPLETE, nullptr);
    poll_input();
    // Both files arrive as one drop, not as one call per file.
    ASSERT_EQ(ui_record().drops.size(), 1u);
    // U+1F600 does not fit in one UTF-16 unit and becomes the surrogate pair D83D DE00.
    EXPECT_EQ(ui_record().drops[0], (std::vector<std::u16string>{u"/mods/caf\u00E9.nzm", u"/packs/\U0001F600.ltz"}));
    EXPECT_TRUE(queued_types().empty());
    // The list stays until the next drop begins.
    EXPECT_EQ(get_dropped_files().size(), 2u);
    drop(SDL_DROPBEGIN, nullptr);
    poll_input();
    EXPECT_TRUE(get_dropped_files().empty());
}

TEST(Utf8ToUtf16, ValidAndMalformedText) {
    // A malformed sequence yields one U+FFFD, not one per byte: the two bytes C0 AF and the three
    // bytes ED A0 80 both give a single one. A byte that cannot continue the sequence is not
    // swallowed, so C3 followed by z keeps the z.
    const std::pair<const char*, std::u16string> cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a\xFFz", u"a\uFFFDz"},
        {"\xC3", u"\uFFFD"},             // cut short
        {"\xC0\xAF", u"\uFFFD"},         // overlong
        {"\xC3z", u"\uFFFDz"},           // no continuation
        {"\xED\xA0\x80", u"\uFFFD"},     // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // past U+10FFFF
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(utf8_to_utf16(text), expected) << text;
    }
    // A null pointer counts as empty text.
    EXPECT_EQ(utf8_to_utf16(nullptr), u"");
}

// A quit request changes the runtime for good: each case runs in a child process.
TEST_F(Events, QuitBeforeAGameStartsEndsTheProgramAndTheEventHandling) {
    // The outcome has to leave the child as its status, since a failed expectation there would not
    // reach the parent's test result.
    const int status = zarn::test::run_in_child([this] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_Event key = test::key_down(SDL_SCANCODE_X);
        SDL_PushEvent(&quit);
        // Queued behind the quit in the same poll, this key shows that handling stops at once.
        SDL_PushEvent(&key);
        poll_input();
        const bool ended = zarn::exit_requested() && ui_record().queued.empty() && ui_record().quit_prompts == 0;
        // A later poll must not forward the key either: the stop lasts beyond the poll that saw
        // the quit.
        SDL_PushEvent(&key);
        poll_input();
        return ended && ui_record().queued.empty() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(Events, QuitWhileAGameRunsOnlyAsks) {
    const int status = zarn::test::run_in_child([this] {
        // With a game started, the same event leads to a prompt and no longer ends the program.
        // The statuses 1 to 4 tell which check failed.
        zarn::start_game("game", "mode");
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        if (handle(quit) != 0 || zarn::exit_requested()) {
            return 1;
        }
        if (ui_record().quit_prompts != 1 || ui_record().mouse_input_modes != 1) {
            return 2;
        }
        // The mouse mode first, so that the prompt keeps its first answer in focus.
        if (ui_record().mouse_and_prompt != "mouse prompt ") {
            return 4;
        }
        // The mod menu is refreshed on the first poll after the start, and only then.
        poll_input();
        // The second poll shows that the refresh is not repeated: the count has to stay at 1.
        poll_input();
        return ui_record().mod_menu_refreshes == 1 ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
