# Shared helpers for the project's targets.

set(ZARN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)

# Warnings for a target of the project's own code.
function(zarn_warnings target)
  target_compile_options(${target} PRIVATE ${ZARN_WARNINGS})
endfunction()

# Translated game code: every call goes through a function's entry and float
# results stay bit-exact.
set(ZARN_GAME_CODE_FLAGS -fno-inline -fno-ipa-icf -falign-functions=16 -ffp-contract=off
    -fno-fast-math -fno-lto)

# Libraries whose objects must all be linked: translated functions override the
# weak traps of functions not written yet, wherever they are defined.
function(zarn_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${lib} -Wl,--no-whole-archive)
  endforeach()
endfunction()

# A library of one folder: sources found under src/, public headers under include/.
function(zarn_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  zarn_warnings(${name})
endfunction()
