#pragma once

// Walks display lists (and raw RDP command streams) through the command table of
// the task's microcode, with the extended command protocol layered on top.

#include "lanth/core/display_list.hpp"
#include "lanth/core/gbi.hpp"
#include "lanth/core/gbi_manager.hpp"

#include <cstdint>

namespace Lanth {

class State;

class Interpreter {
public:
    explicit Interpreter(GBIDatabase* database = nullptr);

    void setup(State* state);
    void loadUCodeGBI(std::uint32_t textAddress, std::uint32_t dataAddress, bool fromTask);
    // Returns the State's accumulated display-list time in milliseconds.
    double processDisplayLists(std::uint32_t address, DisplayList* first);
    double processRDPLists(std::uint32_t address, const std::uint8_t* first, const std::uint8_t* end);

    State* state = nullptr;
    GBIManager gbiManager;
    GBI* currentGBI = nullptr;
    std::uint8_t extendedOpcode = 0;
    GBIFunction extendedHandler = nullptr;
    std::uint32_t textAddress = 0;
    std::uint32_t dataAddress = 0;
    // Commands one display-list run may execute before it is ended; 0 = no
    // limit, as on the console, where a list that branches back forever hangs.
    std::uint64_t commandLimit = 0;

private:
    bool inRDRAM(const void* pointer, std::uint64_t bytes) const;
    void runRawCommand(const std::uint8_t* command);
};

} // namespace Lanth
