/*
 * Turns MIPS words into instruction ids and text with Capstone. A Session owns the Capstone handle
 * and one instruction buffer, which every decode or text call overwrites. The CandidateMap, shared
 * by all decoders, then narrows Capstone's id to one of the translator's by testing the word
 * against each candidate's encoding. A word that Capstone refuses, or that no candidate matches,
 * decodes as Invalid.
 */
#include "n64zarn/decoder.hpp"

#include "instruction_table.hpp"

#include <capstone/capstone.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace N64Zarn {
namespace {

constexpr std::size_t max_candidates = 40;

// For each disassembler id, the translator ids it may stand for; the word's
// encoding picks one (c.*, cvt.* and the shorthands share disassembler ids).
struct CandidateMap {
    struct Candidates {
        std::array<InstructionId, max_candidates> ids{};
        std::uint8_t count = 0;
    };
    std::array<Candidates, MIPS_INS_ENDING> by_disassembler_id{};

    CandidateMap() {
        for (const detail::InstructionRow& row : detail::instruction_rows()) {
            if (row.id != InstructionId::Invalid) {
                add(row.disassembler_id, row.id);
            }
        }
        for (const detail::AliasRow& alias : detail::alias_rows()) {
            add(alias.disassembler_id, alias.id);
        }
    }

    void add(unsigned disassembler_id, InstructionId id) {
        Candidates& list = by_disassembler_id[disassembler_id];
        if (list.count == max_candidates) {
            std::abort(); // the table above outgrew the list
        }
        // Candidates are tried in the order added, so table rows win over aliases.
        list.ids[list.count++] = id;
    }

    InstructionId resolve(unsigned disassembler_id, std::uint32_t word) const {
        if (disassembler_id >= by_disassembler_id.size()) {
            return InstructionId::Invalid;
        }
        const Candidates& list = by_disassembler_id[disassembler_id];
        auto rows = detail::instruction_rows();
        for (std::uint8_t i = 0; i < list.count; i++) {
            // Indexing the rows by id works because the table has one row per id, in id order.
            if (rows[static_cast<std::size_t>(list.ids[i])].encoding.matches(word)) {
                return list.ids[i];
            }
        }
        return InstructionId::Invalid;
    }
};

const CandidateMap& candidates() {
    // Built once, on first use; later calls share the same map.
    static const CandidateMap map;
    return map;
}

// Most significant byte first on any host: 0x27BDFFE8 gives 27, BD, FF, E8.
std::array<std::uint8_t, 4> big_endian_bytes(std::uint32_t word) {
    return {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

} // namespace

struct Decoder::Session {
    csh handle = 0;
    // Stays null when the handle can't be opened, which is how valid and disassemble recognise an
    // unusable session.
    cs_insn* insn = nullptr;

    Session() {
        if (cs_open(CS_ARCH_MIPS, static_cast<cs_mode>(CS_MODE_MIPS64 | CS_MODE_BIG_ENDIAN), &handle) != CS_ERR_OK) {
            handle = 0;
            return;
        }
        insn = cs_malloc(handle);
    }
    ~Session() {
        if (insn != nullptr) {
            cs_free(insn, 1);
        }
        if (handle != 0) {
            cs_close(&handle);
        }
    }
    // A copy would free the same buffer and close the same handle twice.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool disassemble(std::uint32_t word, std::uint32_t vram) {
        if (insn == nullptr) {
            return false;
        }
        // Capstone advances the pointer, size and address it is given, so it gets local copies.
        auto bytes = big_endian_bytes(word);
        const std::uint8_t* code = bytes.data();
        std::size_t size = bytes.size();
        std::uint64_t address = vram;
        return cs_disasm_iter(handle, &code, &size, &address, insn);
    }
};

Decoder::Decoder() : session_(std::make_unique<Session>()) {
    candidates();
}
Decoder::~Decoder() = default;
Decoder::Decoder(Decoder&& other) noexcept = default;
Decoder& Decoder::operator=(Decoder&& other) noexcept = default;

bool Decoder::valid() const {
    // The session is null in a decoder that has been moved from.
    return session_ != nullptr && session_->insn != nullptr;
}

Instruction Decoder::decode(std::uint32_t word, std::uint32_t vram) {
    Instruction instruction{word, vram, InstructionId::Invalid};
    if (session_ != nullptr && session_->disassemble(word, vram)) {
        instruction.id = candidates().resolve(session_->insn->id, word);
    }
    return instruction;
}

void Decoder::decode_function(std::span<const std::uint32_t> stored_words, std::uint32_t vram,
                              std::vector<Instruction>& out) {
    out.clear();
    out.reserve(stored_words.size());
    for (std::uint32_t stored : stored_words) {
        // Each stored word yields one entry, Invalid ones included, so out[i] is the instruction
        // at the starting vram plus 4 * i.
        out.push_back(decode(word_from_image_order(stored), vram));
        vram += 4;
    }
}

std::string Decoder::text(const Instruction& instruction) {
    if (session_ == nullptr || !session_->disassemble(instruction.word, instruction.vram)) {
        return "(invalid)";
    }
    std::string result = session_->insn->mnemonic;
    // Instructions without operands, such as nop, get no trailing space.
    if (session_->insn->op_str[0] != '\0') {
        result += ' ';
        result += session_->insn->op_str;
    }
    return result;
}

} // namespace N64Zarn
