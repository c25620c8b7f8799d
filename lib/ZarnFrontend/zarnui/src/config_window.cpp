// The registries behind the configuration window, the start-up steps that load
// the pages and build the window, and the two prompts it shows.

#include "zarnui/button.hpp"
#include "zarnui/config_options_menu.hpp"
#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/context.hpp"
#include "zarnui/launcher.hpp"
#include "zarnui/mod_menu.hpp"
#include "zarnui/mod_menu_testing.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/ui_state.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/ui_services.hpp"

#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zarnui {

namespace config {

namespace {

constexpr std::int32_t header_button_size = 56;

struct RegisteredConfig {
    std::string id;
    std::unique_ptr<zarn::config::Config> config;
};

struct Registries {
    // Owning pointers: the Configs never move when later pages are added.
    std::vector<RegisteredConfig> configs;
    std::vector<ConfigTabEntry> tabs;
    std::atomic<bool> loaded{false};
    std::atomic<TabbedModal*> modal{nullptr};
};

Registries& registries() {
    static Registries state;
    return state;
}

TabbedModal& require_modal() {
    TabbedModal* modal = registries().modal.load();
    if (modal == nullptr) {
        throw std::runtime_error("Config modal has not been initialized.");
    }
    return *modal;
}

// Runs work with the window's context open, the caller's closed meanwhile.
template <typename Work>
auto in_modal_context(TabbedModal& modal, Work&& work) {
    struct Scope {
        explicit Scope(ContextId context) : caller(try_close_current_context()), own(context) { own.open(); }
        ~Scope() {
            own.close();
            if (caller != ContextId::null()) {
                caller.open();
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ContextId caller;
        ContextId own;
    } scope(modal.context);
    return work();
}

void close_config_modal() {
    TabbedModal& modal = require_modal();
    in_modal_context(modal, [&] { return modal.close(); });
}

void open_unapplied_changes_prompt(const std::string& name, const std::string& id, TabCloseContext ctx) {
    const bool closing = ctx == TabCloseContext::ModalClosing;
    open_choice_prompt(
        name + " options have unapplied changes.", "Would you like to apply or discard the changes?", "Apply",
        "Discard",
        [id, closing] {
            get_config(id).apply_and_save();
            if (closing) {
                close_config_modal();
            }
        },
        [id, closing] {
            get_config(id).revert_pending();
            if (closing) {
                close_config_modal();
            }
        },
        // Escape discards nothing: the box goes, the changes stay pending on their page.
        ButtonStyle::Success, ButtonStyle::Danger, true, PromptEscape::CloseOnly);
}

} // namespace

zarn::config::Config& create_config_tab(const std::string& name, const std::string& id, bool requires_confirmation) {
    Registries& r = registries();
    r.configs.push_back({id, std::make_unique<zarn::config::Config>(name, id, requires_confirmation)});
    register_tab(
        name, id,
        [id](ContextId context, Element* parent) {
            zarn::config::Config* config = nullptr;
            for (RegisteredConfig& entry : registries().configs) {
                if (entry.id == id) {
                    config = entry.config.get();
                    break;
                }
            }
            if (config == nullptr) {
                throw std::runtime_error("No config with ID '" + id + "' has been added to the config modal.");
            }
            context.create_element<ConfigPageOptionsMenu>(parent, config, true);
        },
        [name, id](TabCloseContext ctx) {
            zarn::config::Config& config = get_config(id);
            if (!config.requires_confirmation() || !config.has_pending_changes()) {
                return true;
            }
            open_unapplied_changes_prompt(name, id, ctx);
            return false;
        },
        [id](TabCloseContext) {
            zarn::config::Config& config = get_config(id);
            if (!config.requires_confirmation()) {
                config.apply_and_save();
            }
        });
    return *r.configs.back().config;
}

void register_tab(const std::string& name, const std::string& id, std::function<void(ContextId, Element*)> build_page,
                  std::function<bool(TabCloseContext)> can_close, std::function<void(TabCloseContext)> on_close) {
    registries().tabs.push_back({name, id, std::move(build_page), std::move(can_close), std::move(on_close)});
}

zarn::config::Config& get_config(const std::string& id) {
    for (RegisteredConfig& entry : registries().configs) {
        if (entry.id == id) {
            return *entry.config;
        }
    }
    throw std::runtime_error("Could not find config with ID '" + id + "'.");
}

void finalize() {
    Registries& r = registries();
    if (r.loaded.load()) {
        throw std::runtime_error("Configurations have already been loaded.");
    }
    for (RegisteredConfig& entry : r.configs) {
        (void)entry.config->load();
    }
    zarninput::load_controls(zarn::get_data_folder() / zarninput::controls_file_name);
    r.loaded.store(true);
}

void init_modal() {
    Registries& r = registries();
    if (!r.loaded.load()) {
        throw std::runtime_error("Configurations have not been loaded. Call zarnui::config::finalize() first.");
    }
    if (r.modal.load() != nullptr) {
        throw std::runtime_error("Config modal has already been initialized.");
    }
    TabbedModal* modal = create_tabbed_modal(0);
    in_modal_context(*modal, [&] {
        for (const ConfigTabEntry& tab : r.tabs) {
            modal->add_tab(tab.name, tab.id, tab.build_page, tab.can_close, tab.on_close);
        }
        modal->set_active_tab(0);
        Element* right = modal->header->right;
        auto* quit =
            modal->context.create_element<IconButton>(right, "icons/Quit.svg", ButtonStyle::Basic, header_button_size);
        auto* close =
            modal->context.create_element<IconButton>(right, "icons/X.svg", ButtonStyle::Basic, header_button_size);
        quit->add_pressed_callback([] {
            if (zarn::is_game_started()) {
                open_quit_game_prompt();
            } else {
                zarn::quit();
            }
        });
        close->add_pressed_callback([] { close_config_modal(); });
    });
    r.modal.store(modal);
}

// Weak, like open_config_modal: the UI frame's tests answer for the window.
// The frame asks every time, also in a UI without pages, so no window is the
// null context here rather than an error.
__attribute__((weak)) ContextId get_config_modal_context() {
    TabbedModal* modal = registries().modal.load();
    return modal != nullptr ? modal->context : ContextId::null();
}

bool configurations_loaded() {
    return registries().loaded.load();
}

TabbedModal* get_config_modal() {
    return &require_modal();
}

__attribute__((weak)) void open_config_modal() {
    TabbedModal& modal = require_modal();
    in_modal_context(modal, [&] { modal.open(); });
}

void select_config_modal_tab(const std::string& id) {
    TabbedModal* modal = registries().modal.load();
    if (modal == nullptr) {
        throw std::runtime_error("No tab with ID '" + id + "' has been added to the config modal.");
    }
    in_modal_context(*modal, [&] { modal->select_tab_by_id(id); });
}

namespace {

// Whether the file at the path holds other values than the document: it does
// not read as JSON, or is missing, or differs.
bool differs_from_file(const std::filesystem::path& path, const nlohmann::json& document) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return true;
    }
    const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    return stored.is_discarded() || stored != document;
}

} // namespace

void save_before_exit() {
    Registries& r = registries();
    if (!r.loaded.load()) {
        return;
    }
    // An open mod's page and the window's page are left the way closing them
    // leaves them, which writes what they hold.
    if (ModMenu* menu = get_mod_menu()) {
        menu->close_config_page();
    }
    TabbedModal* modal = r.modal.load();
    if (modal != nullptr && modal->is_open()) {
        const std::int32_t tab = modal->get_current_tab();
        const std::vector<TabContext>& tabs = modal->get_tabs();
        if (tab >= 0 && static_cast<std::size_t>(tab) < tabs.size() && tabs[static_cast<std::size_t>(tab)].on_close) {
            // A copy: the callback may change the tabs.
            const std::function<void(TabCloseContext)> on_close = tabs[static_cast<std::size_t>(tab)].on_close;
            on_close(TabCloseContext::ModalClosing);
        }
    }
    // What is in force and not yet on disk (the window mode F11 set, say);
    // edits a page still asks to apply stay unsaved, as they are unapplied.
    for (RegisteredConfig& entry : r.configs) {
        const nlohmann::json document = entry.config->to_json();
        if (differs_from_file(entry.config->get_config_path(), document)) {
            (void)entry.config->save(document);
        }
    }
}

// Their created flags, in the pages' own files.
void reset_general_page();
void reset_graphics_page();

void reset_config_menus() {
    reset_general_page();
    reset_graphics_page();
    reset_mod_menu();
    zarninput::set_general_config(nullptr);
    Registries& r = registries();
    r.configs.clear();
    r.tabs.clear();
    r.loaded.store(false);
    r.modal.store(nullptr);
}

} // namespace config

void open_quit_game_prompt() {
    open_choice_prompt(
        "Are you sure you want to quit?", "Any progress since your last save will be lost.", "Quit", "Cancel",
        [] { zarn::quit(); }, {}, ButtonStyle::Danger, ButtonStyle::Tertiary, true);
}

} // namespace zarnui
