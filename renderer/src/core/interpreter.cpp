/*
 * Walks guest command lists and hands each command to a handler picked by its opcode. Display
 * lists run straight from guest memory through the handler table of the microcode that
 * loadUCodeGBI matched last, so a microcode must be loaded before a list does anything. Raw RDP
 * lists go through a separate table, and a command cut off at the end of one call is kept in the
 * RDP's buffer and completed by the next. Handlers receive the shared State and the address of the
 * cursor, so they can skip words, jump elsewhere or end the list by setting it to null.
 */
#include "lanth/core/interpreter.hpp"

#include "lanth/core/state.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

namespace {

// The most a handler reads from its own command on: three 8-byte commands (the
// texture rectangles and the longest extended commands).
constexpr std::uint64_t LongestListCommand = 24;

} // namespace

Interpreter::Interpreter(GBIDatabase* database)
    : gbiManager(database), extendedHandler(GBIManager::getExtendedDispatcher()) {}

void Interpreter::setup(State* newState) {
    state = newState;
}

// Matching is done again when either address changes, but the reset runs on each load that has a
// match. A failed match leaves currentGBI null and still records the addresses, so repeating the
// same load does not search again. A load from inside a list flushes first, before the reset
// changes the state.
void Interpreter::loadUCodeGBI(std::uint32_t text, std::uint32_t data, bool fromTask) {
    if (!fromTask) {
        state->flush();
    }
    // Keeps the low 24 bits and rounds down to 8 bytes: 0x80123456 becomes 0x123450.
    text &= 0xFFFFF8u;
    data &= 0xFFFFF8u;
    if (text != textAddress || data != dataAddress) {
        currentGBI = gbiManager.matchGBI(state->rdram, state->rdramSize, text, data);
        if (currentGBI != nullptr) {
            state->rsp->setGBI(*currentGBI);
        }
        textAddress = text;
        dataAddress = data;
    }
    if (currentGBI != nullptr) {
        const GBIReset reset = fromTask ? currentGBI->taskReset : currentGBI->listReset;
        if (reset != nullptr) {
            reset(state);
        }
    }
}

bool Interpreter::inRDRAM(const void* pointer, std::uint64_t bytes) const {
    const auto* p = static_cast<const std::uint8_t*>(pointer);
    // Checked before subtracting, since a negative difference would turn into a huge unsigned
    // offset.
    if (p < state->rdram) {
        return false;
    }
    return state->inRDRAM(static_cast<std::uint64_t>(p - state->rdram), bytes);
}

double Interpreter::processDisplayLists(std::uint32_t address, DisplayList* first) {
    state->displayListTimer.start();
    state->displayListAddress = address;
    state->displayListCount++;
    state->checkFramebuffers();
    if (first != nullptr && currentGBI != nullptr) {
        DisplayList* cursor = first;
        std::uint64_t executed = 0;
        // A list that leaves guest memory, or is not 8-byte aligned there, ends.
        // A list that loads a microcode nothing matches ends there.
        while (cursor != nullptr && currentGBI != nullptr && inRDRAM(cursor, LongestListCommand) &&
               ((reinterpret_cast<const std::uint8_t*>(cursor) - state->rdram) & 7) == 0) {
            const std::uint8_t op = cursor->opcode();
            if (extendedOpcode != 0 && op == extendedOpcode) {
                extendedHandler(state, &cursor);
            } else if (const GBIFunction handler = currentGBI->handlers[op]) {
                handler(state, &cursor);
            }
            // A handler ends the list by nulling the cursor. A commandLimit of 0 means no limit,
            // and commands are then not counted.
            if (cursor == nullptr || (commandLimit != 0 && ++executed >= commandLimit)) {
                break;
            }
            // Handlers leave the cursor on the last word they consumed, so this step is needed
            // after a jump as well: a jump has to leave it one command before its target.
            cursor++;
        }
    }
    return state->displayListTimer.end();
}

