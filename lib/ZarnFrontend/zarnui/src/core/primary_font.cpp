/*
 * Keeps one font file and family for the whole program; the getters return references into that
 * shared object, so a later registration changes what earlier callers see.
 */
#include "zarnui/primary_font.hpp"

namespace zarnui {

namespace {

struct PrimaryFont {
    std::string file;
    std::string family;
};

PrimaryFont& primary_font() {
    static PrimaryFont font;
    return font;
}

} // namespace

void register_primary_font(const std::string& font_file, const std::string& font_family) {
    primary_font() = {font_file, font_family};
}

const std::string& get_primary_font_file() {
    return primary_font().file;
}
const std::string& get_primary_font_family() {
    return primary_font().family;
}

} // namespace zarnui
