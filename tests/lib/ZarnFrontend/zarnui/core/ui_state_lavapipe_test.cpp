// The UI inside the renderer, for real: an SDL window under the virtual X
// server, a lavapipe device under the validation layer and offscreen frames.
// The init hook builds the UI state, frames run the update hook (on another
// thread where it matters), the shutdown hook tears it down. SDL events are
// queued as the input layer queues them, and the key repeat reads a clock the
// test moves.

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/element.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"
#include "zarnui/ui_update_testing.hpp"

#include "zarninput/profiles.hpp"

#include "vetrin/callbacks.hpp"
#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"

#include "kestra/render_types.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Debugger.h"

#include "ui_frame.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the configuration menus answer here.
struct MenuStandIns {
    zarnui::ContextId config_context = zarnui::ContextId::null();
    // Shown by an opening, as the configuration window shows its own.
    zarnui::ContextId shown_on_open = zarnui::ContextId::null();
    int opens = 0;
    bool debug_mode = false;
    bool game_started = false;
    std::uint64_t now = 0;
    std::vector<std::string> boxes;
};
MenuStandIns menus;

} // namespace

namespace zarnui::config {
ContextId get_config_modal_context() {
    return menus.config_context;
}
void open_config_modal() {
    menus.opens++;
    if (menus.shown_on_open != ContextId::null()) {
        show_context(menus.shown_on_open);
    }
}
bool get_debug_mode() {
    return menus.debug_mode;
}
} // namespace zarnui::config

