#include "EventSpecification.hpp"

#include "RmlUi/Core/Log.h"

#include <array>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace Rml::events {

namespace {

using Phase = DefaultActionPhase;

// Indexed by EventId.
const std::array<EventSpecification, static_cast<std::size_t>(EventId::NumDefinedIds)> defined = {{
    {EventId::Invalid, "invalid", false, false, Phase::None},
    {EventId::Mousedown, "mousedown", true, true, Phase::TargetAndBubble},
    {EventId::Mousescroll, "mousescroll", true, true, Phase::None},
    {EventId::Mouseover, "mouseover", true, true, Phase::Target},
    {EventId::Mouseout, "mouseout", true, true, Phase::Target},
    {EventId::Focus, "focus", false, false, Phase::Target},
    {EventId::Blur, "blur", false, false, Phase::Target},
    {EventId::Keydown, "keydown", true, true, Phase::TargetAndBubble},
    {EventId::Keyup, "keyup", true, true, Phase::TargetAndBubble},
    {EventId::Textinput, "textinput", true, true, Phase::TargetAndBubble},
    {EventId::Mouseup, "mouseup", true, true, Phase::TargetAndBubble},
    {EventId::Click, "click", true, true, Phase::TargetAndBubble},
    {EventId::Dblclick, "dblclick", true, true, Phase::TargetAndBubble},
    {EventId::Load, "load", false, false, Phase::None},
    {EventId::Unload, "unload", false, false, Phase::None},
    {EventId::Show, "show", false, false, Phase::None},
    {EventId::Hide, "hide", false, false, Phase::None},
    {EventId::Mousemove, "mousemove", true, true, Phase::None},
    {EventId::Dragmove, "dragmove", true, true, Phase::None},
    {EventId::Drag, "drag", false, true, Phase::Target},
    {EventId::Dragstart, "dragstart", false, true, Phase::Target},
    {EventId::Dragover, "dragover", true, true, Phase::None},
    {EventId::Dragdrop, "dragdrop", true, true, Phase::None},
    {EventId::Dragout, "dragout", true, true, Phase::None},
    {EventId::Dragend, "dragend", false, true, Phase::None},
    {EventId::Handledrag, "handledrag", false, true, Phase::None},
    {EventId::Resize, "resize", false, false, Phase::None},
    {EventId::Scroll, "scroll", false, true, Phase::None},
    {EventId::Change, "change", false, true, Phase::None},
    {EventId::Submit, "submit", true, true, Phase::None},
    {EventId::Tabchange, "tabchange", false, true, Phase::None},
}};

// Documents are built on several threads (each holding its own UI context), so
// the custom names are guarded.
struct Custom {
    std::mutex mutex;
    std::deque<EventSpecification> specifications; // index = id - FirstCustomId
    std::unordered_map<String, EventId> ids;
};

Custom& custom() {
    static Custom* instance = new Custom(); // never destroyed: documents may outlive static teardown
    return *instance;
}

const std::unordered_map<String, EventId>& defined_ids() {
    static const std::unordered_map<String, EventId> ids = [] {
        std::unordered_map<String, EventId> made;
        for (const EventSpecification& specification : defined) {
            made.emplace(specification.type, specification.id);
        }
        return made;
    }();
    return ids;
}

} // namespace

EventSpecification Get(EventId id) {
    const auto index = static_cast<std::size_t>(id);
    if (index < defined.size()) {
        return defined[index];
    }
    Custom& table = custom();
    std::lock_guard lock(table.mutex);
    const std::size_t custom_index = index - static_cast<std::size_t>(EventId::FirstCustomId);
    return custom_index < table.specifications.size() ? table.specifications[custom_index] : defined[0];
}

EventId GetId(const String& type) {
    const auto& ids = defined_ids();
    if (const auto found = ids.find(type); found != ids.end()) {
        return found->second;
    }
    Custom& table = custom();
    std::lock_guard lock(table.mutex);
    const auto found = table.ids.find(type);
    return found != table.ids.end() ? found->second : EventId::Invalid;
}

EventId GetIdOrInsert(const String& type) {
    if (const EventId id = GetId(type); id != EventId::Invalid || type == "invalid") {
        return id;
    }
    Custom& table = custom();
    std::lock_guard lock(table.mutex);
    if (const auto found = table.ids.find(type); found != table.ids.end()) {
        return found->second;
    }
    const std::size_t next = static_cast<std::size_t>(EventId::FirstCustomId) + table.specifications.size();
    if (next >= static_cast<std::size_t>(EventId::MaxNumIds)) {
        Log::Message(Log::LT_ERROR, "No event id left for '%s'.", type.c_str());
        return EventId::Invalid;
    }
    const auto id = static_cast<EventId>(next);
    table.specifications.push_back({id, type, true, true, DefaultActionPhase::None});
    table.ids.emplace(type, id);
    return id;
}

} // namespace Rml::events
