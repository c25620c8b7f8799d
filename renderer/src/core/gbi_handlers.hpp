#pragma once

// Command handlers that several microcode families share, for the tables
// built in other files.

#include "lanth/core/display_list.hpp"

#include <cstdint>

namespace Lanth {

class State;
struct GBI;

namespace gbi {

void nothing(State* state, DisplayList** cursor);
std::uint32_t b(const DisplayList& c, std::uint32_t shift, std::uint32_t width);
void displayList(State* state, DisplayList** cursor, bool jump);
void endDisplayList(State* state, DisplayList** cursor);
void loadUCode(State* state, DisplayList** cursor);
void rdpHalf1(State* state, DisplayList** cursor);
void rdpHalf2(State* state, DisplayList** cursor);
// The RSP forms of the texture, depth and colour image commands.
void installImages(GBI& gbi);
void f3dMoveWord(State* state, DisplayList** cursor);
void f3dex2MoveWord(State* state, DisplayList** cursor);
// Length and shift of an F3DEX2 other-mode command.
void otherModeFields(const DisplayList& c, std::uint32_t& length, std::uint32_t& shift);
void setF3DConstants(GBI& gbi);
void setF3DEX2Constants(GBI& gbi);
// The display-list texture rectangle: three commands, the cursor left on the third.
void textureRectangle(State* state, DisplayList** cursor);

} // namespace gbi

} // namespace Lanth
