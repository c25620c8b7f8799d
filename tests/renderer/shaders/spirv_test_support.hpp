#pragma once

// Fixtures and checks shared by the SPIR-V tests: modules assembled at build
// time by spirv-as or in-process by the same assembler, validation and
// disassembly by SPIRV-Tools, and a small reader of binary modules that is
// independent of the code under test.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lanth_test {

// A module assembled at build time from tests/renderer/shaders/spirv/<name>.spvasm.
std::vector<std::uint32_t> loadFixture(const std::string& name);

// Assembles SPIR-V text (Vulkan 1.0); a failure fails the current test.
std::vector<std::uint32_t> assemble(const std::string& text);

// Empty when SPIRV-Tools' validator accepts the module (Vulkan 1.0), else its message.
std::string validationError(const std::vector<std::uint32_t>& words);
std::string validationError(const std::vector<std::uint8_t>& bytes);

std::string disassemble(const std::vector<std::uint32_t>& words);

std::vector<std::uint32_t> toWords(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> toBytes(const std::vector<std::uint32_t>& words);

struct Instruction {
    std::uint32_t opcode = 0;
    std::vector<std::uint32_t> words;
};

// The instructions after the header, in module order.
std::vector<Instruction> instructionsOf(const std::vector<std::uint32_t>& words);

// The ids OpName gives names to.
std::map<std::string, std::uint32_t> namedIds(const std::vector<std::uint32_t>& words);

// The instruction whose result id is id (result type or not), or nullptr.
const Instruction* definitionOf(const std::vector<Instruction>& instructions, std::uint32_t id);

// How many instructions have this opcode.
std::size_t countOpcode(const std::vector<Instruction>& instructions, std::uint32_t opcode);

// Standard error of a scope, as text.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Stops capturing and returns what was written.
    std::string text();

private:
    bool capturing = true;
    std::string captured;
};

} // namespace lanth_test
