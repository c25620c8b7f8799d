/*
 * Turns SPIR-V text, fixture files and byte buffers into vectors of 32-bit words, and reads such
 * words back for the tests to check. Words from loadFixture, assemble or toWords can go to
 * SPIRV-Tools for validation or disassembly, or to instructionsOf, which cuts them into
 * instructions. namedIds does that cutting itself, while definitionOf and countOpcode take the
 * finished list, so one list can serve many lookups. Load, assembly and parse problems are
 * reported as non-fatal test failures, and the caller still gets a possibly empty or partial
 * result.
 */
#include "spirv_test_support.hpp"

#include <gtest/gtest.h>
#include <spirv-tools/libspirv.hpp>

#include <cstring>
#include <fstream>
#include <iterator>

namespace lanth_test {

namespace {

constexpr std::uint32_t opName = 5;

// Opcodes whose result id is word 1 (no result type); the fixtures use no others.
bool resultAtWordOne(std::uint32_t opcode) {
    return opcode == 11 /* OpExtInstImport */ || (opcode >= 19 && opcode <= 39) /* types */ ||
           opcode == 248 /* OpLabel */;
}

// Opcodes without a result id among those the fixtures use.
bool hasNoResult(std::uint32_t opcode) {
    // An opcode missing from this list is taken to have a result id, so definitionOf would compare
    // one of its operands with the id it seeks. Extend the list when a fixture brings in another
    // such opcode.
    switch (opcode) {
    case 3:
    case 5:
    case 6:
    case 10:
    case 14:
    case 15:
    case 16:
    case 17:
    case 56:
    case 62:
    case 71:
    case 72:
    case 246:
    case 247:
    case 249:
    case 250:
    case 251:
    case 252:
    case 253:
    case 254:
    case 255: return true;
    default: return false;
    }
}

} // namespace

std::vector<std::uint32_t> loadFixture(const std::string& name) {
    const std::string path = std::string(LANTH_SPIRV_FIXTURES) + "/" + name + ".spv";
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot open " << path;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

std::vector<std::uint32_t> assemble(const std::string& text) {
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_0);
    std::string messages;
    tools.SetMessageConsumer(
        [&](spv_message_level_t, const char*, const spv_position_t& position, const char* message) {
            messages += "line " + std::to_string(position.line) + ": " + message + "\n";
        });
    std::vector<std::uint32_t> words;
    // Numeric ids keep their value (%7 stays id 7), so a test can look up the numbers written in
    // its text.
    EXPECT_TRUE(tools.Assemble(text, &words, SPV_TEXT_TO_BINARY_OPTION_PRESERVE_NUMERIC_IDS)) << messages << text;
    return words;
}

std::string validationError(const std::vector<std::uint32_t>& words) {
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_0);
    std::string messages;
    tools.SetMessageConsumer([&](spv_message_level_t, const char*, const spv_position_t&, const char* message) {
        messages += std::string(message) + "\n";
    });
    if (tools.Validate(words)) {
        return {};
    }
    // An empty string means the module was accepted, so a rejection without a message needs a text
    // of its own.
    return messages.empty() ? std::string("invalid module") : messages;
}

std::string validationError(const std::vector<std::uint8_t>& bytes) {
    return validationError(toWords(bytes));
}

std::string disassemble(const std::vector<std::uint32_t>& words) {
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_0);
    std::string text;
    tools.Disassemble(words, &text, SPV_BINARY_TO_TEXT_OPTION_NO_HEADER);
    return text;
}

std::vector<std::uint32_t> toWords(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

std::vector<std::uint8_t> toBytes(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

std::vector<Instruction> instructionsOf(const std::vector<std::uint32_t>& words) {
    std::vector<Instruction> instructions;
    // The header takes the first five words; a module with nothing after it gives an empty list.
    for (std::size_t position = 5; position < words.size();) {
        const std::uint32_t count = words[position] >> 16;
        // The high half of the first word is the instruction's length including that word, the low
        // half its opcode: 0x00040015 is four words of opcode 21. A length of zero would never
        // advance the loop, and one past the end would copy outside the module.
        if (count == 0 || position + count > words.size()) {
            ADD_FAILURE() << "malformed instruction at word " << position;
            break;
        }
        Instruction instruction;
        instruction.opcode = words[position] & 0xFFFF;
        instruction.words.assign(words.begin() + static_cast<std::ptrdiff_t>(position),
                                 words.begin() + static_cast<std::ptrdiff_t>(position + count));
        instructions.push_back(std::move(instruction));
        position += count;
    }
    return instructions;
}

std::map<std::string, std::uint32_t> namedIds(const std::vector<std::uint32_t>& words) {
    std::map<std::string, std::uint32_t> names;
    for (const Instruction& instruction : instructionsOf(words)) {
        if (instruction.opcode == opName) {
            const char* text = reinterpret_cast<const char*>(instruction.words.data() + 2);
            // The name follows the target id in word 1. strnlen stops at the terminator or at the
            // instruction's end, whichever comes first; if two ids share a name, the later one
            // stays in the map.
            names[std::string(text, strnlen(text, (instruction.words.size() - 2) * 4))] = instruction.words[1];
        }
    }
    return names;
}

// The pointer refers into the caller's vector, so it lasts as long as that vector is neither
// changed nor destroyed.
const Instruction* definitionOf(const std::vector<Instruction>& instructions, std::uint32_t id) {
    for (const Instruction& instruction : instructions) {
        if (hasNoResult(instruction.opcode) || instruction.words.size() < 2) {
            continue;
        }
        const std::size_t word = resultAtWordOne(instruction.opcode) ? 1 : 2;
        if (word < instruction.words.size() && instruction.words[word] == id) {
            return &instruction;
        }
    }
    return nullptr;
}

std::size_t countOpcode(const std::vector<Instruction>& instructions, std::uint32_t opcode) {
    std::size_t count = 0;
    for (const Instruction& instruction : instructions) {
        count += instruction.opcode == opcode ? 1 : 0;
    }
    return count;
}

StderrCapture::StderrCapture() {
    testing::internal::CaptureStderr();
}

StderrCapture::~StderrCapture() {
    // Ends a capture the test never read, for instance after a fatal assertion returned early.
    text();
}

std::string StderrCapture::text() {
    // googletest's capture can be collected once, so later calls, the destructor's included,
    // return the stored text.
    if (capturing) {
        captured = testing::internal::GetCapturedStderr();
        capturing = false;
    }
    return captured;
}

} // namespace lanth_test
