/*
 * Supplies the style rules that every document starts from and attaches them as documents load.
 * The body rule is generated from the typography settings and joined to a fixed block of element
 * rules; load_base_styles parses that text, merges a style sheet file into it if one can be read,
 * stores the result and registers a plugin with RmlUi. The plugin's load callback then combines
 * the stored sheet with the one the document brings. One mutex guards both the cached text and the
 * shared sheet.
 */
#include "zarnui/base_styles.hpp"

#include "zarnui/primary_font.hpp"
#include "zarnui/theme.hpp"

#include "RmlUi/Core/Core.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/StreamMemory.h"
#include "RmlUi/Core/StyleSheetContainer.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

namespace zarnui {

namespace {

// The default element rules, after the body rule and its newline.
constexpr char built_in_rules[] = R"(
*, *:before, *:after {
  box-sizing: border-box;
}

div, p, h1 { display: block; }
em { font-style: italic; }
strong { font-weight: bold; }
select { text-align: left; }
p { text-align: left; }

input.text,
input.password,
select,
textarea {
  height: auto;
}

input.radio {
  flex: 0;
  width: 0dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}

input.checkbox {
  width: 20dp;
  height: 20dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}

scrollbarvertical, scrollbarhorizontal {
  margin: 0;
  border: 0;
}
scrollbarvertical slidertrack, scrollbarhorizontal slidertrack {
  background: PrimaryL;
  opacity: 0.05;
}
scrollbarvertical sliderbar, scrollbarhorizontal sliderbar {
  border-radius: 5dp;
  background: PrimaryL;
  opacity: 0.1;
}

scrollbarvertical sliderbar:hover:not(:active), scrollbarhorizontal sliderbar:hover:not(:active) {
  opacity: 0.2;
}
scrollbarvertical sliderbar:active, scrollbarhorizontal sliderbar:active {
  opacity: 0.3;
}

scrollbarvertical sliderarrowdec, scrollbarvertical sliderarrowinc, scrollbarhorizontal sliderarrowdec, scrollbarhorizontal sliderarrowinc {
  width: 0;
  height: 0;
}

scrollbarvertical {
  width: 12dp;
}
scrollbarvertical slidertrack {
  width: 12dp;
}
scrollbarvertical sliderbar {
  width: 12dp;
}

scrollbarhorizontal {
  height: 12dp;
}
scrollbarhorizontal slidertrack {
  height: 12dp;
}
scrollbarhorizontal sliderbar {
  height: 12dp;
}
)";

std::string make_body_rule() {
    const Typography& body = get_typography(LabelStyle::Body);
    std::string rule = "body {\n  width: 100%;\n  height: 100%;\n  color: Text;\n  font-size: ";
    rule += std::to_string(static_cast<int>(body.font_size));
    rule += "dp;\n  letter-spacing: ";
    rule += std::to_string(static_cast<int>(body.letter_spacing));
    rule += "dp;\n  line-height: ";
    rule += std::to_string(static_cast<int>(body.line_height));
    rule += "dp;\n  font-style: ";
    rule += body.italic ? "italic" : "normal";
    rule += ";\n  font-weight: ";
    rule += std::to_string(body.font_weight);
    rule += ";\n  font-family: \"";
    rule += get_primary_font_family();
    rule += "\";\n}\n";
    return rule;
}

std::mutex base_mutex;
std::string base_text;
std::shared_ptr<Rml::StyleSheetContainer> base_sheet;

// The stream reads the text in place without copying it. That is enough because the parsing is
// finished when this returns. The source name serves to identify the sheet in RmlUi's messages.
std::shared_ptr<Rml::StyleSheetContainer> parse_sheet(const std::string& text, const std::string& source_url) {
    Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(text.data()), text.size());
    stream.SetSourceURL(source_url);
    return Rml::Factory::InstanceStyleSheetStream(&stream);
}

