#pragma once

// The base style sheet every UI document starts from: a body rule made from the
// theme's Body typography and the primary font, the built-in element rules, then
// the rules of the asset file "zarn.rcss".

#include "RmlUi/Core/Plugin.h"

#include <filesystem>
#include <string>

namespace zarnui {

// The body rule, a newline and the built-in rules; built on the first call.
const std::string& get_base_styles();

// Builds the base sheet from the base text and the file's rules (a missing or
// unreadable file is reported on standard error and leaves the built-in rules),
// then registers the plug-in that gives every later document the base sheet.
void load_base_styles(const std::filesystem::path& rcss_path);

} // namespace zarnui

// Gives each document the base rules as it is made: after its own, when it has any.
class InitializeBaseRcssPlugin : public Rml::Plugin {
public:
    ~InitializeBaseRcssPlugin() override;
    int GetEventClasses() override;
    void OnDocumentLoad(Rml::ElementDocument* document) override;
};
