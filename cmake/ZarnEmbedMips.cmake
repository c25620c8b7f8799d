# Writes a header with an assembled program's bytes and its symbols' addresses.
# In: NAME, BIN (raw .text), SYMS (nm output), OUT.
# Run with cmake -P.
file(READ ${BIN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(STRINGS ${SYMS} lines)
set(symbols "")
foreach(line ${lines})
  if(line MATCHES "^[0-9a-f]*([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]) [tT] ([A-Za-z0-9_]+)$")
    string(APPEND symbols "    {\"${CMAKE_MATCH_2}\", 0x${CMAKE_MATCH_1}u},\n")
  endif()
endforeach()
file(WRITE ${OUT}.tmp
  "#pragma once\n// Generated from ${NAME}.s at build time.\n#include \"mips_program.hpp\"\n\n"
  "namespace n64zarn_test::${NAME} {\n"
  "inline constexpr std::uint8_t image[] = {${bytes}};\n"
  "inline constexpr MipsSymbol symbols[] = {\n${symbols}};\n"
  "inline const MipsProgram program{image, symbols};\n"
  "} // namespace n64zarn_test::${NAME}\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
