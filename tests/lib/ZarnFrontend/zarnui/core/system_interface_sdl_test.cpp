// The SDL system interface and the SDL event translation, under the virtual X
// server with SDL's x11 driver. The link wraps SDL_CaptureMouse and
// SDL_SetCursor, so that what the interface asks of SDL is seen as it happens.

#include "zarnui/system_interface_sdl.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Core/StreamMemory.h"
#include "markup_hosts.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Filled by the wrappers below in call order. Both lists are emptied in SetUp, and a test that
// counts calls empties its list again before the step it checks, so the size is the number of
// calls made by that step alone.
std::vector<SDL_bool> capture_calls;
std::vector<SDL_Cursor*> cursor_calls;
} // namespace

extern "C" {
// With the linker's wrap option a call to SDL_CaptureMouse lands in the __wrap_ function, and the
// __real_ name reaches SDL's own. The linker matches plain symbol names, so C linkage and these
// exact prefixes are needed.
int __real_SDL_CaptureMouse(SDL_bool enabled);
void __real_SDL_SetCursor(SDL_Cursor* cursor);
// The call is noted before it is passed on, so it counts whatever SDL answers, and the caller
// still gets SDL's own result.
int __wrap_SDL_CaptureMouse(SDL_bool enabled) {
    capture_calls.push_back(enabled);
    return __real_SDL_CaptureMouse(enabled);
}
void __wrap_SDL_SetCursor(SDL_Cursor* cursor) {
    cursor_calls.push_back(cursor);
    __real_SDL_SetCursor(cursor);
}
}

