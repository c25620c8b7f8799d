#pragma once

// Modal windows: a full-screen tree in a UI context of its own with a dimmed
// overlay, a bordered window (header bar and body) and a footer naming the menu
// actions it answers to with the glyphs bound to them; the tabbed modal adds a
// tab strip in the header and builds one page per tab, lazily.

#include "zarnui/config_page.hpp"
#include "zarnui/element.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarnui {

class TabSet;

using ModalType = std::uint32_t;

enum class TabCloseContext : std::uint32_t {
    // Another tab is entered, or the modal is opened and its tab entered again.
    SwitchingTab = 0,
    ModalClosing = 1,
};

struct TabContext {
    TabContext() = default;
    TabContext(const TabContext&) = default;
    TabContext& operator=(const TabContext&) = default;
    virtual ~TabContext() = default;

    std::string name;
    std::string id;
    std::function<void(ContextId, Element*)> page_builder;
    std::function<bool(TabCloseContext)> can_close;
    std::function<void(TabCloseContext)> on_close;
};

// FNV-1a over the four bytes of the action's value.
struct MenuActionHash {
    std::size_t operator()(MenuAction action) const noexcept;
};

struct MenuActionEntry {
    std::function<void()> action;
    std::string label;
};

class ModalOverlay : public Element {
public:
    ModalOverlay(ResourceId id, Element* parent);
    std::string_view get_type_name() override;
};

class Modal : public Element {
public:
    Modal(ResourceId id, Element* parent, ContextId context, ModalType type);
    ~Modal() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;
    virtual void open();
    virtual bool close();

    // Replaces action and label together and re-renders the footer; an empty
    // label keeps the action without a prompt.
    void set_menu_action(MenuAction action, std::function<void()> callback, std::string label);
    void set_on_close(std::function<void()> callback) { on_close = std::move(callback); }
    void render_menu_prompts();

    bool is_open() const { return open_flag; }
    Element* get_window() const { return window; }
    ModalOverlay* get_overlay() const { return overlay; }
    Element* get_prompt_footer() const { return prompt_footer; }
    ModalType get_modal_type() const { return modal_type; }
    std::int32_t get_prompt_device() const { return prompt_device; }
    std::int32_t get_prompt_profile() const { return prompt_profile; }

protected:
    bool open_flag = false;
    Element* window = nullptr;

public:
    ConfigHeaderFooter* header = nullptr;

protected:
    ModalOverlay* overlay = nullptr;

public:
    Element* body = nullptr;

protected:
    Element* prompt_footer = nullptr;
    ModalType modal_type = 0;
    std::function<void()> on_close;
    std::unordered_map<MenuAction, MenuActionEntry, MenuActionHash> menu_actions;
    std::int32_t prompt_device = 2;
    std::int32_t prompt_profile = -1;

public:
    ContextId context;
};

class TabbedModal : public Modal {
public:
    TabbedModal(ResourceId id, Element* parent, ContextId context, ModalType type);
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;
    void open() override;
    bool close() override;

    void add_tab(std::string name, std::string id, std::function<void(ContextId, Element*)> builder,
                 std::function<bool(TabCloseContext)> can_close, std::function<void(TabCloseContext)> on_close);
    void set_active_tab(std::int32_t index);
    void select_tab_by_id(std::string_view id);
    void set_tab_enabled(std::string_view id, bool enabled);

    const std::vector<TabContext>& get_tabs() const { return tabs; }
    TabSet* get_tab_set() const { return tab_set; }
    std::int32_t get_built_tab() const { return built_tab; }
    std::int32_t get_current_tab() const { return current_tab; }

protected:
    std::int32_t initialize_tab(TabContext& tab);

private:
    bool is_tab_index(std::int32_t index) const;
    // Asks the current tab to be left and enters n; false when it refused.
    void leave_current_tab(std::int32_t n);
    void step_tab(std::int32_t direction);
    // The first tab with the id, -1 when none or no tab set.
    std::int32_t find_tab(std::string_view id) const;

    std::vector<TabContext> tabs;
    TabSet* tab_set = nullptr;
    std::int32_t built_tab = -1;
    std::int32_t current_tab = -1;
};

// A new context holding a new tabbed modal under its root; the context owns it.
TabbedModal* create_tabbed_modal(ModalType type);
// The same for a plain modal.
Modal* create_modal(ModalType type);

} // namespace zarnui