// The whole file, its size taken by seeking to its end; false when it cannot be
// opened, measured or read in full.
bool read_file(const std::filesystem::path& path, std::string& content) {
    std::ifstream file(path, std::ios::binary);
    if (!file || !file.seekg(0, std::ios::end)) {
        return false;
    }
    // tellg reports a failure as -1, which has to be caught before the value is turned into an
    // unsigned size.
    const std::streamoff size = file.tellg();
    if (size < 0 || !file.seekg(0, std::ios::beg)) {
        return false;
    }
    content.resize(static_cast<std::size_t>(size));
    // An empty file counts as read, with empty content.
    return size == 0 || static_cast<bool>(file.read(content.data(), size));
}

// The part after the last '/' or '\\', in UTF-8.
std::string file_name_of(const std::filesystem::path& path) {
    // Both separators count on every platform: "themes/dark.rcss" and "themes\dark.rcss" each give
    // "dark.rcss". A path that ends in a separator gives an empty name.
    const std::u8string text = path.u8string();
    const std::size_t slash = text.find_last_of(u8"/\\");
    const std::u8string name = slash == std::u8string::npos ? text : text.substr(slash + 1);
    return std::string(name.begin(), name.end());
}

// RmlUi keeps only the pointer it is given, so the plugin is a static object that outlives the
// registration.
InitializeBaseRcssPlugin& plugin() {
    static InitializeBaseRcssPlugin instance;
    return instance;
}

} // namespace

const std::string& get_base_styles() {
    std::lock_guard lock(base_mutex);
    // Empty text means not built yet. Once built, the text is never changed, so the returned
    // reference stays good after the lock is released.
    if (base_text.empty()) {
        base_text = make_body_rule() + "\n" + built_in_rules;
    }
    return base_text;
}

void load_base_styles(const std::filesystem::path& rcss_path) {
    // get_base_styles takes base_mutex itself, and the mutex is not recursive, so this call has to
    // stay outside the locked block below.
    auto sheet = parse_sheet(get_base_styles(), "zarnui base styles");
    std::string content;
    std::error_code error;
    // The directory test comes first because some platforms open a directory like a file and
    // report a meaningless size for it. With the error code, a missing path does not throw but
    // goes on to fail in read_file.
    if (std::filesystem::is_directory(rcss_path, error) || !read_file(rcss_path, content)) {
        std::fprintf(stderr, "Could not read the style sheet %s; only the built-in rules apply\n",
                     rcss_path.string().c_str());
        std::fflush(stderr);
    } else if (const auto file_sheet = parse_sheet(content, file_name_of(rcss_path))) {
        // Merged after the built-in rules, so the file's rule wins where two are equally specific.
        // A file that does not parse leaves the built-in rules alone.
        sheet->MergeStyleSheetContainer(*file_sheet);
    }
    {
        std::lock_guard lock(base_mutex);
        base_sheet = std::move(sheet);
    }
    // Registered only after the sheet is stored, so the first document the plugin hears of already
    // finds it.
    Rml::RegisterPlugin(&plugin());
}

} // namespace zarnui

InitializeBaseRcssPlugin::~InitializeBaseRcssPlugin() = default;

int InitializeBaseRcssPlugin::GetEventClasses() {
    return Rml::Plugin::EVT_DOCUMENT;
}

void InitializeBaseRcssPlugin::OnDocumentLoad(Rml::ElementDocument* document) {
    std::shared_ptr<Rml::StyleSheetContainer> base;
    {
        // Only the pointer is copied under the lock. The copy keeps the sheet alive while it is
        // combined, even if load_base_styles replaces it meanwhile.
        std::lock_guard lock(zarnui::base_mutex);
        base = zarnui::base_sheet;
    }
    if (base == nullptr || document == nullptr) {
        return;
    }
    const Rml::StyleSheetContainer* own = document->GetStyleSheetContainer();
    // Combining produces a new container, so the shared base sheet is not altered by any document.
    // A document without a sheet gets the base combined with an empty one, and thus a container of
    // its own too.
    document->SetStyleSheetContainer(own != nullptr ? own->CombineStyleSheetContainer(*base)
                                                    : base->CombineStyleSheetContainer(Rml::StyleSheetContainer()));
}
