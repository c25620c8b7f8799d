/*
 * Runs apply_bps_patch over a table of small BPS patches and checks the result code and the output
 * buffer. BpsWriter builds each patch from a source size, a target size and a chain of actions,
 * and finish closes it with the checksums. cases() collects well-formed patches and patches broken
 * in one place, and the parameterized test applies each to the same 16-byte source. A last test
 * pins the checksum helper to a known value.
 */
#include "bps_writer.hpp"

#include "zarn/mods/mod_rom_patch.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zarn::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 0x10, 0x11, ... 0x1F.
Bytes source_bytes() {
    Bytes bytes;
    // The byte at offset n is 0x10 + n, so expected images show where a byte came from: 0x18 was
    // read at offset 8.
    for (std::uint8_t i = 0; i < 16; i++) {
        bytes.push_back(static_cast<std::uint8_t>(0x10 + i));
    }
    return bytes;
}

struct PatchCase {
    std::string name;
    Bytes patch;
    // 0 is success, 1 a patch that is malformed or fails a check, and 2 a patch that declares a
    // different source size.
    std::int32_t result;
    Bytes output; // the produced image when result is 0
};

// A patch whose checksums all match, over actions that produce target.
Bytes valid(BpsWriter writer, const Bytes& target) {
    return writer.finish(source_bytes(), target);
}

