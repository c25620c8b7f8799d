/*
 * Keeps one process-wide table of named parser slots, filled with the built-in parsers on first
 * use. A mutex guards the search and growth of the table, while the parser inside a slot is an
 * atomic that can be loaded without the lock. Slots are never removed here, so a caller may keep a
 * slot's address.
 */
#include "ParserRegistry.hpp"

#include "PropertyParsers.hpp"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Rml::style {

namespace {

struct Registry {
    Registry() {
        add_built_in("number", std::make_unique<PropertyParserNumber>(PropertyParserNumber::Kind::Number));
        add_built_in("length", std::make_unique<PropertyParserNumber>(PropertyParserNumber::Kind::Length));
        add_built_in("length_percent",
                     std::make_unique<PropertyParserNumber>(PropertyParserNumber::Kind::LengthPercent));
        add_built_in("number_length_percent",
                     std::make_unique<PropertyParserNumber>(PropertyParserNumber::Kind::NumberLengthPercent));
        add_built_in("keyword", std::make_unique<PropertyParserKeyword>());
        add_built_in("string", std::make_unique<PropertyParserString>());
        add_built_in("color", std::make_unique<PropertyParserColour>());
        add_built_in("transform", std::make_unique<PropertyParserTransform>());
        add_built_in("font_weight", std::make_unique<PropertyParserFontWeight>());
    }

    // The slot gets bare pointers and built_ins keeps the ownership, so a later reset can put the
    // parser back without making a new one. The pointers must be taken before the move empties
    // parser.
    void add_built_in(const char* name, std::unique_ptr<PropertyParser> parser) {
        ParserSlot& slot = slots.emplace_back();
        slot.name = name;
        slot.built_in = parser.get();
        slot.parser.store(parser.get(), std::memory_order_release);
        built_ins.push_back(std::move(parser));
    }

    std::mutex mutex;
    std::deque<ParserSlot> slots; // addresses stay put
    std::vector<std::unique_ptr<PropertyParser>> built_ins;
};

// Never destroyed: parsed properties may be read during static teardown.
Registry& registry() {
    static Registry* instance = new Registry();
    return *instance;
}

// The caller must hold r.mutex, since another thread could otherwise add a slot during the walk.
ParserSlot* find_locked(Registry& r, const String& name) {
    for (ParserSlot& slot : r.slots) {
        if (slot.name == name) {
            return &slot;
        }
    }
    return nullptr;
}

} // namespace

ParserSlot* FindExistingParserSlot(const String& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return find_locked(r, name);
}

ParserSlot& FindParserSlot(const String& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (ParserSlot* slot = find_locked(r, name)) {
        return *slot;
    }
    // Still under the lock of the search, so two threads asking for the same new name get one
    // slot.
    ParserSlot& slot = r.slots.emplace_back();
    slot.name = name;
    return slot;
}

void ResetParserSlots() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (ParserSlot& slot : r.slots) {
        slot.parser.store(slot.built_in, std::memory_order_release);
    }
}

} // namespace Rml::style