namespace {

using zarnui::SystemInterface_SDL;

// A key that has a character uses that character as its keycode; the others are a scancode with
// bit 30 set, hence the 0x40000000 values. Runs are sampled at their ends and somewhere between:
// 'a' is 97 and gives 12, so 'm' gives 12 + 12 = 24 and 'z' gives 12 + 25 = 37. A keycode outside
// the table must give 0.
TEST(ConvertKey, FollowsTheKeyTable) {
    struct Row {
        std::int32_t sdl;
        int identifier;
    };
    const Row rows[] = {
        {8, 69},
        {9, 70},
        {13, 72},
        {27, 81},
        {32, 1},
        {34, 48},
        {43, 39},
        {44, 40},
        {45, 41},
        {46, 42},
        {47, 43},
        {59, 38},
        {48, 2},
        {53, 7},
        {57, 11},
        {91, 45},
        {92, 46},
        {93, 47},
        {96, 44},
        {97, 12},
        {109, 24},
        {122, 37},
        {127, 99},
        {0x40000039, 74},
        {0x4000003A, 107},
        {0x4000003F, 112},
        {0x40000045, 118},
        {0x40000047, 132},
        {0x40000048, 73},
        {0x40000049, 98},
        {0x4000004A, 89},
        {0x4000004B, 86},
        {0x4000004D, 88},
        {0x4000004E, 87},
        {0x4000004F, 92},
        {0x40000050, 90},
        {0x40000051, 93},
        {0x40000052, 91},
        {0x40000053, 131},
        {0x40000054, 67},
        {0x40000055, 62},
        {0x40000056, 65},
        {0x40000057, 63},
        {0x40000058, 61},
        {0x40000059, 52},
        {0x4000005D, 56},
        {0x40000061, 60},
        {0x40000062, 51},
        {0x40000063, 66},
        {0x40000067, 68},
        {0x40000068, 119},
        {0x40000069, 120},
        {0x4000006A, 121},
        {0x40000075, 100},
        {0x4000009C, 71},
        {0x400000E0, 140},
        {0x400000E1, 138},
        {0x400000E2, 142},
        {0x400000E3, 175},
        {0x400000E4, 141},
        {0x400000E5, 139},
        {0x400000E6, 143},
        {0x400000E7, 176},
        // Not in the table.
        {39, 0},
        {61, 0},
        {0x40000046, 0},
        {0x4000006B, 0},
        {0x40000073, 0},
        {0x4000004C, 0},
        {0, 0},
        {64, 0},
        {123, 0},
        {0x40000064, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<int>(SystemInterface_SDL::convert_key(row.sdl)), row.identifier)
            << "keycode 0x" << std::hex << row.sdl;
    }
}

// Heard events with the parameters the checks read.
struct Heard {
    std::string type;
    // The default of -1 marks a parameter the event did not carry; 0 would not do, since it is the
    // first mouse button's own number.
    int key = -1;
    int button = -1;
    float wheel = 0;
    std::string text;
    int modifiers = 0;
};

// Hangs on the context's root element and so hears what bubbles up from the document. The fixture
// owns it as a member, so it is still alive when TearDown shuts RmlUi down and the elements let go
// of their listeners.
class Recorder : public Rml::EventListener {
public:
    void ProcessEvent(Rml::Event& event) override {
        Heard heard;
        heard.type = event.GetType();
        heard.key = event.GetParameter<int>("key_identifier", -1);
        heard.button = event.GetParameter<int>("button", -1);
        heard.wheel = event.GetParameter<float>("wheel_delta", 0.0f);
        heard.text = event.GetParameter<Rml::String>("text", "");
        // Packs the flags into one number: ctrl is 1, shift 2, alt 4, caps lock 16 and num lock
        // 32, with the bit for 8 left empty. Shifts bind tighter than the bitwise or, so each one
        // moves only its own flag.
        heard.modifiers = event.GetParameter<int>("ctrl_key", 0) | event.GetParameter<int>("shift_key", 0) << 1 |
                          event.GetParameter<int>("alt_key", 0) << 2 |
                          event.GetParameter<int>("caps_lock_key", 0) << 4 |
                          event.GetParameter<int>("num_lock_key", 0) << 5;
        heard_events.push_back(heard);
    }
    // Gives copies in order of arrival, so a result kept by a test does not change when more
    // events come in. A type that was not heard gives an empty vector.
    std::vector<Heard> of(const std::string& type) const {
        std::vector<Heard> found;
        for (const Heard& heard : heard_events) {
            if (heard.type == type) {
                found.push_back(heard);
            }
        }
        return found;
    }
    std::vector<Heard> heard_events;
};

// Stretches the body over the whole context, so that the pointer positions used in the tests fall
// on an element.
const char* const rules = "body { display: block; width: 100%; height: 100%; }";

class SdlInterfaceTest : public ::testing::Test {
protected:
    // SDL and the window are made once for the suite, which is why the window is static; RmlUi and
    // the interface are made anew for each test.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("ui", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // The modifier state belongs to SDL and outlives a test, so it is reset here and in TearDown.
    // Both interfaces must be set before Rml::Initialise, which uses them.
    void SetUp() override {
        capture_calls.clear();
        cursor_calls.clear();
        SDL_SetModState(KMOD_NONE);
        system = std::make_unique<SystemInterface_SDL>();
        system->set_window(window);
        Rml::SetSystemInterface(system.get());
        Rml::SetRenderInterface(&render);
        ASSERT_TRUE(Rml::Initialise());
        context = Rml::CreateContext("main", {200, 100});
        Rml::ElementDocument* document = context->CreateDocument();
        // The length leaves out the closing null byte, so the parser sees only the rules. The
        // stream is needed just while the style sheet is built from it.
        Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(rules), std::char_traits<char>::length(rules));
        document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetStream(&stream));
        document->Show();
        context->GetRootElement()->AddEventListener("keydown", &recorder);
        context->GetRootElement()->AddEventListener("keyup", &recorder);
        context->GetRootElement()->AddEventListener("textinput", &recorder);
        context->GetRootElement()->AddEventListener("mousedown", &recorder);
        context->GetRootElement()->AddEventListener("mouseup", &recorder);
        context->GetRootElement()->AddEventListener("mousescroll", &recorder);
        context->GetRootElement()->AddEventListener("mouseout", &recorder);
        // Lays the document out. Until then the elements have no boxes, and no pointer position
        // would find one.
        context->Update();
    }
    // RmlUi keeps a plain pointer to the system interface, so it has to shut down before that
    // object is freed.
    void TearDown() override {
        Rml::Shutdown();
        system.reset();
        SDL_SetModState(KMOD_NONE);
    }

    // Hands back the translation's answer, which the window event checks read; move and button
    // drop it.
    bool send(const SDL_Event& event) { return SystemInterface_SDL::translate_sdl_event(*context, event); }
    // Sets the keycode alone. The scancode and the event's own modifier field stay zero.
    bool key(Uint32 type, SDL_Keycode sym) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        return send(event);
    }
    void move(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        send(event);
    }
    // The default position lies inside the 200 by 100 context.
    void button(Uint32 type, Uint8 sdl_button, int x = 50, int y = 50) {
        SDL_Event event{};
        event.type = type;
        event.button.button = sdl_button;
        event.button.x = x;
        event.button.y = y;
        send(event);
    }

    static SDL_Window* window;
    std::unique_ptr<SystemInterface_SDL> system;
    markup_test::NullRenderInterface render;
    Rml::Context* context = nullptr;
    Recorder recorder;
};

SDL_Window* SdlInterfaceTest::window = nullptr;

