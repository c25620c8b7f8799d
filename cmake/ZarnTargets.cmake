# Shared helpers for the project's targets.

set(ZARN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)

# Warnings for a target of the project's own code.
function(zarn_warnings target)
  target_compile_options(${target} PRIVATE ${ZARN_WARNINGS})
endfunction()

# Translated game code: every call goes through a function's entry and float
# results stay bit-exact.
set(ZARN_GAME_CODE_FLAGS -fno-inline -falign-functions=16 -ffp-contract=off -fno-fast-math -fno-lto)
# Identical-code folding is g++'s; the fuzz build's clang does not fold functions.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZARN_GAME_CODE_FLAGS -fno-ipa-icf)
endif()
# Only two fuzz targets run translated code, and optimising it under the sanitizers
# would cost half of the fuzz build's compile time.
if(ZARN_FUZZ_BUILD)
  list(APPEND ZARN_GAME_CODE_FLAGS -O0)
endif()

# Headers every source of a target starts with, parsed once for the target instead of
# once per source. Name them as <dir/header.hpp>, found on the include path, so the
# precompiled header does not depend on the folder of the checkout. The compiler
# cache takes objects built on a precompiled header only when it need not check the
# header's macros and time macros itself. clang, though, names a precompiled header by
# its absolute path behind -Xclang, which the cache cannot make relative (every object
# would miss in another checkout): there the headers are only included first. The
# precompiled header itself remembers where its headers lie, so it is cached per
# checkout (ccache_pch.sh).
set(ZARN_CCACHE_PCH_WRAPPER ${CMAKE_CURRENT_LIST_DIR}/ccache_pch.sh)
function(zarn_precompile_headers target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    foreach(header ${ARGN})
      string(REGEX REPLACE "^<(.*)>$" "\\1" header "${header}")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-include${header}>)
    endforeach()
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  zarn_precompiled_header_launcher(${target})
endfunction()

# The compiler cache's settings for a target that builds or uses a precompiled
# header: one of the tree's own headers is cached per checkout (see above), one of
# system headers only (SHARED) for every checkout.
function(zarn_precompiled_header_launcher target)
  cmake_parse_arguments(ARG "SHARED" "" "" ${ARGN})
  if(ZARN_CCACHE_ENVIRONMENT)
    set(launcher ${ZARN_CCACHE_ENVIRONMENT} CCACHE_SLOPPINESS=pch_defines,time_macros)
    if(NOT ARG_SHARED)
      list(APPEND launcher ${ZARN_CCACHE_PCH_WRAPPER})
    endif()
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher};${CCACHE_PROGRAM}")
  endif()
endfunction()

# An object library that only builds a precompiled header of system HEADERS (a
# test framework's, the standard library's) for other targets to reuse, at the
# flags of an executable's sources in the calling folder; LIBRARIES give their
# include folders and definitions. Holding no header of the tree, it is the same
# in every checkout, and so cached for all of them: objects built on it hit in
# another checkout too. The compiler writes a different file each time it makes
# one, and the objects built on it are cached by its bytes.
function(zarn_shared_precompiled_header name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBRARIES" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  add_library(${name} OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/precompiled_header.cpp)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  zarn_warnings(${name})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  zarn_precompiled_header_launcher(${name} SHARED)
endfunction()

# TARGET takes the precompiled header OWNER made (zarn_shared_precompiled_header),
# unless it compiles under a sanitizer or with -pthread (which defines a macro the
# header reads), by its own options or those of a library it links.
# Sets <target>_reused in the caller.
function(zarn_reuse_precompiled_header target owner)
  set(${target}_reused OFF PARENT_SCOPE)
  if(NOT TARGET ${owner})
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  foreach(library ${libraries})
    if(TARGET ${library})
      get_target_property(interface ${library} INTERFACE_COMPILE_OPTIONS)
      list(APPEND options ${interface})
    endif()
  endforeach()
  if("${options}" MATCHES "-fsanitize|-pthread")
    return()
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
  zarn_precompiled_header_launcher(${target} SHARED)
  set(${target}_reused ON PARENT_SCOPE)
endfunction()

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
  if(WIN32)
    zarn_split_weak_fallbacks(${name} srcs)
  endif()
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  zarn_warnings(${name})
  if(TARGET ${name}_fallbacks)
    target_include_directories(${name}_fallbacks PRIVATE
      ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR}/src)
    # Everything the library is built with, including what is linked to it later.
    target_link_libraries(${name}_fallbacks PRIVATE ${name} ${ARG_PRIVATE_DEPS})
    target_link_libraries(${name} INTERFACE ${name}_fallbacks ${ARG_DEPS})
    zarn_warnings(${name}_fallbacks)
  endif()
endfunction()

# Windows: the PE linker here takes no weak defaults. Sources holding weak fallback
# definitions become a library of their own whose definitions are plain ones; linked
# after everything else and never whole, each file is taken only when nothing
# earlier defines what it offers, as a weak default would be.
function(zarn_split_weak_fallbacks name srcs_var)
  set(kept "")
  set(fallbacks "")
  foreach(src ${${srcs_var}})
    file(READ ${src} text)
    if(text MATCHES "\\[\\[gnu::weak\\]\\]|__attribute__\\(\\(weak\\)\\)")
      list(APPEND fallbacks ${src})
    else()
      list(APPEND kept ${src})
    endif()
  endforeach()
  if(fallbacks)
    add_library(${name}_fallbacks STATIC ${fallbacks})
    target_compile_definitions(${name}_fallbacks PRIVATE weak=used)
  endif()
  set(${srcs_var} ${kept} PARENT_SCOPE)
endfunction()