std::vector<PatchCase> cases() {
    const Bytes source = source_bytes();
    std::vector<PatchCase> list;

    list.push_back({"MagicAlone", {'B', 'P', 'S', '1'}, 1, {}});
    {
        Bytes patch = valid(BpsWriter(16, 4).source_read(4), {0x10, 0x11, 0x12, 0x13});
        patch[3] = '2';
        list.push_back({"OtherFormatDigit", patch, 1, {}});
    }
    list.push_back({"NothingAfterSourceSize", {'B', 'P', 'S', '1', 0x90}, 1, {}});
    {
        BpsWriter writer(16, 4);
        writer.bytes.resize(5); // the source size, then the end
        // BPS numbers carry seven bits per byte and set the top bit on the last one, so 0x84 is a
        // complete 4, as 0x90 above is 16.
        writer.bytes.push_back(0x84);
        list.push_back({"NothingAfterTargetSize", writer.bytes, 1, {}});
    }
    list.push_back({"SourceOfAnotherSize", valid(BpsWriter(17, 4).source_read(4), {0x10, 0x11, 0x12, 0x13}), 2, {}});
    {
        // Four bytes copied, then the last of them repeated eight times.
        const Bytes target = {0x10, 0x11, 0x12, 0x13, 0x13, 0x13, 0x13, 0x13, 0x13, 0x13, 0x13, 0x13};
        // The copy starts at output offset 3 while only four bytes exist, so it reads bytes it has
        // just written. It has to run byte by byte; a block copy would read past the data produced
        // so far.
        list.push_back({"TargetCopyRepeatsLastByte", valid(BpsWriter(16, 12).source_read(4).target_copy(8, 3), target),
                        0, target});
    }
    {
        const Bytes target = {0x10, 0x11, 0x12, 0x13, 0xAB, 0xCD, 0x18, 0x19, 0x1A, 0x10, 0x11};
        BpsWriter writer(16, 11, "meta");
        // The image grows by 4 + 2 + 3 + 2 = 11 bytes: source offsets 0 to 3, two literal bytes,
        // source offsets 8 to 10, then the first two output bytes again.
        writer.source_read(4).target_read({0xAB, 0xCD}).source_copy(3, 8).target_copy(2, 0);
        list.push_back({"AllFourActions", valid(writer, target), 0, target});
        // The declared target size is not what the result must have.
        BpsWriter larger(16, 100);
        larger.source_read(4).target_read({0xAB, 0xCD}).source_copy(3, 8).target_copy(2, 0);
        list.push_back({"DeclaredTargetSizeLarger", valid(larger, target), 0, target});
        // A huge declared size reserves no more than the cap.
        BpsWriter huge(16, std::uint64_t{1} << 60);
        huge.source_read(4).target_read({0xAB, 0xCD}).source_copy(3, 8).target_copy(2, 0);
        list.push_back({"HugeDeclaredTargetSize", valid(huge, target), 0, target});

        list.push_back({"ZeroChecksums", writer.finish_zero(), 1, {}});
        for (std::size_t word = 0; word < 3; word++) {
            Bytes patch = valid(writer, target);
            // The patch ends in three 4-byte checksums, for source, target and patch. One bit is
            // flipped in the word starting 12, 8 or 4 bytes before the end.
            patch[patch.size() - 12 + word * 4] ^= 0x01;
            list.push_back({"WrongChecksum" + std::to_string(word), patch, 1, {}});
        }
        Bytes eleven = valid(writer, target);
        eleven.erase(eleven.end() - 1);
        list.push_back({"ElevenBytesAfterLastAction", eleven, 1, {}});
        BpsWriter extra = writer;
        extra.bytes.push_back(0x80); // a stray byte after the last action
        list.push_back({"ThirteenBytesAfterLastAction", extra.finish(source, target), 1, {}});
    }
    list.push_back({"SourceCopyBelowZero", valid(BpsWriter(16, 4).source_copy(4, -1), {}), 1, {}});
    // Offset 13 plus 4 bytes ends at 17, one past the 16-byte source.
    list.push_back({"SourceCopyPastEnd", valid(BpsWriter(16, 4).source_copy(4, 13), {}), 1, {}});
    list.push_back({"SourceReadPastEnd", valid(BpsWriter(16, 17).source_read(17), {}), 1, {}});
    // Only four output bytes exist at this point, so offset 4 names a byte not yet written.
    list.push_back({"TargetCopyAtOutputEnd", valid(BpsWriter(16, 8).source_read(4).target_copy(4, 4), {}), 1, {}});
    list.push_back({"TargetCopyBelowZero", valid(BpsWriter(16, 8).source_read(4).target_copy(4, -1), {}), 1, {}});
    {
        BpsWriter writer(16, 4);
        // Just 3 data bytes and the 12 checksum bytes follow, fewer than the 40 announced.
        writer.action(1, 40); // a TargetRead of more bytes than follow
        writer.bytes.insert(writer.bytes.end(), {1, 2, 3});
        list.push_back({"TargetReadPastPatch", writer.finish(source, {}), 1, {}});
    }
    {
        BpsWriter writer(16, 4);
        // Six bytes keep the magic and both sizes and drop the metadata length, which the next
        // call writes anew.
        writer.bytes.resize(6);
        writer.number(100); // metadata longer than the patch
        list.push_back({"MetadataPastEnd", writer.finish(source, {}), 1, {}});
    }
    {
        // A source size of more than 64 bits.
        Bytes patch = {'B', 'P', 'S', '1'};
        // Ten continuation bytes of seven bits each already make 70 bits. The result is 1, not 2,
        // because the number is rejected before it can be compared with the source size.
        patch.insert(patch.end(), 10, 0x7F);
        patch.push_back(0x81);
        patch.insert(patch.end(), {0x84, 0x80});
        patch.insert(patch.end(), 12, 0);
        list.push_back({"NumberPastSixtyFourBits", patch, 1, {}});
    }
    {
        // One byte, then a copy one byte longer than the image may grow.
        BpsWriter writer(16, 4);
        writer.source_read(1).target_copy(mods::max_patched_rom_size, 0);
        list.push_back({"ImagePastCap", writer.finish(source, {}), 1, {}});
    }
    return list;
}

class ApplyBpsPatch : public testing::TestWithParam<PatchCase> {};

TEST_P(ApplyBpsPatch, ResultAndImage) {
    const PatchCase& c = GetParam();
    const Bytes source = source_bytes();
    // The two marker bytes also show that a successful patch replaces the old contents instead of
    // appending to them.
    Bytes output = {0xEE, 0xEE};
    EXPECT_EQ(mods::apply_bps_patch(source, c.patch, output), c.result);
    if (c.result == 0) {
        EXPECT_EQ(output, c.output);
    } else {
        EXPECT_EQ(output, (Bytes{0xEE, 0xEE})) << "a failed patch leaves the output alone";
    }
}

// GoogleTest builds test names from these strings, so each name in cases() must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyBpsPatch, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<PatchCase>& instance) { return instance.param.name; });

TEST(BpsWriterReference, Crc32OfTheCheckString) {
    const std::string check = "123456789";
    // 0xCBF43926 is the well-known CRC-32 check value for these nine digits, so the expectation
    // does not come from the patch code.
    EXPECT_EQ(crc32_bitwise(Bytes(check.begin(), check.end()), check.size()), 0xCBF43926u);
}

} // namespace
} // namespace zarn::test
