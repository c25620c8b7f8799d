// A mod's "patch.bps" from outside, applied to a small ROM image. Whatever the
// patch says, the applier answers 0, 1 or 2, leaves the output alone unless it
// answers 0, and never produces an image past its cap.
//
// Input: one byte, the source image's length (its bytes are a fixed pattern),
// then the patch.
#include "bps_writer.hpp"
#include "fuzz_seeds.hpp"

#include "zarn/mods/mod_rom_patch.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> source_of(std::size_t length) {
    std::vector<std::uint8_t> source(length);
    for (std::size_t i = 0; i < length; i++) {
        source[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return source;
}

std::string input(std::uint8_t source_length, const std::vector<std::uint8_t>& patch) {
    std::string bytes(1, static_cast<char>(source_length));
    bytes.append(patch.begin(), patch.end());
    return bytes;
}

zarn::fuzz::Seeds seeds() {
    using zarn::test::BpsWriter;
    const std::vector<std::uint8_t> source = source_of(32);
    zarn::fuzz::Seeds list;
    {
        std::vector<std::uint8_t> target(source.begin(), source.begin() + 8);
        target.insert(target.end(), {0xAA, 0xBB});
        target.insert(target.end(), source.begin() + 20, source.begin() + 24);
        target.insert(target.end(), 5, 0xBB);
        BpsWriter writer(32, target.size(), "meta");
        writer.source_read(8).target_read({0xAA, 0xBB}).source_copy(4, 20).target_copy(5, 9);
        list.push_back(input(32, writer.finish(source, target)));
    }
    {
        BpsWriter writer(32, 4);
        writer.source_read(4);
        list.push_back(input(32, writer.finish_zero()));
    }
    list.push_back(input(0, {'B', 'P', 'S', '1', 0x80, 0x80, 0x80}));
    return list;
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::vector<std::uint8_t> source = source_of(data[0]);
    const std::vector<std::uint8_t> patch(data + 1, data + size);
    std::vector<std::uint8_t> output = {0x5A};
    const std::int32_t result = zarn::mods::apply_bps_patch(source, patch, output);
    if (result == 0) {
        if (output.size() > zarn::mods::max_patched_rom_size) {
            std::abort();
        }
    } else if (result != 1 && result != 2) {
        std::abort();
    } else if (output != std::vector<std::uint8_t>{0x5A}) {
        std::abort();
    }
    return 0;
}
