/*
 * Builds the launcher screen and carries its options from a press to a started game, an opened
 * configuration page or a checked ROM. init_launcher_menu makes a context with a LauncherMenu in
 * it, then the init callback or the default builder fills it with a GameOptionsMenu and its
 * buttons. A ROM check leaves the UI through a file chooser and a worker thread and comes back as
 * a UI task, which opens the launcher's context again before it touches elements. The launcher's
 * pointers, the current mod game id and the mod query table are shared by the whole process.
 */
#include "zarnui/launcher.hpp"
#include "zarnui/launcher_testing.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/file_dialogs.hpp"
#include "zarnui/game_mode_menu.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"

#include "zarn/mods/mods.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/core/version.hpp"

#include "platform/threads.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace zarnui {

// The default builder offers the first entry and ignores the rest; with an empty list it adds no
// options at all. It reads the list while init_launcher_menu runs, so entries added later do not
// show up by themselves.
std::vector<zarn::GameDescriptor> supported_games;

namespace {

// assumed: the header of the box that tells why a chosen file was not taken as the game's ROM.
constexpr const char* rom_refused_header = "The ROM could not be loaded";

// Update is not in this mask although GameOption handles it: the focus pulse asks for each one
// with queue_update.
constexpr std::uint32_t game_option_events = event_bit(EventType::Click) | event_bit(EventType::Focus) |
                                             event_bit(EventType::Hover) | event_bit(EventType::Enable);

// A null context means that init_launcher_menu has not run yet. The menu pointer does not own the
// element, which lives in the tree of that context.
struct LauncherState {
    ContextId context = ContextId::null();
    LauncherMenu* menu = nullptr;
    LauncherCallback init_callback;
    // Nothing in the program sets it; update_launcher_menu runs it when set.
    LauncherCallback update_callback;
};

// The function-local static is built at the first call, so a callback can be registered before the
// launcher exists.
LauncherState& launcher() {
    static LauncherState state;
    return state;
}

// The string and its mutex stay together, so that a reader cannot meet a string that is half
// assigned.
struct ModGameId {
    std::mutex mutex;
    std::string id;
};

ModGameId& mod_game_id_slot() {
    static ModGameId slot;
    return slot;
}

// Returns the bytes by value, so the holder of the result does not depend on how long the mod's
// own records live.
std::vector<std::uint8_t> mod_thumbnail_copy(const std::string& mod_id) {
    return zarn::mods::get_mod_thumbnail(mod_id);
}

// The entries are positional: their order has to follow the fields of LauncherModQueries.
const LauncherModQueries mod_context_queries{&zarn::mods::count_mods,     &zarn::mods::get_mod_details,
                                             &zarn::mods::is_mod_enabled, &zarn::mods::is_mod_auto_enabled,
                                             &mod_thumbnail_copy,         &zarn::mods::get_latest_game_mode};
// Holds a pointer and not a copy, so a table that is swapped in has to outlive its use. The atomic
// covers the swap of the pointer, not changes inside a table.
std::atomic<const LauncherModQueries*> mod_queries{&mod_context_queries};

// Runs the work with the caller's context closed, so that the UI lock is never
// waited for while a context lock is held.
template <typename Work>
void with_ui_state(Work&& work) {
    // Null when the caller had no context open; then there is nothing to open again at the end.
    const ContextId reopen = try_close_current_context();
    {
        std::lock_guard lock(get_ui_mutex());
        // With no UI state the work is skipped and the caller is not told.
        if (UIState* state = get_ui_state()) {
            work(*state);
        }
    }
    // The inner scope has already released the UI lock here. Opening the context inside it would
    // take the two locks in the nested way this helper is there to prevent.
    if (reopen != ContextId::null()) {
        reopen.open();
    }
}

// The launcher's box for a failed ROM check of the game: the result's text,
// then the file and why; none for a code it does not know.
std::string rom_failure_text(zarn::RomCheckResult result, std::string_view game_id, const std::filesystem::path& path,
                             std::string_view why) {
    // The test rests on the numeric order of the enum: a new failure code gets a text only if its
    // value lies between FileError and StoreFailed.
    const int code = static_cast<int>(result);
    if (code < static_cast<int>(zarn::RomCheckResult::FileError) ||
        code > static_cast<int>(zarn::RomCheckResult::StoreFailed)) {
        return {};
    }
    return zarn::rom_refusal_message(result, game_id, path, why);
}

// Center leaves the switch and shares the last return, which also serves a value outside the enum.
JustifyContent justify_for(GameOptionsMenuLayout layout) {
    switch (layout) {
    case GameOptionsMenuLayout::Left: return JustifyContent::FlexStart;
    case GameOptionsMenuLayout::Right: return JustifyContent::FlexEnd;
    case GameOptionsMenuLayout::Center: break;
    }
    return JustifyContent::Center;
}

// Whether the launcher is the context the user sees on top.
bool launcher_on_top(ContextId context) {
    std::lock_guard lock(get_ui_mutex());
    const UIState* state = get_ui_state();
    const ShownContext* top = state != nullptr ? state->top_mouse_capturing() : nullptr;
    return context != ContextId::null() && top != nullptr && top->id == context;
}

} // namespace

