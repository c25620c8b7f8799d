/*
 * Collects parsed rules from streams and other containers and compiles them into a StyleSheet on
 * first request. Each change to the rules drops the compiled sheet, so the next
 * GetCompiledStyleSheet builds a new one, while holders of the old sheet keep it. The mutex guards
 * both the rules and the compiled pointer.
 */
#include "RmlUi/Core/StyleSheetContainer.h"

#include "StyleSheet.hpp"
#include "StyleSheetParser.hpp"

#include "RmlUi/Core/Stream.h"

#include <memory>

namespace Rml {

StyleSheetContainer::StyleSheetContainer() = default;
StyleSheetContainer::~StyleSheetContainer() = default;

// Returns false only for a null stream; malformed rules are logged and dropped by the parser.
// Parsing fills a local list before the lock is taken, so other threads do not wait for it.
bool StyleSheetContainer::LoadStyleSheetContainer(Stream* stream, int begin_line_number) {
    if (stream == nullptr) {
        return false;
    }
    String text;
    stream->Read(text, stream->Length());
    style::RuleList parsed;
    style::ParseStyleSheet(text, stream->GetSourceURL(), begin_line_number, parsed);
    std::lock_guard lock(mutex);
    rules.insert(rules.end(), parsed.begin(), parsed.end());
    compiled.reset();
    return true;
}

void StyleSheetContainer::MergeStyleSheetContainer(const StyleSheetContainer& container) {
    // Merging with itself needs its own path: the same mutex must not be locked twice, and a
    // vector cannot insert a range of its own elements.
    if (&container == this) {
        std::lock_guard lock(mutex);
        const auto copy = rules;
        rules.insert(rules.end(), copy.begin(), copy.end());
        compiled.reset();
        return;
    }
    // Locks both mutexes without deadlock, even when two threads merge a pair of containers in
    // opposite directions.
    std::scoped_lock lock(mutex, container.mutex);
    rules.insert(rules.end(), container.rules.begin(), container.rules.end());
    compiled.reset();
}

SharedPtr<StyleSheetContainer>
StyleSheetContainer::CombineStyleSheetContainer(const StyleSheetContainer& container) const {
    auto combined = std::make_shared<StyleSheetContainer>();
    {
        std::lock_guard lock(mutex);
        combined->rules = rules;
    }
    combined->MergeStyleSheetContainer(container);
    return combined;
}

SharedPtr<const StyleSheet> StyleSheetContainer::GetCompiledStyleSheet() const {
    std::lock_guard lock(mutex);
    if (!compiled) {
        compiled = std::make_shared<const StyleSheet>(rules);
    }
    return compiled;
}

int StyleSheetContainer::GetNumRules() const {
    std::lock_guard lock(mutex);
    return static_cast<int>(rules.size());
}

} // namespace Rml
