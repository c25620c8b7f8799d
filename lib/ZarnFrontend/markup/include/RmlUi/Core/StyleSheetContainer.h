#pragma once

// The rules of one or more style sheets, in order. Documents take a container
// and match their elements against the rules compiled from it at that time.

#include "RmlUi/Core/Types.h"

#include <mutex>
#include <vector>

namespace Rml {

class Stream;
class StyleSheet;
namespace style {
struct RuleBlock;
} // namespace style

class StyleSheetContainer : public NonCopyMoveable {
public:
    StyleSheetContainer();
    ~StyleSheetContainer();

    // Appends the rules of the style-sheet text the stream holds (from its
    // position to its end). Malformed parts are dropped and logged; false only
    // without a stream.
    bool LoadStyleSheetContainer(Stream* stream, int begin_line_number = 1);

    // The other container's rules after these.
    void MergeStyleSheetContainer(const StyleSheetContainer& container);
    // A new container with these rules, then the other's.
    SharedPtr<StyleSheetContainer> CombineStyleSheetContainer(const StyleSheetContainer& container) const;

    // The rules compiled for matching, made again after a change.
    SharedPtr<const StyleSheet> GetCompiledStyleSheet() const;

    // Rules with at least one property, counted as written (a comma list is one).
    int GetNumRules() const;

private:
    std::vector<SharedPtr<const style::RuleBlock>> rules;
    mutable std::mutex mutex;
    mutable SharedPtr<const StyleSheet> compiled;
};

} // namespace Rml
