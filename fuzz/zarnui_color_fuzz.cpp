// Colour texts from outside (style sheets and markup of mods) through the UI's
// colour parser: any text either fails, leaving the property alone, or gives a
// colour, the same one every time.
#include "fuzz_seeds.hpp"

#include "zarnui/color_parser.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

zarn::fuzz::Seeds seeds() {
    return {"#abc",
            "#abcd",
            "#00ff0080",
            "#12345",
            "rgb(100%, 50%, 0%)",
            "rgba(10, 20, 30, 0.5)",
            "rgba(10, 20, 30)",
            "rgb(300, -5, 12)",
            "RGB(1, 2, 3)",
            "PRIMARYA20",
            "primarya20",
            "Grey",
            "rgb(1e400%, nan, -99999999999999999999)",
            "rgba(\"1, 2\", 3, 4)",
            "rgb(",
            ""};
}

const zarnui::PropertyParserColorHack parser;

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Rml::Property untouched(Rml::Colourb(1, 2, 3, 4), Rml::Unit::COLOUR);
    Rml::Property first = untouched;
    const bool parsed = parser.ParseValue(first, text, {});
    if (!parsed && !(first == untouched)) {
        std::abort();
    }
    if (parsed) {
        Rml::Property second;
        if (first.unit != Rml::Unit::COLOUR || !parser.ParseValue(second, text, {}) || !(second == first)) {
            std::abort();
        }
    }
    return 0;
}