// May be called with or without a context open. The name is the key by which an element's source
// finds the image and by which release_image drops it.
void queue_image_from_bytes(const std::string& name, const std::vector<char>& bytes) {
    with_ui_state([&](UIState& state) { state.render_interface.queue_image_from_bytes(name, bytes); });
}

void release_image(const std::string& name) {
    with_ui_state([&](UIState& state) { state.render_interface.release_image(name); });
}

void set_current_mod_game_id(const std::string& mod_game_id) {
    ModGameId& slot = mod_game_id_slot();
    std::lock_guard lock(slot.mutex);
    slot.id = mod_game_id;
}

// Returns a copy made under the lock; a reference would let the caller read the string while
// another thread replaces it.
std::string get_current_mod_game_id() {
    ModGameId& slot = mod_game_id_slot();
    std::lock_guard lock(slot.mutex);
    return slot.id;
}

// Null puts the built-in table back, so launcher_mod_queries can dereference the pointer without a
// check. The caller keeps ownership of its own table.
void set_launcher_mod_queries(const LauncherModQueries* queries) {
    mod_queries.store(queries != nullptr ? queries : &mod_context_queries);
}

const LauncherModQueries& launcher_mod_queries() {
    return *mod_queries.load();
}

// One step of the focus pulse. Each call queues the next update, so the pulse keeps itself going
// while the "focus" style is on and stops at the first update after it is switched off. Whoever
// switches the style on has to queue the first update.
void pulse_focus_style(Element& element, Style& focus_style) {
    if (element.is_style_enabled("focus")) {
        focus_style.set_color(get_pulse_color(focus_pulse_period_ms));
        element.apply_styles();
        element.queue_update();
    }
}

// Image.

Image::Image(ResourceId resource, Element* in_parent, const std::string& source)
    : Element(resource, in_parent, 0, "img", false) {
    set_src(source);
}

Image::~Image() = default;

std::string_view Image::get_type_name() {
    return "ImageView";
}

// GameOption.

GameOption::GameOption(ResourceId resource, Element* in_parent, const std::string& in_text,
                       std::function<void()> pressed, GameOptionsMenuLayout layout)
    : Element(resource, in_parent, game_option_events, "button", false), text(in_text),
      pressed_callback(std::move(pressed)) {
    set_opacity(1.0f);
    set_cursor(Cursor::Pointer);
    enable_focus();
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_align_items(AlignItems::Center);
    set_justify_content(justify_for(layout));
    set_height_auto();

    disabled_style.set_tab_index_none();
    disabled_style.set_cursor(Cursor::None);

    // The label is made in the current context, so an option can be constructed only while one is
    // open. The pointer is kept for set_text.
    label = get_current_context().create_element<Label>(this, text, LabelStyle::Label1);

    set_width(100.0f, Unit::Percent);
    set_padding(16.0f, Unit::Dp);
    set_border_radius(8.0f, Unit::Dp);
    set_background_color(ThemeColor::Transparent);
    set_color(ThemeColor::TextDim);

    for (Style* style : {&hover_style, &focus_style}) {
        style->set_background_color(ThemeColor::Elevated);
        style->set_color(ThemeColor::TextActive);
    }
    // Hover is not switched on for a disabled option, so the combined style serves one that is
    // disabled while the pointer is already on it.
    for (Style* style : {&disabled_style, &hover_disabled_style}) {
        style->set_opacity(0.5f);
        style->set_background_color(ThemeColor::Transparent);
    }
    busy_style.set_opacity(0.5f);
    add_style(&hover_style, "hover");
    add_style(&focus_style, "focus");
    add_style(&disabled_style, "disabled");
    add_style(&hover_disabled_style, {"hover", "disabled"});
    add_style(&busy_style, "busy");
}

