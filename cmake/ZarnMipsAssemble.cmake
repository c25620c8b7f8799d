# MIPS programs assembled and linked at build time, embedded as a header with the
# program's bytes and the addresses of its code labels (see ZarnEmbedMips.cmake).
find_program(ZARN_MIPS_AS mips-linux-gnu-as REQUIRED)
find_program(ZARN_MIPS_LD mips-linux-gnu-ld REQUIRED)
find_program(ZARN_MIPS_OBJCOPY mips-linux-gnu-objcopy REQUIRED)
find_program(ZARN_MIPS_NM mips-linux-gnu-nm REQUIRED)
set(ZARN_EMBED_MIPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZarnEmbedMips.cmake)

# zarn_assemble_mips(<name> OUTPUT_DIR <dir> HEADERS <list variable> [SOURCE_DIR <dir>]):
# assembles <name>.s of the calling folder (or of SOURCE_DIR) into <dir>/<name>.hpp
# and appends that to the list.
function(zarn_assemble_mips name)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;HEADERS;SOURCE_DIR" "" ${ARGN})
  if(NOT ARG_SOURCE_DIR)
    set(ARG_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(source ${ARG_SOURCE_DIR}/${name}.s)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(header ${ARG_OUTPUT_DIR}/${name}.hpp)
  file(MAKE_DIRECTORY ${ARG_OUTPUT_DIR})
  # The console's CPU, 64-bit registers (o32 would split ld into two lw).
  add_custom_command(OUTPUT ${header}
    COMMAND ${ZARN_MIPS_AS} -march=vr4300 -mabi=o64 -EB ${source} -o ${work}.o
    COMMAND ${ZARN_MIPS_LD} -EB -Ttext=0x80100000 -e 0x80100000 -o ${work}.elf ${work}.o
    COMMAND ${ZARN_MIPS_OBJCOPY} -O binary -j .text ${work}.elf ${work}.bin
    COMMAND ${ZARN_MIPS_NM} ${work}.elf > ${work}.syms
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DBIN=${work}.bin -DSYMS=${work}.syms -DOUT=${header}
            -P ${ZARN_EMBED_MIPS_SCRIPT}
    DEPENDS ${source} ${ZARN_EMBED_MIPS_SCRIPT}
    COMMENT "Assembling ${name}.s")
  set(${ARG_HEADERS} ${${ARG_HEADERS}} ${header} PARENT_SCOPE)
endfunction()
