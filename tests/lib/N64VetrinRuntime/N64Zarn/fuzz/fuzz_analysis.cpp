// Jump-table analysis over arbitrary words: the input is the code image; its
// first two bytes choose where the function starts and how many words it has.
// Found tables must hold only targets inside the function, read from the image.

#include "analysis_fixtures.hpp"
#include "fuzz_driver.hpp"

#include "n64zarn/analysis.hpp"
#include "n64zarn/decoder.hpp"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using n64zarn_fuzz::require;
    static N64Zarn::Decoder decoder;
    if (size < 2) {
        return 0;
    }
    N64Zarn::Context context;
    context.rom.assign(data, data + size);
    std::size_t words_in_image = size / 4;
    std::size_t first = words_in_image == 0 ? 0 : data[0] % words_in_image;
    std::size_t count = std::min<std::size_t>(data[1], words_in_image - first);

    N64Zarn::FunctionEntry function;
    function.vram = 0x80100000u + static_cast<std::uint32_t>(4 * first);
    function.rom = static_cast<std::uint32_t>(4 * first);
    function.words.resize(count);
    if (count != 0) {
        std::memcpy(function.words.data(), data + 4 * first, 4 * count);
    }
    std::vector<N64Zarn::Instruction> instructions;
    decoder.decode_function(function.words, function.vram, instructions);
    std::vector<N64Zarn::JumpTable> tables;
    if (!N64Zarn::analyze_function(context, function, instructions, tables)) {
        return 0;
    }
    const std::uint64_t end = function.vram + 4 * std::uint64_t{count};
    for (std::size_t t = 0; t < tables.size(); t++) {
        const N64Zarn::JumpTable& table = tables[t];
        require(!table.targets.empty(), "a table has targets");
        require(t == 0 || tables[t - 1].table_vram <= table.table_vram, "tables in address order");
        require(std::uint64_t{table.table_rom} + 4 * table.targets.size() <= size, "table inside the image");
        for (std::uint32_t target : table.targets) {
            require(target >= function.vram && target < end, "target inside the function");
        }
    }
    return 0;
}

namespace n64zarn_fuzz {

std::vector<std::vector<std::uint8_t>> seeds() {
    const auto& program = n64zarn_test::analysis_fixtures::program;
    std::vector<std::vector<std::uint8_t>> out;
    // Each fixture function as the window: the image with its first bytes set to
    // the function's place. Those bytes are code too; the window starts past them.
    for (const char* label : {"sw", "lo_first", "spill", "adjacent", "same_table", "outside", "lw_unaligned"}) {
        std::vector<std::uint8_t> image(program.image.begin(), program.image.end());
        std::size_t start = program.offset(label) / 4;
        image[0] = static_cast<std::uint8_t>(start);
        image[1] = 64;
        out.push_back(std::move(image));
    }
    return out;
}

} // namespace n64zarn_fuzz