// Busy is kept apart from disabled: the option dims and ignores clicks, but it stays focusable, so
// keyboard focus is not lost during a ROM check.
void GameOption::set_busy(bool in_busy) {
    busy = in_busy;
    set_style_enabled("busy", busy);
}

GameOption::~GameOption() = default;

void GameOption::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // The callback may be empty, as it is for a start option between its creation and
        // set_pressed_callback.
        if (is_enabled() && !busy && pressed_callback) {
            pressed_callback();
        }
        break;
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("focus", active);
        if (active) {
            // Starts the pulse; pulse_focus_style queues the updates that follow.
            queue_update();
        }
        break;
    }
    case EventType::Hover:
        set_style_enabled("hover", std::get<EventHover>(event.variant).active && is_enabled());
        break;
    case EventType::Enable: {
        const bool active = std::get<EventEnable>(event.variant).active;
        set_style_enabled("disabled", !active);
        set_cursor(active ? Cursor::Pointer : Cursor::None);
        // A disabled option leaves keyboard navigation as well as losing its pointer cursor.
        set_focusable(active);
        break;
    }
    case EventType::Update: pulse_focus_style(*this, focus_style); break;
    default: break;
    }
}

std::string_view GameOption::get_type_name() {
    return "GameOption";
}

// The text is stored as a string of its own first, so the caller's view need not outlive the call.
void GameOption::set_text(std::string_view new_text) {
    text = std::string(new_text);
    label->set_text(text);
}

void GameOption::set_pressed_callback(std::function<void()> callback) {
    pressed_callback = std::move(callback);
}

// GameOptionsMenu.

GameOptionsMenu::GameOptionsMenu(ResourceId resource, Element* in_parent, const std::string& in_game_id,
                                 const std::string& in_mod_game_id, const std::string& in_display_name,
                                 std::span<const std::uint8_t> in_thumbnail, GameOptionsMenuLayout in_layout)
    : Element(resource, in_parent, 0, "div", false), game_id(in_game_id), mod_game_id(in_mod_game_id),
      display_name(in_display_name), thumbnail(in_thumbnail), rom_valid(zarn::is_rom_valid(in_game_id)),
      layout(in_layout) {
    set_position(Position::Absolute);
    set_display(Display::Flex);
    set_height_auto();
    set_width(50.0f, Unit::Percent);
    set_flex_direction(FlexDirection::Column);
    set_row_gap(8.0f, Unit::Dp);
    set_column_gap(8.0f, Unit::Dp);
    set_align_items(AlignItems::Center);
    set_as_navigation_container(NavigationType::Vertical);
    set_nav_wrapping(true);
    switch (layout) {
    case GameOptionsMenuLayout::Left:
        set_left(24.0f, Unit::Dp);
        set_bottom(24.0f, Unit::Dp);
        break;
    case GameOptionsMenuLayout::Right:
        set_right(24.0f, Unit::Dp);
        set_bottom(24.0f, Unit::Dp);
        break;
    case GameOptionsMenuLayout::Center:
        // Left at 50% with a shift back by half the menu's own width centres it. In an area 1000
        // wide the menu is 500 wide, starts at 500 and is moved back by 250, so it covers 250 to
        // 750.
        set_left(50.0f, Unit::Percent);
        set_bottom(25.0f, Unit::Percent);
        set_translate_2d(-50.0f, 0.0f, Unit::Percent);
        break;
    }
}

GameOptionsMenu::~GameOptionsMenu() = default;

std::string_view GameOptionsMenu::get_type_name() {
    return "GameOptionsMenu";
}

// The option is created in the current context and becomes a child of this menu; the list keeps a
// plain pointer to it.
GameOption* GameOptionsMenu::add_option(const std::string& text, std::function<void()> pressed) {
    GameOption* option = get_current_context().create_element<GameOption>(this, text, std::move(pressed), layout);
    options.push_back(option);
    return option;
}

