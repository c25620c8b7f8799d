#pragma once

// UI contexts: one markup document with its root element and every resource
// made in it, opened by at most one thread at a time; changes queued from any
// thread are applied by the UI thread once per frame.

#include "zarnui/document.hpp"
#include "zarnui/ids.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/slot_map.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace Rml {
class ElementDocument;
} // namespace Rml

namespace zarnui {

struct ResourceIdHash {
    std::size_t operator()(ResourceId id) const noexcept { return id.slot_id; }
};

struct PendingText {
    std::string text;
    ResourceId target;
};

struct UIContext {
    UIContext(Rml::ElementDocument* document);
    ~UIContext();

    std::mutex mutex;
    SlotMap<std::unique_ptr<Style>> resources;
    Rml::ElementDocument* document;
    Document root;
    Element* autofocus = nullptr;
    std::vector<Element*> loose_elements;
    std::unordered_set<ResourceId, ResourceIdHash> pending_updates;
    std::vector<PendingText> pending_texts;
    bool captures_input = true;
    bool captures_mouse = true;
};

ContextId create_context();
ContextId register_context(Rml::ElementDocument* document);
ContextId try_close_current_context();
ContextId get_current_context();
ContextId find_context_by_document(Rml::ElementDocument* document);
void destroy_all_contexts();
[[noreturn]] void context_error(std::uint32_t code);
// The message of an error code.
const char* context_error_message(std::uint32_t code);

// Services of the UI state: the blocking error box, the empty documents of the
// main markup context and hiding every shown context (the assets folder is in
// program_config.hpp).
void message_box(const char* text);
Rml::ElementDocument* create_empty_document();
void hide_all_contexts();

template <typename T, typename... Args>
T* ContextId::create_element(Args&&... args) const {
    const ResourceId resource = create_resource_id(true);
    auto element = std::make_unique<T>(resource, std::forward<Args>(args)...);
    return static_cast<T*>(add_resource(resource, std::move(element)));
}

} // namespace zarnui