// Three presses must give three keydown events but only two texts, because the letter's text would
// come in an SDL_TEXTINPUT event of its own, as the last step shows.
TEST_F(SdlInterfaceTest, ReturnAndKeypadEnterAlsoTypeALineFeed) {
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYDOWN, SDLK_KP_ENTER);
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYUP, SDLK_a);
    const std::vector<Heard> downs = recorder.of("keydown");
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].key, Rml::Input::KI_RETURN);
    EXPECT_EQ(downs[1].key, Rml::Input::KI_NUMPADENTER);
    EXPECT_EQ(downs[2].key, Rml::Input::KI_A);
    const std::vector<Heard> texts = recorder.of("textinput");
    ASSERT_EQ(texts.size(), 2u); // 'a' types nothing without a text-input event
    EXPECT_EQ(texts[0].text, "\n");
    EXPECT_EQ(texts[1].text, "\n");
    ASSERT_EQ(recorder.of("keyup").size(), 1u);
    EXPECT_EQ(recorder.of("keyup")[0].key, Rml::Input::KI_A);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One character in two UTF-8 bytes: the text must arrive whole, not byte by byte. The copy
    // ends with a null byte inside SDL's fixed array.
    std::strcpy(text.text.text, "\xc3\xa9");
    send(text);
    EXPECT_EQ(recorder.of("textinput").back().text, "\xc3\xa9");
}

TEST_F(SdlInterfaceTest, ModifiersFromSdlsStateLeaveTheGuiKeysOut) {
    struct Case {
        Uint16 sdl;
        int expected;
    };
    const Case cases[] = {
        {KMOD_LCTRL, 1},
        {KMOD_RCTRL, 1},
        {KMOD_LSHIFT, 2},
        {KMOD_RSHIFT, 2},
        {KMOD_LALT, 4},
        {KMOD_RALT, 4},
        {KMOD_CAPS, 16},
        {KMOD_NUM, 32},
        {KMOD_LGUI | KMOD_RGUI, 0},
        {KMOD_LCTRL | KMOD_RSHIFT | KMOD_LALT | KMOD_CAPS | KMOD_NUM | KMOD_LGUI, 55},
    };
    // The key event carries no modifiers, so the expected bits can only come from the state set
    // just before. In the last case ctrl, shift, alt, caps and num lock add up to 1 + 2 + 4 + 16 +
    // 32 = 55, and the GUI key adds nothing.
    for (const Case& c : cases) {
        SDL_SetModState(static_cast<SDL_Keymod>(c.sdl));
        key(SDL_KEYDOWN, SDLK_b);
        EXPECT_EQ(recorder.of("keydown").back().modifiers, c.expected) << std::hex << c.sdl;
    }
}

TEST_F(SdlInterfaceTest, ButtonsMapAndAPressCapturesTheMouse) {
    // Gives the context a hovered element, the target of the button events that follow.
    move(50, 50);
    // SDL counts left, middle, right from 1, while the expected numbers put right before middle: 2
    // becomes 2, 3 becomes 1, and the fourth button becomes 3.
    const Uint8 sdl_buttons[] = {1, 2, 3, 4};
    const int expected[] = {0, 2, 1, 3};
    for (int i = 0; i < 4; i++) {
        // Emptied on each pass, so one entry means the press captured the mouse and a second means
        // the release let it go. The recorder is not emptied, which is why the mousedown count is
        // compared with i + 1.
        capture_calls.clear();
        button(SDL_MOUSEBUTTONDOWN, sdl_buttons[i]);
        ASSERT_EQ(capture_calls.size(), 1u);
        EXPECT_EQ(capture_calls[0], SDL_TRUE);
        button(SDL_MOUSEBUTTONUP, sdl_buttons[i]);
        ASSERT_EQ(capture_calls.size(), 2u);
        EXPECT_EQ(capture_calls[1], SDL_FALSE);
        ASSERT_EQ(recorder.of("mousedown").size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(recorder.of("mousedown").back().button, expected[i]) << "SDL button " << int(sdl_buttons[i]);
        EXPECT_EQ(recorder.of("mouseup").back().button, expected[i]);
    }
}

TEST_F(SdlInterfaceTest, APressWithoutAMotionBeforeItLandsWhereThePointerIs) {
    // The window opened under a pointer that stayed put: no motion came.
    ASSERT_EQ(context->GetHoverElement(), nullptr);
    // With nothing hovered a button event has no element to go to, so the translation must first
    // place the pointer at the event's own 30, 40 for the press to be heard at all.
    button(SDL_MOUSEBUTTONDOWN, 1, 30, 40);
    button(SDL_MOUSEBUTTONUP, 1, 30, 40);
    ASSERT_NE(context->GetHoverElement(), nullptr);
    EXPECT_EQ(context->GetHoverElement(), context->GetElementAtPoint({30.0f, 40.0f}));
    ASSERT_EQ(recorder.of("mousedown").size(), 1u);
    EXPECT_EQ(recorder.of("mousedown")[0].button, 0);
    EXPECT_EQ(recorder.of("mouseup").size(), 1u);
}

TEST_F(SdlInterfaceTest, WheelAwayFromTheUserScrollsBackWindowEventsReachTheContext) {
    // The scroll goes to the hovered element, so the pointer has to be over the document first.
    move(50, 50);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // SDL counts a turn away from the user as positive, and the context gets the opposite sign: 1
    // arrives as -1 and -2 as 2.
    wheel.wheel.y = 1;
    send(wheel);
    wheel.wheel.y = -2;
    send(wheel);
    const std::vector<Heard> scrolls = recorder.of("mousescroll");
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].wheel, -1.0f);
    EXPECT_EQ(scrolls[1].wheel, 2.0f);

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change data1 is the new width and data2 the new height.
    resize.window.data1 = 320;
    resize.window.data2 = 240;
    EXPECT_TRUE(send(resize));
    EXPECT_EQ(context->GetDimensions(), (Rml::Vector2i{320, 240}));
    resize.window.event = SDL_WINDOWEVENT_MOVED; // other window events change nothing
    EXPECT_TRUE(send(resize));
    EXPECT_EQ(context->GetDimensions(), (Rml::Vector2i{320, 240}));

    // The pointer still hovers from the move at the start; checking that first shows that it is
    // the leave event that clears it.
    EXPECT_NE(context->GetHoverElement(), nullptr);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    EXPECT_TRUE(send(leave));
    EXPECT_EQ(context->GetHoverElement(), nullptr);

    // An event type with nothing to translate is answered with true as well.
    SDL_Event other{};
    other.type = SDL_JOYAXISMOTION;
    EXPECT_TRUE(send(other));
}