// One button serves both states. Its text is chosen from rom_valid now, but the press looks at
// rom_valid again, so after a successful check the same button starts the game without being
// rebuilt.
GameOption* GameOptionsMenu::add_start_game_or_load_rom_option(const std::string& load_text,
                                                               const std::string& start_text) {
    // Created with an empty callback because the real one captures the option's pointer, which
    // exists only once the option does.
    GameOption* option = add_option(rom_valid ? start_text : load_text, {});
    option->set_as_primary_focus(true);
    get_current_context().set_autofocus_element(option);
    option->set_pressed_callback([this, option, start_text] {
        if (rom_valid) {
            set_current_mod_game_id(mod_game_id);
            // With at least one mod counted for the game the player picks a game mode first, and
            // the launcher stays up. With a count of 0 the game starts at once with an empty mode
            // name.
            if (launcher_mod_queries().count_mods(mod_game_id, false) > 0) {
                if (LauncherMenu* menu = get_launcher_menu()) {
                    menu->open_game_mode_menu(game_id, display_name, thumbnail);
                }
                return;
            }
            zarn::start_game(game_id, "");
            hide_all_contexts();
            return;
        }
        select_rom([this, option, start_text](bool success) {
            if (!success) {
                return;
            }
            // The flag is set before the text changes, so the next press goes to the start branch.
            rom_valid = true;
            const ContextId context = get_launcher_context();
            // finish_rom_check has the launcher's context open already when it calls this, so
            // opened is then false and closing is left to that method. Whoever opened the context
            // closes it.
            const bool opened = context.open_if_not_already();
            option->set_text(start_text);
            if (opened) {
                context.close();
            }
        });
    });
    start_option = option;
    return option;
}

// The callback keeps the tab's pointer, not a copy of the text, so the string has to live as long
// as the option. The callers here pass literals.
GameOption* GameOptionsMenu::add_config_option(const std::string& text, const char* tab) {
    return add_option(text, [this, tab] {
        // The mods page reads this id when it is constructed, so it has to be set before the modal
        // opens. Hiding comes before opening too, or the modal would be hidden with the other
        // contexts.
        set_current_mod_game_id(mod_game_id);
        config::select_config_modal_tab(tab);
        hide_all_contexts();
        config::open_config_modal();
    });
}

GameOption* GameOptionsMenu::add_setup_controls_option(const std::string& text) {
    return add_config_option(text, "controls");
}

GameOption* GameOptionsMenu::add_settings_option(const std::string& text) {
    return add_config_option(text, "general");
}

GameOption* GameOptionsMenu::add_mods_option(const std::string& text) {
    return add_config_option(text, "mods");
}

GameOption* GameOptionsMenu::add_exit_option(const std::string& text) {
    return add_option(text, [] { zarn::quit(); });
}

void GameOptionsMenu::add_default_options() {
    add_start_game_or_load_rom_option("Load ROM", "Start Game");
    add_setup_controls_option("Controls");
    add_settings_option("Settings");
    add_mods_option("Mods");
    add_exit_option("Exit");
}

// Runs in three stages: the chooser, the check on a worker thread, and finish_rom_check as a UI
// task. The callback gets true only when the check ended in Success; a cancelled chooser or a
// refused file gives false.
void GameOptionsMenu::select_rom(const std::function<void(bool)>& callback) {
    // A second request during a check is answered with false at once and leaves the running check
    // alone.
    if (checking_rom) {
        callback(false);
        return;
    }
    // Busy from the chooser's opening to the end of the check, so a press
    // meanwhile opens no second chooser. The chooser runs on a thread of its own
    // and the window keeps drawing; its answer comes back as a UI task.
    set_checking_rom(true);
    // The closures carry this copy, so the worker does not read the menu's member from its own
    // thread.
    const std::string rom_game_id = game_id;
    open_file_dialog([this, rom_game_id, callback](bool success, const std::filesystem::path& path) {
        if (!success) {
            finish_rom_check(false, callback);
            return;
        }
        // Reading and hashing a whole file takes seconds for a large one: the
        // check runs on a thread of its own while the UI keeps drawing. A
        // refusal is told in the window's own box, which shows wherever the
        // window does (a box of the desktop's may not), and on standard output.
        platform::start_thread([this, path, rom_game_id, callback] {
            std::string why;
            const zarn::RomCheckResult result = zarn::select_rom(path, rom_game_id, why);
            // The text is built on the worker. It stays empty for a code outside the known
            // failures; such a result still counts as a failure, but prints nothing and opens no
            // box.
            std::string text = rom_failure_text(result, rom_game_id, path, why);
            if (result == zarn::RomCheckResult::Success) {
                text.clear();
            }
            if (!text.empty()) {
                std::printf("[ERROR] %s\n", text.c_str());
                std::fflush(stdout);
            }
            post_ui_task([this, result, callback, text] {
                // The box opens after this call on purpose of order: finish_rom_check gives the
                // focus back only while the launcher is on top, which it would not be under an
                // open box.
                finish_rom_check(result == zarn::RomCheckResult::Success, callback);
                if (!text.empty()) {
                    open_report_box(rom_refused_header, text);
                }
            });
        }).detach();
    });
}