namespace {

using zarnui::ContextId;
using zarnui::Element;
using zarnui::Unit;

constexpr std::uint64_t ms = zarnui::ui_ticks_per_ms;

bool game_started() {
    return menus.game_started;
}
std::uint64_t test_clock() {
    return menus.now;
}
void record_box(const char* text) {
    menus.boxes.emplace_back(text);
    std::fprintf(stderr, "[box] %s\n", text);
}

class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("zarnui test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        zarnui::set_sdl_window(window);
        zarnui::programconfig::set_program_name("Zarn UI test");
        zarnui::set_message_box_sink(record_box);
        zarnui::set_ui_clock(test_clock);
        vetrin::set_runtime_hooks(vetrin::RuntimeHooks{game_started, nullptr, nullptr});
        interface_ = kestra::test::createValidatedInterface();
        ASSERT_NE(interface_, nullptr);
        device_ = interface_->createDevice("");
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override {
        // The driver and the layer stay mapped once the interface has gone, so
        // that the leak check at exit still names the library of what they
        // keep for the process; the device ends here, and with it the driver's
        // threads, which the leak check would otherwise have to stop.
        for (const char* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) {
            dlopen(library, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        device_.reset();
        interface_.reset();
        zarnui::set_sdl_window(nullptr);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    static SDL_Window* window;
    static std::unique_ptr<kestra::RenderInterface> interface_;
    static std::unique_ptr<kestra::RenderDevice> device_;
};
SDL_Window* UiEnvironment::window = nullptr;
std::unique_ptr<kestra::RenderInterface> UiEnvironment::interface_;
std::unique_ptr<kestra::RenderDevice> UiEnvironment::device_;

// Records the key identifiers that reach a document.
class KeyRecorder : public Rml::EventListener {
public:
    void ProcessEvent(Rml::Event& event) override { keys.push_back(event.GetParameter<int>("key_identifier", -1)); }
    std::vector<int> keys;
};

SDL_Event axis_event(int axis, int value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<std::uint8_t>(axis);
    event.caxis.value = static_cast<std::int16_t>(value);
    return event;
}

SDL_Event button_event(bool down, int button) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.button = static_cast<std::uint8_t>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event key_event(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.state = SDL_PRESSED;
    return event;
}

SDL_Event motion_event(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

class UiStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        menus = MenuStandIns{};
        zarnui::reset_ui_frame_state();
        zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
        zarnui::init_hook(UiEnvironment::interface_.get(), UiEnvironment::device_.get());
        ASSERT_NE(zarnui::get_ui_state(), nullptr);
    }
    void TearDown() override {
        if (zarnui::get_ui_state() != nullptr) {
            zarnui::shutdown_hook();
        }
    }

    // A new context with one focusable element, its autofocus; left closed.
    ContextId make_context(Element** made = nullptr, const char* text = "") {
        const ContextId id = zarnui::create_context();
        id.open();
        Element* element = id.create_element<Element>(id.get_root_element(), 0, "div", true);
        element->set_width(40, Unit::Px);
        element->set_height(20, Unit::Px);
        element->enable_focus();
        if (text[0] != 0) {
            element->set_text(text);
        }
        id.set_autofocus_element(element);
        id.close();
        if (made != nullptr) {
            *made = element;
        }
        return id;
    }

    void frame(int width = 160, int height = 120) {
        ui_test::Frame target(*UiEnvironment::device_, width, height);
        target.begin();
        zarnui::update_hook(target.list.get(), target.framebuffer.get());
        target.finish();
    }

    // A new context with a 40 px label reading "Zarn" at its top left; left closed.
    ContextId make_label(Element** made) {
        const ContextId id = zarnui::create_context();
        id.open();
        Element* label = id.create_element<Element>(id.get_root_element(), 0, "div", true);
        label->set_font_size(40, Unit::Px);
        label->set_color(zarnui::ThemeColor::Primary);
        label->set_text("Zarn");
        id.close();
        *made = label;
        return id;
    }

    Rml::Element* focused() { return zarnui::get_ui_state()->main_context->GetFocusElement(); }
    zarnui::UIState& state() { return *zarnui::get_ui_state(); }
};

TEST_F(UiStateTest, ShownLabelIsDrawnByFramesOnAnotherThread) {
    Element* label = nullptr;
    const ContextId id = make_label(&label);

    // With a game running the launcher stays hidden.
    menus.game_started = true;
    ui_test::Frame target(*UiEnvironment::device_, 200, 80);
    std::vector<int> lit;
    auto run_frame = [&] {
        std::thread present([&] {
            target.begin();
            zarnui::update_hook(target.list.get(), target.framebuffer.get());
            target.finish();
        });
        present.join();
        int count = 0;
        for (int y = 0; y < target.height; y++) {
            for (int x = 0; x < target.width; x++) {
                count += target.at(x, y).a != 0 ? 1 : 0;
            }
        }
        lit.push_back(count);
    };
    run_frame(); // nothing shown: nothing drawn
    zarnui::show_context(id);
    EXPECT_TRUE(zarnui::is_context_shown(id));
    run_frame();
    run_frame();
    EXPECT_EQ(lit[0], 0);
    EXPECT_GT(lit[1], 100);
    EXPECT_EQ(lit[2], lit[1]);
    // The text's pixels sit in its line, at the top left.
    EXPECT_EQ(target.at(190, 75).a, 0);

    zarnui::shutdown_hook();
    EXPECT_EQ(zarnui::get_ui_state(), nullptr);
    EXPECT_FALSE(zarnui::is_context_shown(id));
    EXPECT_FALSE(zarnui::is_context_capturing_input());
}

// Before a frame for the UI alone the present thread asks the UI to prepare
// its frame: the window is drawn again only when what the UI draws changed,
// or input came, and then only where its pixels differ. The frame drawn is
// the one prepared, inside that rectangle.
TEST_F(UiStateTest, APreparedFrameSaysWhetherAndWhereTheWindowMustBeDrawnAgain) {
    Element* label = nullptr;
    const ContextId id = make_label(&label);
    menus.game_started = true;
    zarnui::show_context(id);

    ui_test::Frame target(*UiEnvironment::device_, 200, 80);
    // The lit pixels' columns.
    struct Lit {
        int count = 0;
        int right = -1;
    };
    const auto lit = [&] {
        Lit found;
        for (int y = 0; y < target.height; y++) {
            for (int x = 0; x < target.width; x++) {
                if (target.at(x, y).a != 0) {
                    found.count++;
                    found.right = std::max(found.right, x);
                }
            }
        }
        return found;
    };
    const auto draw = [&] {
        target.begin();
        zarnui::update_hook(target.list.get(), target.framebuffer.get());
        target.finish();
        return lit();
    };
    const auto empty = [](const kestra::RenderRect& r) { return r.right <= r.left || r.bottom <= r.top; };

    kestra::RenderRect damage;
    ASSERT_TRUE(zarnui::prepare_hook(200, 80, &damage)) << "nothing drawn yet";
    EXPECT_EQ(damage.left, 0);
    EXPECT_EQ(damage.right, 200);
    EXPECT_EQ(damage.bottom, 80);
    const Lit first = draw();
    ASSERT_GT(first.count, 100);

    EXPECT_FALSE(zarnui::prepare_hook(200, 80, &damage)) << "nothing changed";
    EXPECT_TRUE(empty(damage));
    EXPECT_FALSE(zarnui::prepare_hook(200, 80, &damage)) << "asked again";

    id.open();
    label->set_text("Zarn Zarn");
    id.close();
    ASSERT_TRUE(zarnui::prepare_hook(200, 80, &damage)) << "new text";
    ASSERT_FALSE(empty(damage));
    // The text stands at the top left and grows to the right.
    EXPECT_LE(damage.left, 1);
    EXPECT_LE(damage.top, 1);
    EXPECT_LT(damage.bottom, 80);
    // Drawn only inside the damage: the frame cleared before it shows the new
    // text there and nothing elsewhere.
    const Lit longer = draw();
    EXPECT_GT(longer.right, first.right);
    EXPECT_LT(longer.right, damage.right);

    EXPECT_FALSE(zarnui::prepare_hook(200, 80, &damage));
    zarnui::queue_event(motion_event(3, 3));
    EXPECT_TRUE(zarnui::prepare_hook(200, 80, &damage)) << "input came";
    EXPECT_TRUE(empty(damage)) << "but nothing looks different";
    draw();

    zarnui::hide_context(id);
    ASSERT_TRUE(zarnui::prepare_hook(200, 80, &damage)) << "the context hidden";
    EXPECT_FALSE(empty(damage));
    EXPECT_EQ(draw().count, 0);
    EXPECT_FALSE(zarnui::prepare_hook(200, 80, &damage)) << "still hidden";

    // Another size is another frame, whole.
    zarnui::show_context(id);
    EXPECT_TRUE(zarnui::prepare_hook(160, 80, &damage));
    EXPECT_EQ(damage.right, 160);
}

// The runtime's clock, stepped by the test.
std::int64_t& fake_elapsed_ns() {
    static std::int64_t value = 0;
    return value;
}
std::int64_t fake_clock() {
    return vetrin::get_start_time() + fake_elapsed_ns();
}

// A window whose only change is the focused button's pulse is drawn again as
// often as the pulse's colour changes (16 times a second), not on each of the
// display's 60 refreshes; once the player has left it alone for the pulse's
// time the pulse rests, the focus still drawn, and the window is not drawn
// again until a key wakes the pulse; once nothing is in focus, it is not drawn
// at all.
TEST_F(UiStateTest, AWindowAtRestIsDrawnAsOftenAsThePulseChangesAndNotAtAllWithoutIt) {
    fake_elapsed_ns() = 0;
    vetrin::set_clock(fake_clock);
    const ContextId id = zarnui::create_context();
    id.open();
    auto* button = id.create_element<zarnui::Button>(id.get_root_element(), std::string("Start"),
                                                     zarnui::ButtonStyle::Primary, 48);
    id.set_autofocus_element(button);
    id.close();
    zarnui::show_context(id);
    menus.game_started = true; // the launcher stays hidden
    ui_test::Frame target(*UiEnvironment::device_, 160, 120);
    // The frames of one second of refreshes that the window is drawn in.
    const auto drawn_in_a_second = [&] {
        int drawn = 0;
        for (int refresh = 0; refresh < 60; refresh++) {
            fake_elapsed_ns() += 16'666'667;
            kestra::RenderRect damage;
            if (zarnui::prepare_hook(160, 120, &damage)) {
                drawn++;
                target.begin();
                zarnui::update_hook(target.list.get(), target.framebuffer.get());
                target.finish();
            }
        }
        return drawn;
    };
    drawn_in_a_second(); // the first pictures
    ASSERT_EQ(focused(), button->get_base());
    const int pulsing = drawn_in_a_second();
    EXPECT_GE(pulsing, 15);
    EXPECT_LE(pulsing, 17);
    // Left alone: the pulse comes to rest within its time, and stays there,
    // the focus on the button all along.
    const int seconds_to_rest = static_cast<int>(zarnui::pulse_rest_after_ms / 1000) + 1;
    for (int second = 0; second < seconds_to_rest; second++) {
        drawn_in_a_second();
    }
    EXPECT_EQ(drawn_in_a_second(), 0) << "the pulse did not rest";
    EXPECT_EQ(drawn_in_a_second(), 0);
    ASSERT_EQ(focused(), button->get_base());
    EXPECT_EQ(zarnui::get_pulse_color(zarnui::focus_pulse_period_ms),
              zarnui::get_theme_color(zarnui::ThemeColor::SecondaryL));
    // A key the button does not take wakes it.
    zarnui::queue_event(key_event(SDL_SCANCODE_A));
    EXPECT_GE(drawn_in_a_second(), 15);
    // The mouse takes the focus away: the ring goes, then the window rests.
    zarnui::queue_event(motion_event(0, 0));
    zarnui::queue_event(motion_event(150, 110));
    drawn_in_a_second();
    ASSERT_TRUE(state().mouse_active);
    ASSERT_NE(focused(), button->get_base());
    EXPECT_EQ(drawn_in_a_second(), 0);
    vetrin::set_clock(nullptr);
}

TEST_F(UiStateTest, ShowAndHideKeepOrRestoreFocus) {
    Element* a = nullptr;
    Element* b = nullptr;
    const ContextId context_a = make_context(&a);
    const ContextId context_b = make_context(&b);
    zarnui::show_context(context_a);
    EXPECT_EQ(focused(), a->get_base());
    zarnui::show_context(context_b);
    EXPECT_EQ(focused(), b->get_base());

    // A was not the top-most: B keeps its focus.
    zarnui::hide_context(context_a);
    ASSERT_EQ(state().shown_contexts.size(), 1u);
    EXPECT_EQ(state().shown_contexts.back().id, context_b);
    EXPECT_EQ(focused(), b->get_base());

    // Hiding the top-most gives the one below its last focused element.
    zarnui::show_context(context_a);
    EXPECT_EQ(focused(), a->get_base());
    zarnui::hide_context(context_a);
    EXPECT_EQ(focused(), b->get_base());

    // Twice shown, never shown: reported, and the operation goes on.
    menus.boxes.clear();
    zarnui::show_context(context_b);
    EXPECT_EQ(state().shown_contexts.size(), 2u);
    zarnui::hide_context(context_a);
    EXPECT_EQ(menus.boxes, (std::vector<std::string>{"Attemped to show the same context twice",
                                                     "Attemped to hide a context that isn't shown"}));
    // One hide removes every entry of the context.
    zarnui::hide_context(context_b);
    EXPECT_FALSE(zarnui::is_context_shown(context_b));
    EXPECT_TRUE(state().shown_contexts.empty());

    // With the mouse active a shown context's autofocus element gets no focus.
    state().mouse_active = true;
    zarnui::hide_all_contexts();
    EXPECT_TRUE(state().shown_contexts.empty());
    b->get_base()->Blur();
    zarnui::show_context(context_b);
    EXPECT_NE(focused(), b->get_base());
}

TEST_F(UiStateTest, HidingTheTopFallsBackToAutofocusWhenTheLastFocusCannotTakeIt) {
    Element* a = nullptr;
    Element* a2 = nullptr;
    Element* b = nullptr;
    const ContextId context_a = make_context(&a);
    context_a.open();
    a2 = context_a.create_element<Element>(context_a.get_root_element(), 0, "div", false);
    a2->set_width(40, Unit::Px);
    a2->set_height(20, Unit::Px);
    a2->enable_focus();
    context_a.close();
    const ContextId context_b = make_context(&b);
    zarnui::show_context(context_a);
    a2->focus();
    EXPECT_EQ(focused(), a2->get_base());
    zarnui::show_context(context_b);
    EXPECT_EQ(focused(), b->get_base());
    // a2 can no longer take focus: A's autofocus element gets it.
    context_a.open();
    a2->set_enabled(false);
    a2->set_tab_index_none();
    context_a.close();
    zarnui::hide_context(context_b);
    EXPECT_EQ(focused(), a->get_base());
}

TEST_F(UiStateTest, StickPressesRepeatsAndStops) {
    Element* element = nullptr;
    const ContextId id = make_context(&element);
    zarnui::show_context(id);
    KeyRecorder recorder;
    id.get_rml_document()->AddEventListener("keydown", &recorder, true);

    zarnui::queue_event(axis_event(SDL_CONTROLLER_AXIS_LEFTX, -20000));
    frame();
    EXPECT_EQ(recorder.keys, (std::vector<int>{Rml::Input::KI_LEFT}));
    EXPECT_EQ(Rml::Input::KI_LEFT, 90);
    EXPECT_TRUE(zarnui::get_input_mode());

    const std::pair<std::uint64_t, std::size_t> steps[] = {
        {499 * ms, 1}, {500 * ms, 2}, {549 * ms, 2}, {550 * ms, 3}, {600 * ms, 4},
    };
    for (const auto& [time, count] : steps) {
        menus.now = time;
        frame();
        EXPECT_EQ(recorder.keys.size(), count) << time / ms;
    }
    // At most one repeat per frame, however late the frame is.
    menus.now = 2000 * ms;
    frame();
    EXPECT_EQ(recorder.keys.size(), 5u);

    // Between 0.15 and 0.5 nothing changes; below 0.15 the repeat stops.
    zarnui::queue_event(axis_event(SDL_CONTROLLER_AXIS_LEFTX, -10000));
    zarnui::queue_event(axis_event(SDL_CONTROLLER_AXIS_LEFTX, -20000));
    frame();
    EXPECT_EQ(recorder.keys.size(), 6u);
    zarnui::queue_event(axis_event(SDL_CONTROLLER_AXIS_LEFTX, -4000));
    frame();
    const std::size_t stopped = recorder.keys.size();
    menus.now += 5000 * ms;
    frame();
    EXPECT_EQ(recorder.keys.size(), stopped);

    // A stick press while nothing captures input holds no key.
    id.get_rml_document()->RemoveEventListener("keydown", &recorder, true);
}

TEST_F(UiStateTest, MenuButtonsBecomeVirtualKeys) {
    Element* element = nullptr;
    const ContextId id = make_context(&element);
    zarnui::show_context(id);
    KeyRecorder recorder;
    id.get_rml_document()->AddEventListener("keydown", &recorder, true);

    const std::int32_t profile =
        zarninput::add_profile("ui_test_pad", "UI test pad", zarninput::InputDevice::Controller, true);
    zarninput::set_player_profile(0, profile, zarninput::InputDevice::Controller);
    zarninput::set_binding(profile, zarninput::GameInput::BACK_MENU, 1,
                           {zarninput::InputType::ControllerButton, SDL_CONTROLLER_BUTTON_X});

    zarnui::queue_event(button_event(true, SDL_CONTROLLER_BUTTON_X));
    frame();
    EXPECT_EQ(recorder.keys, (std::vector<int>{121}));
    // Released: nothing repeats.
    zarnui::queue_event(button_event(false, SDL_CONTROLLER_BUTTON_X));
    frame();
    menus.now = 1000 * ms;
    frame();
    EXPECT_EQ(recorder.keys.size(), 1u);

    // An unbound D-pad button is its arrow.
    zarnui::queue_event(button_event(true, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    frame();
    ASSERT_EQ(recorder.keys.size(), 2u);
    EXPECT_EQ(recorder.keys[1], Rml::Input::KI_DOWN);
    zarnui::queue_event(button_event(false, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    frame();
    id.get_rml_document()->RemoveEventListener("keydown", &recorder, true);
    zarninput::clear_bindings(profile, zarninput::GameInput::BACK_MENU);
    zarninput::set_player_profile(0, zarninput::get_controller_sp_profile(), zarninput::InputDevice::Controller);
}

TEST_F(UiStateTest, MouseModeNeedsAFarMotionOrAButton) {
    const ContextId id = make_context();
    zarnui::show_context(id);
    frame();
    EXPECT_FALSE(state().mouse_active);

    // The pointer's first report is where it rests, far from the corner or
    // not: it switches nothing, and motions count from there.
    zarnui::queue_event(motion_event(500, 400));
    frame();
    EXPECT_FALSE(state().mouse_active);
    EXPECT_FALSE(zarnui::get_cursor_visible());
    EXPECT_EQ(state().last_mouse_x, 500);
    zarnui::queue_event(motion_event(0, 0));
    frame();
    EXPECT_TRUE(state().mouse_active) << "640 px away";
    zarnui::queue_event(key_event(SDL_SCANCODE_A));
    frame();
    ASSERT_FALSE(state().mouse_active);

    zarnui::queue_event(motion_event(60, 70)); // under 100 px from (0, 0)
    frame();
    EXPECT_FALSE(state().mouse_active);
    EXPECT_FALSE(zarnui::get_cursor_visible());

    zarnui::queue_event(motion_event(80, 80));
    frame();
    EXPECT_TRUE(state().mouse_active);
    EXPECT_TRUE(zarnui::get_cursor_visible());
    EXPECT_EQ(state().last_mouse_x, 80);

    // A key is navigation; then the last input came from a controller, and no
    // motion switches back.
    zarnui::queue_event(key_event(SDL_SCANCODE_DOWN));
    frame();
    EXPECT_FALSE(state().mouse_active);
    zarnui::queue_event(button_event(true, SDL_CONTROLLER_BUTTON_A));
    frame();
    EXPECT_TRUE(zarnui::get_input_mode());
    zarnui::queue_event(motion_event(400, 400));
    frame();
    EXPECT_FALSE(state().mouse_active);
    EXPECT_FALSE(zarnui::get_cursor_visible());

    // A button press always does.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 400;
    press.button.y = 400;
    zarnui::queue_event(press);
    frame();
    EXPECT_TRUE(state().mouse_active);
    EXPECT_FALSE(zarnui::get_input_mode());
}

TEST_F(UiStateTest, EscapeOpensTheConfigMenuDuringAGame) {
    const ContextId id = make_context();
    zarnui::show_context(id);
    state().mouse_active = true;

    zarnui::queue_event(key_event(SDL_SCANCODE_ESCAPE));
    frame();
    EXPECT_EQ(menus.opens, 0);

    menus.game_started = true;
    testing::internal::CaptureStderr();
    zarnui::queue_event(key_event(SDL_SCANCODE_ESCAPE));
    frame();
    zarnui::queue_event(key_event(SDL_SCANCODE_ESCAPE));
    frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(menus.opens, 2);
    const std::string line = "[qzv][ui] config menu opened (esc/menu button)\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
    // Escape is no navigation input.
    EXPECT_TRUE(state().mouse_active);

    // Not while the menu is shown.
    menus.config_context = make_context();
    zarnui::show_context(menus.config_context);
    zarnui::queue_event(key_event(SDL_SCANCODE_ESCAPE));
    frame();
    EXPECT_EQ(menus.opens, 2);
}

// The input that switches to the mouse takes away the focus the keyboard
// left, not the first focus of a window the same frame's input opened.
TEST_F(UiStateTest, AWindowOpenedAsTheMouseTakesOverKeepsItsFirstFocus) {
    Element* under = nullptr;
    const ContextId below = make_context(&under);
    zarnui::show_context(below);
    zarnui::queue_event(motion_event(0, 0)); // where the pointer rests
    frame();
    ASSERT_FALSE(state().mouse_active);
    ASSERT_EQ(focused(), under->get_base());
    menus.game_started = true;
    Element* first = nullptr;
    menus.shown_on_open = make_context(&first);
    zarnui::queue_event(motion_event(300, 300));
    zarnui::queue_event(key_event(SDL_SCANCODE_ESCAPE));
    frame();
    ASSERT_EQ(menus.opens, 1);
    EXPECT_TRUE(state().mouse_active);
    EXPECT_EQ(focused(), first->get_base());
}

// The pointer entering the window (a window over it gone from under it) starts
// its motion where it enters: no switch to the mouse without a hand on it.
TEST_F(UiStateTest, ThePointerEnteringTheWindowIsNoMotion) {
    Element* element = nullptr;
    const ContextId id = make_context(&element);
    zarnui::show_context(id);
    zarnui::queue_event(motion_event(0, 0));
    frame();
    ASSERT_FALSE(state().mouse_active);
    ASSERT_EQ(focused(), element->get_base());
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_Event enter = leave;
    enter.window.event = SDL_WINDOWEVENT_ENTER;
    zarnui::queue_event(leave);
    zarnui::queue_event(enter);
    zarnui::queue_event(motion_event(400, 300));
    frame();
    EXPECT_FALSE(state().mouse_active);
    EXPECT_EQ(focused(), element->get_base());
    // The hand moving it from there does switch.
    zarnui::queue_event(motion_event(100, 50));
    frame();
    EXPECT_TRUE(state().mouse_active);
}

// One current item at a time: while keys drive the UI the pointer resting on
// a button does not light it (the focus is what Return acts on); once the hand
// moves the mouse the button under it lights and the focus goes; a key puts
// the look out again and the focus on the button the pointer showed.
TEST_F(UiStateTest, ThePointersLookWaitsForTheMouseToDriveTheUi) {
    const ContextId id = zarnui::create_context();
    id.open();
    zarnui::Button* first =
        id.create_element<zarnui::Button>(id.get_root_element(), "First", zarnui::ButtonStyle::Primary, 40);
    zarnui::Button* second =
        id.create_element<zarnui::Button>(id.get_root_element(), "Second", zarnui::ButtonStyle::Primary, 40);
    second->set_margin_top(160, Unit::Px);
    id.set_autofocus_element(first);
    id.close();
    zarnui::show_context(id);
    frame(640, 480);
    ASSERT_EQ(focused(), first->get_base());
    const auto middle_of = [](const zarnui::Button* button) {
        const Rml::Vector2f at = button->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
        const Rml::Vector2f size = button->get_base()->GetBox().GetSize(Rml::BoxArea::Border);
        return std::pair{static_cast<int>(at.x + size.x / 2), static_cast<int>(at.y + size.y / 2)};
    };
    const auto [x, y] = middle_of(second);
    ASSERT_GT(y, 100) << "the second button lies more than the wake distance below the corner";

    // Where the pointer rests as the window opens.
    zarnui::queue_event(motion_event(x, y));
    frame(640, 480);
    EXPECT_FALSE(state().mouse_active);
    EXPECT_FALSE(second->is_style_enabled("hover")) << "two items look current";
    EXPECT_EQ(focused(), first->get_base());
    // A key that finds no focus does not start from what the pointer did not show.
    first->get_base()->Blur();
    zarnui::queue_event(key_event(SDL_SCANCODE_A));
    frame(640, 480);
    EXPECT_EQ(focused(), first->get_base());

    // The hand moves it off and back: the mouse drives the UI now.
    zarnui::queue_event(motion_event(0, 0));
    zarnui::queue_event(motion_event(x, y));
    frame(640, 480);
    ASSERT_TRUE(state().mouse_active);
    EXPECT_TRUE(second->is_style_enabled("hover"));
    EXPECT_FALSE(first->is_style_enabled("focus"));

    // A key: the look goes out, and the focus is where the pointer was.
    zarnui::queue_event(key_event(SDL_SCANCODE_DOWN));
    frame(640, 480);
    EXPECT_FALSE(state().mouse_active);
    EXPECT_FALSE(second->is_style_enabled("hover"));
    EXPECT_EQ(focused(), second->get_base());
    EXPECT_FALSE(first->is_style_enabled("hover"));

    // The pointer leaving while keys drive the UI is told all the same.
    zarnui::queue_event(motion_event(0, 0));
    frame(640, 480);
    ASSERT_TRUE(state().mouse_active);
    zarnui::queue_event(motion_event(x, y));
    frame(640, 480);
    EXPECT_TRUE(second->is_style_enabled("hover"));
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    zarnui::queue_event(leave);
    frame(640, 480);
    EXPECT_FALSE(second->is_style_enabled("hover"));
}

TEST_F(UiStateTest, F8TogglesTheDebuggerOnlyInDebugMode) {
    const ContextId id = make_context();
    zarnui::show_context(id);
    state().mouse_active = true;
    zarnui::queue_event(key_event(SDL_SCANCODE_F8));
    frame();
    EXPECT_FALSE(Rml::Debugger::IsVisible());
    // Always keyboard navigation.
    EXPECT_FALSE(state().mouse_active);

    menus.debug_mode = true;
    zarnui::queue_event(key_event(SDL_SCANCODE_F8));
    frame();
    EXPECT_TRUE(Rml::Debugger::IsVisible());
    zarnui::queue_event(key_event(SDL_SCANCODE_F8));
    frame();
    EXPECT_FALSE(Rml::Debugger::IsVisible());
}

TEST_F(UiStateTest, FrameSizeReachesTheMainContextOnce) {
    menus.game_started = true; // the launcher stays hidden
    const ContextId id = make_context();
    Rml::Context& main = *state().main_context;
    frame(64, 54);
    // Nothing shown: nothing updated.
    EXPECT_NE(main.GetDimensions(), Rml::Vector2i(64, 54));

    zarnui::show_context(id);
    frame(64, 54);
    EXPECT_EQ(main.GetDimensions(), Rml::Vector2i(64, 54));
    EXPECT_FLOAT_EQ(main.GetDensityIndependentPixelRatio(), 0.05f);
    main.SetDimensions(Rml::Vector2i(10, 10));
    main.SetDensityIndependentPixelRatio(3.0f);
    frame(64, 54);
    EXPECT_EQ(main.GetDimensions(), Rml::Vector2i(10, 10));
    EXPECT_FLOAT_EQ(main.GetDensityIndependentPixelRatio(), 0.05f);
    frame(96, 108);
    EXPECT_EQ(main.GetDimensions(), Rml::Vector2i(96, 108));
    EXPECT_FLOAT_EQ(main.GetDensityIndependentPixelRatio(), 0.1f);
}

TEST_F(UiStateTest, LauncherShowsBeforeAGameAndHidesOnceItStarts) {
    const ContextId launcher = zarnui::get_launcher_context();
    ASSERT_NE(launcher, ContextId::null());
    frame();
    EXPECT_TRUE(zarnui::is_context_shown(launcher));
    frame();
    EXPECT_EQ(state().shown_contexts.size(), 1u);

    menus.game_started = true;
    testing::internal::CaptureStderr();
    frame();
    frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(zarnui::is_context_shown(launcher));
    const std::string line = "[qzv][ui] game started - hiding leftover launcher context\n";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
}

TEST_F(UiStateTest, AutofocusSearchWalksTheTabOrder) {
    // Markup of its own in a context without UI elements (which would own theirs).
    const ContextId id = zarnui::create_context();
    Rml::ElementDocument* document = id.get_rml_document();
    Rml::Element* holder = document->AppendChild(document->CreateElement("div"));
    holder->SetInnerRML(
        "<div id='a'><div id='b' style='tab-index: auto'></div></div>"
        "<div id='hidden' style='display: none'><div id='h' style='tab-index: auto' autofocus></div></div>"
        "<div id='unfocusable' style='focus: none'><div id='u' style='tab-index: auto' autofocus></div></div>"
        "<div id='c' style='tab-index: auto'><div id='c1' style='tab-index: auto' autofocus></div></div>"
        "<div id='d' style='tab-index: auto' autofocus></div>");
    zarnui::show_context(id);
    state().main_context->Update();
    Rml::Element* b = document->GetElementById("b");
    Rml::Element* c = document->GetElementById("c");
    Rml::Element* c1 = document->GetElementById("c1");
    Rml::Element* d = document->GetElementById("d");
    ASSERT_TRUE(b && c && c1 && d);

    // A tab stop's children come before its next sibling; the walk wraps.
    EXPECT_EQ(zarnui::find_next_tab_element(document, document), b);
    EXPECT_EQ(zarnui::find_next_tab_element(b, document), c);
    EXPECT_EQ(zarnui::find_next_tab_element(c, document), c1);
    EXPECT_EQ(zarnui::find_next_tab_element(c1, document), d);
    EXPECT_EQ(zarnui::find_next_tab_element(d, document), b);

    // Hidden and unfocusable subtrees are skipped with their children.
    EXPECT_EQ(zarnui::find_autofocus_element(document), c1);
    c1->RemoveAttribute("autofocus");
    EXPECT_EQ(zarnui::find_autofocus_element(document), d);
    d->RemoveAttribute("autofocus");
    EXPECT_EQ(zarnui::find_autofocus_element(document), b);
    document->SetAttribute("autofocus", true);
    EXPECT_EQ(zarnui::find_autofocus_element(document), document);
    document->RemoveAttribute("autofocus");

    holder->SetInnerRML("<div><p>no stops</p></div>");
    state().main_context->Update();
    EXPECT_EQ(zarnui::find_autofocus_element(document), nullptr);
}

TEST_F(UiStateTest, NavigationRepairsAMissingFocus) {
    Element* element = nullptr;
    const ContextId id = make_context(&element);
    zarnui::show_context(id);
    element->get_base()->Blur();
    ASSERT_NE(focused(), element->get_base());
    // A key in navigation mode focuses the document's first tab stop again.
    zarnui::queue_event(key_event(SDL_SCANCODE_A));
    frame();
    EXPECT_EQ(focused(), element->get_base());

    // Switching to the mouse blurs it and marks the window element.
    id.get_rml_document()->SetAttribute("id", std::string("window"));
    zarnui::queue_event(motion_event(0, 0)); // where the pointer rests
    zarnui::queue_event(motion_event(300, 300));
    frame();
    EXPECT_NE(focused(), element->get_base());
    EXPECT_TRUE(id.get_rml_document()->HasAttribute("mouse-active"));
    zarnui::queue_event(key_event(SDL_SCANCODE_A));
    frame();
    EXPECT_FALSE(id.get_rml_document()->HasAttribute("mouse-active"));
}

// What one posted task saw when it ran.
struct TaskRun {
    std::string name;
    std::thread::id thread;
    bool ui_lock_held;
};

// True when another thread cannot take the UI lock now.
bool ui_lock_taken_elsewhere() {
    bool taken = false;
    std::thread probe([&] {
        taken = !zarnui::get_ui_mutex().try_lock();
        if (!taken) {
            zarnui::get_ui_mutex().unlock();
        }
    });
    probe.join();
    return taken;
}

TEST_F(UiStateTest, PostedTasksRunInOrderOnTheNextFrameOnItsThreadUnderTheUiLock) {
    menus.game_started = true; // the launcher stays hidden
    std::vector<TaskRun> runs;
    auto task = [&runs](std::string name) {
        return [&runs, name] { runs.push_back({name, std::this_thread::get_id(), ui_lock_taken_elsewhere()}); };
    };
    std::thread poster([&] {
        EXPECT_TRUE(zarnui::post_ui_task(task("first")));
        EXPECT_TRUE(zarnui::post_ui_task([&runs, task] {
            task("second")();
            // Posted while the frame drains: it waits for the next frame.
            EXPECT_TRUE(zarnui::post_ui_task(task("third")));
        }));
    });
    poster.join();
    EXPECT_TRUE(runs.empty()) << "nothing runs on the posting thread";

    std::thread::id present_id;
    std::thread present([&] {
        present_id = std::this_thread::get_id();
        frame();
    });
    present.join();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].name, "first");
    EXPECT_EQ(runs[1].name, "second");
    for (const TaskRun& run : runs) {
        EXPECT_EQ(run.thread, present_id) << run.name;
        EXPECT_TRUE(run.ui_lock_held) << run.name;
    }
    frame();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].name, "third");
    frame();
    EXPECT_EQ(runs.size(), 3u) << "a task runs once";
}

TEST_F(UiStateTest, AfterTheShutdownPostedTasksAreDroppedUnrun) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    int ran = 0;
    EXPECT_TRUE(zarnui::post_ui_task([&ran, held] { ran++; }));
    held.reset();
    zarnui::shutdown_hook();
    EXPECT_TRUE(watch.expired()) << "the waiting task was dropped with the shutdown";

    held = std::make_shared<int>(0);
    watch = held;
    std::thread poster([&] { EXPECT_FALSE(zarnui::post_ui_task([&ran, held] { ran++; })); });
    poster.join();
    held.reset();
    EXPECT_TRUE(watch.expired()) << "the refused task was dropped at once";
    zarnui::update_hook(nullptr, nullptr);
    EXPECT_EQ(ran, 0);

    // A new UI takes posts again.
    zarnui::init_hook(UiEnvironment::interface_.get(), UiEnvironment::device_.get());
    menus.game_started = true;
    EXPECT_TRUE(zarnui::post_ui_task([&ran] { ran++; }));
    frame();
    EXPECT_EQ(ran, 1);
}

TEST(UiStateDeathTest, MissingPrimaryFontEndsTheProcessWithItsText) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zarnui::register_primary_font("", "");
            zarnui::init_hook(UiEnvironment::interface_.get(), UiEnvironment::device_.get());
        },
        testing::ExitedWithCode(1), "\\[box\\] No primary font was registered with zarnui::register_primary_font");
}

TEST(UiState, NothingIsShownBeforeTheInitHook) {
    ASSERT_EQ(zarnui::get_ui_state(), nullptr);
    EXPECT_FALSE(zarnui::is_context_shown(ContextId{0}));
    EXPECT_FALSE(zarnui::is_context_capturing_mouse());
    EXPECT_EQ(zarnui::create_empty_document(), nullptr);
    // The frame hook does nothing without a UI state.
    zarnui::update_hook(nullptr, nullptr);
}

TEST(UiState, SpecialBindingCodes) {
    for (std::int32_t code = 100; code < 115; code++) {
        EXPECT_EQ(zarnui::is_special_binding_code(code), code >= 106 && code <= 108) << code;
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);
    return RUN_ALL_TESTS();
}
