/*
 * Gives each test a fresh guest machine over one block of guest memory that the whole test process
 * shares, and registers small section tables with the runtime. Building a machine clears that
 * block, so two machines alive at once would see and wipe each other's data. A section table takes
 * effect when it is installed and is withdrawn when its object goes.
 */
#include "guest_machine.hpp"

#include "zarn/guest_memory.hpp"

#include <cstdio>
#include <cstdlib>

namespace zarn::test {

namespace {

// One reservation per test process; each machine starts from zeroed memory.
std::uint8_t* shared_rdram() {
    // The initializer runs once, at the first call, and the block then stays for the life of the
    // process: no machine frees it.
    static std::uint8_t* rdram = [] {
        std::uint8_t* block = allocate_guest_memory();
        if (block == nullptr) {
            std::fprintf(stderr, "test fixture: cannot reserve guest memory\n");
            std::abort();
        }
        return block;
    }();
    return rdram;
}

} // namespace

GuestMachine::GuestMachine() : rdram_(shared_rdram()) {
    clear_guest_memory(rdram_);
    reset_context();
}

GuestMachine::~GuestMachine() = default;

void GuestMachine::reset_context() {
    zarn::reset_context(&ctx_);
    // Comes last so that whatever the reset does to sp is overridden.
    guest::set_reg(&ctx_, guest::sp, stack_top);
}

void GuestMachine::put_words(std::uint32_t address, std::initializer_list<std::uint32_t> words) {
    for (std::uint32_t word : words) {
        put_u32(address, word);
        address += 4;
    }
}

void GuestMachine::put_halves(std::uint32_t address, std::initializer_list<std::uint16_t> halves) {
    for (std::uint16_t half : halves) {
        put_u16(address, half);
        address += 2;
    }
}

void GuestMachine::put_bytes(std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    guest::copy_to_guest(rdram_, address, bytes.data(), bytes.size());
}

void GuestMachine::put_bytes(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
    guest::copy_to_guest(rdram_, address, bytes.begin(), bytes.size());
}

void GuestMachine::put_string(std::uint32_t address, std::string_view text) {
    guest::copy_to_guest(rdram_, address, text.data(), text.size());
    put_u8(address + static_cast<std::uint32_t>(text.size()), 0);
}

std::vector<std::uint8_t> GuestMachine::bytes_at(std::uint32_t address, std::size_t size) const {
    std::vector<std::uint8_t> bytes(size);
    guest::copy_from_guest(rdram_, address, bytes.data(), size);
    return bytes;
}

TestSections::TestSections(std::vector<Section> sections) : sections_(std::move(sections)) {
    infos_.reserve(sections_.size());
    for (std::size_t i = 0; i < sections_.size(); i++) {
        Section& s = sections_[i];
        // The entry borrows the function and relocation arrays held in sections_, so that vector
        // must stay unchanged while the table is registered.
        infos_.push_back(SectionInfo{s.rom, s.vram, s.size, s.functions.data(), s.functions.size(),
                                     s.relocs.empty() ? nullptr : s.relocs.data(), s.relocs.size(), i});
    }
}

TestSections::~TestSections() {
    // Withdrawn before the vectors die, because install hands the runtime a pointer into infos_.
    register_sections(nullptr, 0, 0);
    init_function_map();
}

void TestSections::install() {
    register_sections(infos_.data(), infos_.size(), infos_.size());
    init_function_map();
}

} // namespace zarn::test