void GameOptionsMenu::set_checking_rom(bool checking) {
    checking_rom = checking;
    // A menu built without a start or load option has nothing to dim; the flag alone then blocks a
    // second check.
    if (start_option != nullptr) {
        start_option->set_busy(checking);
    }
}

// Ends a check on the UI side: clears the busy state, reports the result and restores the focus.
// It opens the launcher's context if need be, because a UI task can run without it.
void GameOptionsMenu::finish_rom_check(bool success, const std::function<void(bool)>& callback) {
    // A menu the builder has replaced meanwhile is gone from the launcher.
    LauncherMenu* launcher_menu = get_launcher_menu();
    // With no launcher menu registered there is nothing to compare with, so the work goes on.
    if (launcher_menu != nullptr && launcher_menu->get_game_options_menu() != this) {
        return;
    }
    const ContextId context = get_launcher_context();
    const bool opened = context != ContextId::null() && context.open_if_not_already();
    // Cleared before the callback, so the callback may start another check without being turned
    // away.
    set_checking_rom(false);
    callback(success);
    // The window is given back: when nothing in it has the focus (the mouse
    // in use took it), the option that opened the chooser shows it again.
    if (start_option != nullptr && start_option->get_nav_state() == 1 && launcher_on_top(context) &&
        context.get_focused_element() == nullptr) {
        start_option->focus();
    }
    // Closes the context only if this call opened it; otherwise the caller would find its own
    // context shut.
    if (opened) {
        context.close();
    }
}

// LauncherMenu.

LauncherMenu::LauncherMenu(ResourceId resource, Element* in_parent, ContextId context)
    : Element(resource, in_parent, 0, "div", false) {
    // Makes this element the reference for its absolutely placed children.
    set_position(Position::Relative);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    set_background_color(ThemeColor::Background1);

    background = context.create_element<Element>(this, 0u, "div", false);
    background->set_position(Position::Absolute);
    background->set_top(0.0f, Unit::Dp);
    background->set_left(0.0f, Unit::Dp);
    background->set_height(100.0f, Unit::Percent);
    background->set_width(100.0f, Unit::Percent);

    title_area = context.create_element<Element>(this, 0u, "div", false);
    title_area->set_position(Position::Absolute);
    title_area->set_top(25.0f, Unit::Percent);
    title_area->set_left(50.0f, Unit::Percent);
    // Shifts the title by half its own size, so its centre, not its corner, sits at half the width
    // and a quarter of the height, however long the program's name is.
    title_area->set_translate_2d(-50.0f, -50.0f, Unit::Percent);
    title_area->set_width_auto();
    title_area->set_height_auto();
    Label* title = context.create_element<Label>(title_area, programconfig::get_program_name(), LabelStyle::Header1);
    title->set_color(ThemeColor::Primary);

    // The options menu is placed inside this inset area. A Left or Right menu adds its own 24 dp,
    // so it stands 48 dp from the launcher's edges.
    options_area = context.create_element<Element>(this, 0u, "div", false);
    options_area->set_position(Position::Absolute);
    options_area->set_top(24.0f, Unit::Dp);
    options_area->set_right(24.0f, Unit::Dp);
    options_area->set_bottom(24.0f, Unit::Dp);
    options_area->set_left(24.0f, Unit::Dp);

    version_label = context.create_element<Label>(this, "v" + zarn::Version::to_string(zarn::get_project_version()),
                                                  LabelSize::Normal);
    version_label->set_position(Position::Absolute);
    version_label->set_bottom(4.0f, Unit::Dp);
    version_label->set_left(4.0f, Unit::Dp);
}

