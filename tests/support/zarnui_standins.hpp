#pragma once

// Stand-ins for the UI state's services that the UI contexts call: the error
// box records its text (and writes it to stderr, where death tests read it),
// empty documents come from one markup context the test names.

#include <string>
#include <vector>

namespace Rml {
class Context;
} // namespace Rml

namespace zarnui_test {

void set_document_context(Rml::Context* context);
std::vector<std::string>& boxed_messages();

} // namespace zarnui_test