TEST_F(SdlInterfaceTest, CursorNamesPickTheSystemCursors) {
    struct Case {
        const char* name;
        // A pointer to member rather than a handle, because the cursors belong to the interface
        // that SetUp makes for each test; it is resolved against that object in the loop.
        SDL_Cursor* SystemInterface_SDL::*cursor;
    };
    const Case cases[] = {
        {"", &SystemInterface_SDL::cursor_default},          {"arrow", &SystemInterface_SDL::cursor_default},
        {"move", &SystemInterface_SDL::cursor_move},         {"cross", &SystemInterface_SDL::cursor_cross},
        {"resize", &SystemInterface_SDL::cursor_resize},     {"pointer", &SystemInterface_SDL::cursor_pointer},
        {"text", &SystemInterface_SDL::cursor_text},         {"unavailable", &SystemInterface_SDL::cursor_unavailable},
        {"rmlui-scroll", &SystemInterface_SDL::cursor_move}, {"rmlui-scroll-x", &SystemInterface_SDL::cursor_move},
    };
    for (const Case& c : cases) {
        cursor_calls.clear();
        system->SetMouseCursor(c.name);
        // Exactly one call per name. The null check comes as well, because two missing cursors
        // would compare equal.
        ASSERT_EQ(cursor_calls.size(), 1u) << c.name;
        EXPECT_NE(cursor_calls[0], nullptr) << c.name;
        EXPECT_EQ(cursor_calls[0], (*system).*c.cursor) << c.name;
    }
    // Seven distinct cursors.
    const SDL_Cursor* all[] = {system->cursor_default,    system->cursor_move,  system->cursor_pointer,
                               system->cursor_resize,     system->cursor_cross, system->cursor_text,
                               system->cursor_unavailable};
    // Compares each pair once. Without this, a single cursor stored in all the members would pass
    // the loop above.
    for (int i = 0; i < 7; i++) {
        for (int j = i + 1; j < 7; j++) {
            EXPECT_NE(all[i], all[j]) << i << " " << j;
        }
    }
    // An unknown name leaves the cursor alone, unlike the empty name, which picks the default. The
    // match minds case, and "rmlui-scroll" counts only at the start of the name.
    for (const char* unchanged : {"wait", "Arrow", "scroll", "xrmlui-scroll"}) {
        cursor_calls.clear();
        system->SetMouseCursor(unchanged);
        EXPECT_TRUE(cursor_calls.empty()) << unchanged;
    }
}

TEST_F(SdlInterfaceTest, ClipboardRoundTripsAndTimeRuns) {
    system->SetClipboardText("zarn \xe2\x9c\x93 clip");
    // Starts with other text, so a read that leaves the string untouched is noticed.
    Rml::String text = "old";
    system->GetClipboardText(text);
    EXPECT_EQ(text, "zarn \xe2\x9c\x93 clip");

    const double first = system->GetElapsedTime();
    EXPECT_GE(first, 0.0);
    SDL_Delay(20);
    const double second = system->GetElapsedTime();
    EXPECT_GT(second, first);
    // Seconds, not counter ticks: twenty milliseconds is well under a second.
    EXPECT_LT(second - first, 5.0);
    // The lower bound leaves five milliseconds for the clocks' rounding; the upper one above is
    // wide, so that a busy machine does not fail the test.
    EXPECT_GE(second - first, 0.015);
}

} // namespace