LauncherMenu::~LauncherMenu() = default;

std::string_view LauncherMenu::get_type_name() {
    return "LauncherMenu";
}

// Replaces the present options menu, if there is one, and makes the new game's id the current one,
// so that a mods page built next lists that game's mods. The context must be open.
GameOptionsMenu* LauncherMenu::init_game_options_menu(const std::string& game_id, const std::string& mod_game_id,
                                                      const std::string& display_name,
                                                      std::span<const std::uint8_t> thumbnail,
                                                      GameOptionsMenuLayout layout) {
    // A menu left behind would stay in the document and in tab order.
    remove_game_options_menu();
    game_options_menu = get_current_context().create_element<GameOptionsMenu>(options_area, game_id, mod_game_id,
                                                                              display_name, thumbnail, layout);
    set_current_mod_game_id(mod_game_id);
    return game_options_menu;
}

// Clearing the pointer makes a second call harmless and lets finish_rom_check tell that its menu
// has been replaced.
void LauncherMenu::remove_game_options_menu() {
    if (game_options_menu != nullptr) {
        options_area->remove_child(game_options_menu->get_resource_id(), true);
        game_options_menu = nullptr;
    }
}

void LauncherMenu::remove_default_title() {
    if (title_area != nullptr) {
        remove_child(title_area->get_resource_id(), true);
        title_area = nullptr;
    }
}

void LauncherMenu::open_game_mode_menu(const std::string& game_id, const std::string& display_name,
                                       std::span<const std::uint8_t> thumbnail) {
    // The options menu is hidden, not removed, so its option and ROM state are kept.
    if (game_options_menu != nullptr) {
        game_options_menu->hide();
    }
    // Made at the first use and kept; later calls fill the same menu with another game.
    if (game_mode_menu == nullptr) {
        game_mode_menu = get_current_context().create_element<GameModeMenu>(this);
    }
    game_mode_menu->show_for_game(game_id, display_name, thumbnail);
}

// The launcher's life.

void set_launcher_init_callback(LauncherCallback callback) {
    // Takes effect only if set before init_launcher_menu, which reads it once. With a callback set
    // the default builder does not run.
    launcher().init_callback = std::move(callback);
}

void init_launcher_menu() {
    LauncherState& state = launcher();
    const ContextId context = create_context();
    state.context = context;
    context.open();
    // Stored before either builder runs, so code called from there can already reach the menu
    // through get_launcher_menu. The context stays open until the builder is done, because
    // creating elements needs it.
    state.menu = context.create_element<LauncherMenu>(context.get_root_element(), context);
    if (state.init_callback) {
        state.init_callback(*state.menu);
    } else {
        build_default_launcher_menu(*state.menu);
    }
    context.close();
}

void update_launcher_menu() {
    LauncherState& state = launcher();
    // Before the launcher is made there is no menu to hand to the callback.
    if (state.context == ContextId::null()) {
        return;
    }
    const bool opened = state.context.open_if_not_already();
    if (state.update_callback) {
        state.update_callback(*state.menu);
    }
    if (opened) {
        state.context.close();
    }
}

ContextId get_launcher_context() {
    return launcher().context;
}

LauncherMenu* get_launcher_menu() {
    return launcher().menu;
}

void build_default_launcher_menu(LauncherMenu& menu) {
    if (supported_games.empty()) {
        return;
    }
    const zarn::GameDescriptor& game = supported_games.front();
    // The thumbnail is passed on as a span, which does not own its bytes: the descriptor's data
    // has to stay in place while the menu may use it.
    GameOptionsMenu* options = menu.init_game_options_menu(game.game_id, game.mod_game_id, game.display_name,
                                                           game.thumbnail, GameOptionsMenuLayout::Center);
    set_current_mod_game_id(game.mod_game_id);
    options->add_default_options();
}

} // namespace zarnui