// The caller must have the whole command at hand, as its full table length is copied. The array
// holds 22 words, which matches the longest entry in commandLengths.
void Interpreter::runRawCommand(const std::uint8_t* command) {
    const GBI* raw = state->rdp->rdpGBI;
    std::uint32_t w0;
    std::memcpy(&w0, command, sizeof w0);
    const std::uint32_t op = (w0 >> 24) & 0x3Fu;
    if (raw == nullptr || raw->handlers[op] == nullptr) {
        return;
    }
    // Streams need not be aligned; the handlers read an aligned copy.
    DisplayList copy[22];
    std::memcpy(copy, command, 8u * state->rdp->commandLengths[op]);
    DisplayList* cursor = copy;
    raw->handlers[op](state, &cursor);
}

double Interpreter::processRDPLists(std::uint32_t address, const std::uint8_t* first, const std::uint8_t* end) {
    state->displayListTimer.start();
    state->displayListAddress = address;
    state->displayListCount++;
    state->checkFramebuffers();
    if (state->rdp->rdpGBI == nullptr) {
        state->rdp->rdpGBI = gbiManager.getRDPGBI();
    }
    RDP& rdp = *state->rdp;
    if (first != nullptr && end != nullptr && first < end) {
        // Complete the command an earlier call left incomplete. Its length is
        // known once its first word is.
        while (rdp.remainingBytes > 0) {
            const auto n = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(rdp.remainingBytes, static_cast<std::uint64_t>(end - first)));
            std::memcpy(rdp.commandBuffer + rdp.bufferedBytes, first, n);
            first += n;
            rdp.bufferedBytes += n;
            rdp.remainingBytes -= n;
            if (rdp.remainingBytes > 0) {
                return state->displayListTimer.end();
            }
            std::uint32_t w0;
            std::memcpy(&w0, rdp.commandBuffer, sizeof w0);
            // Lengths are counted in 8-byte words. With 8 bytes buffered and a table entry of 4,
            // the command is 32 bytes long, so 24 more are asked for and the loop goes round
            // again.
            const std::uint32_t length = 8u * rdp.commandLengths[(w0 >> 24) & 0x3Fu];
            if (rdp.bufferedBytes < length) {
                rdp.remainingBytes = length - rdp.bufferedBytes;
                if (first == end) {
                    return state->displayListTimer.end();
                }
                continue;
            }
            runRawCommand(rdp.commandBuffer);
            rdp.bufferedBytes = 0;
        }
        const std::uint8_t* cursor = first;
        while (cursor != nullptr && cursor < end) {
            std::uint32_t w0;
            const auto left = static_cast<std::uint64_t>(end - cursor);
            if (left < 4) {
                // Not even the first word: keep it for the next call.
                std::memcpy(rdp.commandBuffer, cursor, left);
                rdp.bufferedBytes = static_cast<std::uint32_t>(left);
                // Asks for the rest of one 8-byte word, the shortest command: 3 bytes kept leave 5
                // to come. The real length is worked out once they arrive.
                rdp.remainingBytes = static_cast<std::uint32_t>(8 - left);
                break;
            }
            std::memcpy(&w0, cursor, sizeof w0);
            const std::uint32_t op = (w0 >> 24) & 0x3Fu;
            if (extendedOpcode != 0 && op == extendedOpcode) {
                // The handler reads an aligned copy of what follows (zeros past
                // the end) and may move over the commands it consumes.
                DisplayList words[3] = {};
                std::memcpy(words, cursor, std::min<std::uint64_t>(left, sizeof words));
                DisplayList* list = words;
                extendedHandler(state, &list);
                if (list == nullptr) {
                    break;
                }
                // The handler stops on the last word it used, hence the added one: an unmoved list
                // advances 8 bytes, one moved by two words 24.
                const auto advance = static_cast<std::uint64_t>(list - words + 1) * sizeof(DisplayList);
                if (advance >= left) {
                    break;
                }
                cursor += advance;
                continue;
            }
            const std::uint64_t length = 8ull * rdp.commandLengths[op];
            if (length > left) {
                std::memcpy(rdp.commandBuffer, cursor, left);
                rdp.bufferedBytes = static_cast<std::uint32_t>(left);
                rdp.remainingBytes = static_cast<std::uint32_t>(length - left);
                break;
            }
            runRawCommand(cursor);
            cursor += length;
        }
    }
    return state->displayListTimer.end();
}

} // namespace Lanth
