/*
 * Keeps the process-wide registry of UI contexts and the rules for working inside one. A thread
 * opens a context, which locks that context's mutex and records it in a thread-local; creating,
 * updating and destroying resources then require that very context to be open, and a breach ends
 * in context_error. Updates and texts are queued meanwhile and carried out by process_updates.
 * Lookups of the root, document, autofocus element and capture flags go through the registry under
 * its own lock and need no open context. Shutdown opens the contexts one after another by hand,
 * empties them and then clears the registry.
 */
#include "zarnui/context.hpp"

#include "vetrin/error.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/DocumentHeader.h"
#include "RmlUi/Core/ElementDocument.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace zarnui {

namespace {

constexpr std::uint32_t no_id = 0xFFFFFFFFu;

struct DocumentHash {
    // FNV-1a over the pointer's bytes, low byte first.
    std::size_t operator()(const Rml::ElementDocument* document) const noexcept {
        auto value = reinterpret_cast<std::uint64_t>(document);
        std::uint64_t hash = 14695981039346656037ull;
        for (int i = 0; i < 8; i++) {
            hash ^= (value >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

// One mutex guards both containers. It is recursive because a holder may call a function that
// locks it again, as get_last_focused_element does through get_root_element.
struct Registry {
    std::recursive_mutex mutex;
    SlotMap<UIContext> contexts;
    std::unordered_map<const Rml::ElementDocument*, ContextId, DocumentHash> documents;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

struct OpenContext {
    UIContext* context = nullptr;
    ContextId id{no_id};
};

// Each thread has its own record, so it can have one context open at a time while other threads
// work in other contexts. A null pointer means that none is open.
thread_local OpenContext open_context;

// Shared by all contexts registered without a document, so that their root still has a markup
// element to wrap. Built on the first call.
Rml::ElementDocument* placeholder_document() {
    static std::unique_ptr<Rml::ElementDocument> placeholder = std::make_unique<Rml::ElementDocument>("");
    return placeholder.get();
}

// The open context when it is `id`; the two error codes otherwise.
UIContext& require_open(ContextId id, std::uint32_t none_code, std::uint32_t other_code) {
    if (open_context.context == nullptr) {
        context_error(none_code);
    }
    if (open_context.id != id) {
        context_error(other_code);
    }
    return *open_context.context;
}

// The caller holds the registry mutex. Gives null for an id that is no longer live, and the caller
// picks the error code.
UIContext* live_context(ContextId id) {
    return registry().contexts.get(id.slot_id);
}

// Null passes through, because a slot stays empty between create_resource_id and add_resource. The
// static_cast rests on is_element alone.
Element* as_element(Style* style) {
    return style != nullptr && style->is_element() ? static_cast<Element*>(style) : nullptr;
}

// The position of a text is its error code, so an entry put in the middle would shift the codes
// used throughout this code. For example, destroy_resource passes 16 for a resource that doesn't
// exist in the context.
constexpr std::array<const char*, 21> error_messages = {
    "Attempted to open a UI context without closing another UI context",
    "Attempted to open an invalid UI context",
    "Attempted to close a UI context without one being open",
    "Attempted to close a different UI context than the one that's open",
    "Attempted to destroy an invalid UI element",
    "Attempted to get the current UI context with no UI context open",
    "Attempted to create a UI resource with no open UI context",
    "Attempted to create a UI resource in a different UI context than the one that's open",
    "Attempted to update a UI element with no open UI context",
    "Attempted to update a UI element in a different UI context than the one that's open",
    "Attempted to set the text of a UI element with no open UI context",
    "Attempted to set the text of a UI element in a different UI context than the one that's open",
    "Attempted to get a UI resource with no open UI context",
    "Failed to get a UI resource from the current open UI context",
    "Attempted to destroy a UI resource with no open UI context",
    "Attempted to destroy a UI resource in a different UI context than the one that's open",
    "Attempted to destroy a UI resource that doesn't exist in the current context",
    "Attempted to get the document of an invalid UI context",
    "Attempted to get the autofocus element of an invalid UI context",
    "Attempted to set the autofocus element of an invalid UI context",
    "Internal error in UI context",
};

} // namespace

// The root starts with id 0, because its slot can only be taken once the context exists;
// register_context then gives it the real id.
UIContext::UIContext(Rml::ElementDocument* in_document) : document(in_document), root(ResourceId{0}, in_document) {}

UIContext::~UIContext() = default;

const char* context_error_message(std::uint32_t code) {
    return code < error_messages.size() ? error_messages[code] : "Unknown UI context error";
}

// Callers go on to use the pointer they have just checked, so they rely on this call not
// returning.
void context_error(std::uint32_t code) {
    const std::string text = std::string("Fatal error in mod - ") + context_error_message(code) + ".";
    message_box(text.c_str());
    vetrin::error_exit(__FILE__, __LINE__, "context_error", 1);
}

// Holds the registry lock from the insertion to the last step, so no other thread can look up a
// context whose root has no id yet.
ContextId register_context(Rml::ElementDocument* document) {
    Rml::ElementDocument* shown = document != nullptr ? document : placeholder_document();
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const ContextId id{reg.contexts.insert(shown)};
    // Keys just made are live; a lookup that still failed would be this code's fault.
    UIContext* context = reg.contexts.get(id.slot_id);
    if (context == nullptr) {
        context_error(13);
    }
    const ResourceId root_id{context->resources.insert(nullptr)};
    std::unique_ptr<Style>* root = context->resources.get(root_id.slot_id);
    if (root == nullptr) {
        context_error(13);
    }
    // The root lives inside the context, while its slot holds a plain wrapper with the same id.
    // The wrapper owns neither the markup document nor any children, so destroying it leaves both
    // alone.
    context->root.set_resource_id(root_id);
    *root = std::make_unique<Element>(root_id, shown);
    // The placeholder is not recorded: one key could not name the several contexts that share it.
    if (document != nullptr) {
        reg.documents[document] = id;
    }
    return id;
}

// Needs a thread with no open context and leaves it that way. The context is open only while the
// document's header is processed, and the new document ends up hidden.
ContextId create_context() {
    if (open_context.context != nullptr) {
        context_error(0);
    }
    Rml::ElementDocument* document = create_empty_document();
    const ContextId id = register_context(document);
    id.open();
    if (document != nullptr) {
        Rml::DocumentHeader header;
        // The header names the asset folder itself as its source.
        const std::u8string source = get_asset_path("").u8string();
        header.source.assign(source.begin(), source.end());
        document->ProcessHeader(&header);
    }
    id.close();
    if (document != nullptr) {
        document->Hide();
    }
    return id;
}

void ContextId::open() const {
    if (open_context.context != nullptr) {
        context_error(0);
    }
    UIContext* context;
    {
        // The registry lock ends with this block, before the context's mutex is taken. Otherwise a
        // thread waiting for a busy context would keep all others out of the registry.
        std::lock_guard lock(registry().mutex);
        context = live_context(*this);
    }
    if (context == nullptr) {
        context_error(1);
    }
    context->mutex.lock();
    open_context = OpenContext{context, *this};
}

void ContextId::close() const {
    if (open_context.context == nullptr) {
        context_error(2);
    }
    if (open_context.id != *this) {
        context_error(3);
    }
    // Kept in a local, since clearing the record drops the pointer that the unlock needs.
    UIContext* context = open_context.context;
    open_context = OpenContext{};
    context->mutex.unlock();
}

// The result tells the caller whether it has to close the context again: true means opened here,
// false means it was open already. With a different context open, open() ends in error 0.
bool ContextId::open_if_not_already() const {
    if (open_context.context != nullptr && open_context.id == *this) {
        return false;
    }
    open();
    return true;
}

// Returns the closed id so that the caller can reopen it later, or the null id when there was
// nothing to close.
ContextId try_close_current_context() {
    if (open_context.context == nullptr) {
        return ContextId::null();
    }
    const ContextId id = open_context.id;
    id.close();
    return id;
}

ContextId get_current_context() {
    if (open_context.context == nullptr) {
        context_error(5);
    }
    return open_context.id;
}

// Reserves a slot with an empty pointer, so that an element can know its id before it is stored.
// add_resource fills the slot afterwards. The element bit lets the kind be read from the id
// without a lookup.
ResourceId ContextId::create_resource_id(bool is_element) const {
    UIContext& context = require_open(*this, 6, 7);
    const std::uint32_t key = context.resources.insert(nullptr);
    return ResourceId{is_element ? key | element_resource_bit : key};
}

Style* ContextId::add_resource(ResourceId resource, std::unique_ptr<Style> value) const {
    UIContext& context = require_open(*this, 6, 7);
    std::unique_ptr<Style>* slot = context.resources.get(resource.slot_id);
    if (slot == nullptr) {
        context_error(20);
    }
    *slot = std::move(value);
    Style* stored = slot->get();
    if (Element* element = as_element(stored)) {
        // The id joins type name and slot number with a hyphen. get_focused_element matches on
        // this text, so it has to differ between elements of one context.
        element->set_id(std::string(element->get_type_name()) + "-" + std::to_string(resource.slot_id));
        // New elements get a first update without asking for it.
        context.pending_updates.insert(resource);
    }
    return stored;
}

// For elements whose parent is a wrapper: a wrapper's destructor leaves its children alone, so
// destroy_all_contexts finds them through this list.
void ContextId::add_loose_element(Element* element) const {
    UIContext& context = require_open(*this, 6, 7);
    context.loose_elements.push_back(element);
}

void ContextId::remove_loose_element(Element* element) const {
    UIContext& context = require_open(*this, 6, 7);
    auto& loose = context.loose_elements;
    loose.erase(std::remove(loose.begin(), loose.end(), element), loose.end());
}

void ContextId::queue_element_update(ResourceId resource) const {
    UIContext& context = require_open(*this, 8, 9);
    // The id must be live in this context or be the root's own.
    if (!context.resources.is_live(resource.slot_id) && resource != context.root.get_resource_id()) {
        context_error(9);
    }
    context.pending_updates.insert(resource);
}

void ContextId::queue_set_text(Element* element, std::string text) const {
    UIContext& context = require_open(*this, 10, 11);
    // Stores the id and not the pointer, so a text whose target is destroyed before
    // process_updates finds no element and is dropped.
    context.pending_texts.push_back(PendingText{std::move(text), element->get_resource_id()});
}

void ContextId::destroy_resource(ResourceId resource) const {
    UIContext& context = require_open(*this, 14, 15);
    // Takes the pointer out of the map before the destructor runs, because that destructor
    // destroys the children through this same method and so changes the map again.
    std::optional<std::unique_ptr<Style>> popped = context.resources.pop(resource.slot_id);
    if (!popped) {
        context_error(16);
    }
    // An element destroyed before its context must not be visited again at shutdown.
    if (Element* element = as_element(popped->get())) {
        auto& loose = context.loose_elements;
        loose.erase(std::remove(loose.begin(), loose.end(), element), loose.end());
    }
    // Last on purpose: the search above still needed the living object, and this is where its
    // children go too.
    popped.reset();
}

// The root drops its focus and pointer records first, while the element still exists. The parent's
// child list is not touched here, so callers take the element off it beforehand.
void ContextId::destroy_element(Element* element) const {
    UIContext& context = require_open(*this, 14, 15);
    context.root.forget_element(element);
    destroy_resource(element->get_resource_id());
}

Document* ContextId::get_root_element() const {
    std::lock_guard lock(registry().mutex);
    UIContext* context = live_context(*this);
    if (context == nullptr) {
        context_error(17);
    }
    return &context->root;
}

Rml::ElementDocument* ContextId::get_rml_document() const {
    std::lock_guard lock(registry().mutex);
    UIContext* context = live_context(*this);
    if (context == nullptr) {
        context_error(17);
    }
    return context->document;
}

Element* ContextId::get_autofocus_element() const {
    std::lock_guard lock(registry().mutex);
    UIContext* context = live_context(*this);
    if (context == nullptr) {
        context_error(18);
    }
    return context->autofocus;
}

void ContextId::set_autofocus_element(Element* element) const {
    std::lock_guard lock(registry().mutex);
    UIContext* context = live_context(*this);
    if (context == nullptr) {
        context_error(19);
    }
    context->autofocus = element;
}

// Locks the registry a second time through get_root_element, and holds it until the root's record
// has been read.
Element* ContextId::get_last_focused_element() const {
    std::lock_guard lock(registry().mutex);
    return get_root_element()->get_last_focused();
}

// Goes from the markup layer's focused element back to ours by comparing id texts over all
// resources, so the cost grows with their number. Null when there is no document, no markup
// context, no focus, or no element with that id.
Element* ContextId::get_focused_element() const {
    UIContext& context = require_open(*this, 6, 7);
    Rml::ElementDocument* document = context.document;
    Rml::Context* markup_context = document != nullptr ? document->GetContext() : nullptr;
    Rml::Element* focused = markup_context != nullptr ? markup_context->GetFocusElement() : nullptr;
    if (focused == nullptr) {
        return nullptr;
    }
    Element* found = nullptr;
    context.resources.for_each([&](std::uint32_t, std::unique_ptr<Style>& value) {
        Element* element = as_element(value.get());
        if (found == nullptr && element != nullptr && element->get_id() == focused->GetId()) {
            found = element;
        }
    });
    return found;
}

// A context that is gone counts as capturing nothing and is not an error, unlike in the getters
// above.
bool ContextId::captures_input() const {
    std::lock_guard lock(registry().mutex);
    UIContext* context = live_context(*this);
    return context != nullptr && context->captures_input;
}

bool ContextId::captures_mouse() const {
    std::lock_guard lock(registry().mutex);
    UIContext* context = live_context(*this);
    return context != nullptr && context->captures_mouse;
}

// The pointer is hashed and compared but not followed. An unknown document gives the null id.
ContextId find_context_by_document(Rml::ElementDocument* document) {
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    const auto found = reg.documents.find(document);
    return found != reg.documents.end() ? found->second : ContextId::null();
}

void ContextId::process_updates() const {
    if (open_context.context == nullptr || open_context.id != *this) {
        context_error(20);
    }
    UIContext& context = *open_context.context;
    // Swapped out before the loop: a handler may queue further updates, which land in the fresh
    // container and wait for the next call.
    const auto updates = std::exchange(context.pending_updates, {});
    for (const ResourceId resource : updates) {
        // The root goes through the context's own member, since its slot holds the plain wrapper,
        // which would not run the document's handler.
        if (resource == context.root.get_resource_id()) {
            context.root.handle_event(Event::update());
        } else if (resource.is_element()) {
            // Looked up at its turn, because an earlier handler may have destroyed it.
            if (std::unique_ptr<Style>* slot = context.resources.get(resource.slot_id)) {
                if (Element* element = as_element(slot->get())) {
                    element->handle_event(Event::update());
                }
            }
        }
    }
    // Taken after the updates have run, so a text set by an update handler shows in this same
    // pass.
    const auto texts = std::exchange(context.pending_texts, {});
    for (const PendingText& text : texts) {
        std::unique_ptr<Style>* slot = context.resources.get(text.target.slot_id);
        Element* element = slot != nullptr ? as_element(slot->get()) : nullptr;
        if (element != nullptr && element->get_base() != nullptr) {
            element->get_base()->SetInnerRML(text.text);
        }
    }
}

// Call it with no context open on this thread, since the loop overwrites and then clears that
// record.
void destroy_all_contexts() {
    hide_all_contexts();
    Registry& reg = registry();
    std::lock_guard lock(reg.mutex);
    // The ids are gathered first, so the elements are destroyed outside the registry's own
    // iteration.
    std::vector<ContextId> ids;
    reg.contexts.for_each([&](std::uint32_t key, UIContext&) { ids.push_back(ContextId{key}); });
    for (const ContextId id : ids) {
        UIContext& context = *reg.contexts.get(id.slot_id);
        context.mutex.lock();
        // Destroying elements asks for the current context, so this one has to be on record until
        // its elements are gone.
        open_context = OpenContext{&context, id};
        context.root.clear_children();
        while (!context.loose_elements.empty()) {
            Element* element = context.loose_elements.front();
            // Destroying it takes it off the list.
            id.destroy_resource(element->get_resource_id());
        }
        open_context = OpenContext{};
        context.mutex.unlock();
    }
    // The roots have no children left by now, so their destructors need no open context.
    reg.contexts.clear();
    reg.documents.clear();
}

} // namespace zarnui
