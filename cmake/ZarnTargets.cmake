# Shared helpers for the project's targets.

set(ZARN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
# scripts/test.sh (and with it CI) turns every warning of the project's own code
# into an error; a plain build leaves it off, so that a compiler with warnings of
# its own still builds the tree.
option(ZARN_WARNINGS_AS_ERRORS "Warnings in the project's own code stop the build" OFF)
if(ZARN_WARNINGS_AS_ERRORS)
  list(APPEND ZARN_WARNINGS -Werror)
endif()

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

# The compiler cache's settings for a target that builds or uses a precompiled
# header of system headers: the cache takes objects built on one only when it need
# not check the header's macros and time macros itself.
function(zarn_precompiled_header_launcher target)
  if(ZARN_CCACHE_ENVIRONMENT)
    set(launcher ${ZARN_CCACHE_ENVIRONMENT} CCACHE_SLOPPINESS=pch_defines,time_macros)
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
  zarn_precompiled_header_launcher(${name})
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
  zarn_precompiled_header_launcher(${target})
  set(${target}_reused ON PARENT_SCOPE)
endfunction()

# Libraries whose objects must all be linked: translated functions override the
# weak traps of functions not written yet, wherever they are defined. Each
# library's objects are the program's own; the library is linked too, for what
# it needs, and its archive gives nothing more. An interface library has no
# objects, nor has a library from outside the tree: those are linked as they are.
function(zarn_link_whole target)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      get_target_property(imported ${lib} IMPORTED)
      if(type MATCHES "^(STATIC|OBJECT)_LIBRARY$" AND NOT imported)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
      endif()
    endif()
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# A program's link line lists its libraries in the order CMake keeps: what it
# names, then what those need. A library named before one that needs it is
# named again after it, so each program links one interface library holding
# what it named instead, and the libraries come out once each, every one
# before those it needs. Called once the whole tree is read, from the tree's
# root: a library found for one folder only (not GLOBAL) is not seen there and
# stays on the program's own list, and so does an object library, whose objects
# only a program that names it takes.
function(zarn_link_each_library_once folder)
  get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      get_target_property(libraries ${target} LINK_LIBRARIES)
      set(gathered)
      set(kept)
      foreach(library ${libraries})
        set(library_type "")
        if(TARGET ${library})
          get_target_property(library_type ${library} TYPE)
        endif()
        if(library_type AND NOT library_type STREQUAL "OBJECT_LIBRARY")
          list(APPEND gathered ${library})
        else()
          list(APPEND kept ${library})
        endif()
      endforeach()
      if(gathered)
        add_library(${target}_libraries INTERFACE)
        set_property(TARGET ${target}_libraries PROPERTY INTERFACE_LINK_LIBRARIES "${gathered}")
        set_property(TARGET ${target} PROPERTY LINK_LIBRARIES ${target}_libraries ${kept})
      endif()
    endif()
  endforeach()
  get_directory_property(folders DIRECTORY ${folder} SUBDIRECTORIES)
  foreach(subfolder ${folders})
    zarn_link_each_library_once(${subfolder})
  endforeach()
endfunction()

# Sources of one target joined into a few larger ones: they include the same heavy
# headers, and a joined source parses those once per group. The joined sources are
# written at configure time into the build folder (not by CMake's own unity build)
# and name each source from the tree's root, which is on their include
# path, so clones in other folders write the same bytes and the compiler cache
# serves them all. Left to compile alone: sources other than C++, generated ones
# (in the build folder) and those outside the tree, SEPARATE ones (named from the
# tree's root), and those with compile properties of their own in the target's
# folder or in PROPERTIES_FROM (the folder the list comes from). Groups hold at
# most GROUP sources, of even size; a source in one of the lists of COPIES
# (targets that compile some of these sources again) is joined only with sources
# in the same of those lists, so that a copy's objects and the target's overlap
# in whole objects. Adds the joined and the other SOURCES to TARGET.
function(zarn_join_sources target)
  cmake_parse_arguments(ARG "" "GROUP;PROPERTIES_FROM" "SOURCES;SEPARATE;COPIES" ${ARGN})
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(binary_folder ${target} BINARY_DIR)
  set(kept)
  set(joined)
  set(keys)
  foreach(src ${ARG_SOURCES})
    file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${src})
    get_filename_component(ext ${src} LAST_EXT)
    set(own_properties OFF)
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                     OBJECT_DEPENDS LANGUAGE SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY)
      foreach(properties_folder ${folder} ${ARG_PROPERTIES_FROM})
        get_source_file_property(value ${src} DIRECTORY ${properties_folder} ${property})
        # CMake names a source's language itself once a target has it.
        if(value AND NOT (property STREQUAL "LANGUAGE" AND value STREQUAL "CXX"))
          set(own_properties ON)
        endif()
      endforeach()
    endforeach()
    string(FIND "${src}" "${CMAKE_BINARY_DIR}/" in_build)
    if(NOT ext STREQUAL ".cpp" OR from_root MATCHES "^\\.\\./" OR in_build EQUAL 0
       OR from_root IN_LIST ARG_SEPARATE OR own_properties)
      list(APPEND kept ${src})
    else()
      list(APPEND joined ${from_root})
      set(key "all")
      foreach(copy ${ARG_COPIES})
        get_target_property(copied ${copy} ZARN_COPIED_SOURCES)
        if(src IN_LIST copied)
          string(APPEND key "-${copy}")
        endif()
      endforeach()
      list(APPEND keys ${key})
    endif()
  endforeach()
  list(LENGTH joined count)
  if(count LESS 2)
    target_sources(${target} PRIVATE ${ARG_SOURCES})
    return()
  endif()
  set(unity_dir ${binary_folder}/${target}_unity)
  set(unity_sources)
  set(group 0)
  set(distinct_keys ${keys})
  list(REMOVE_DUPLICATES distinct_keys)
  math(EXPR last "${count} - 1")
  foreach(key ${distinct_keys})
    set(part)
    foreach(index RANGE ${last})
      list(GET keys ${index} source_key)
      if(source_key STREQUAL key)
        list(GET joined ${index} src)
        list(APPEND part ${src})
      endif()
    endforeach()
    # Nine sources in groups of eight make two of five and four, not eight and one.
    list(LENGTH part part_count)
    math(EXPR groups "(${part_count} + ${ARG_GROUP} - 1) / ${ARG_GROUP}")
    math(EXPR per_group "(${part_count} + ${groups} - 1) / ${groups}")
    set(in_group 0)
    set(text "")
    foreach(src ${part})
      string(APPEND text "#include \"${src}\"\n")
      math(EXPR in_group "${in_group} + 1")
      if(in_group EQUAL per_group)
        zarn_write_unity_source(${unity_dir}/unity_${group}.cpp "${text}")
        list(APPEND unity_sources ${unity_dir}/unity_${group}.cpp)
        math(EXPR group "${group} + 1")
        set(in_group 0)
        set(text "")
      endif()
    endforeach()
    if(in_group GREATER 0)
      zarn_write_unity_source(${unity_dir}/unity_${group}.cpp "${text}")
      list(APPEND unity_sources ${unity_dir}/unity_${group}.cpp)
      math(EXPR group "${group} + 1")
    endif()
  endforeach()
  file(GLOB stale ${unity_dir}/unity_*.cpp)
  list(REMOVE_ITEM stale ${unity_sources})
  if(stale)
    file(REMOVE ${stale})
  endif()
  set_source_files_properties(${unity_sources} DIRECTORY ${folder}
                              PROPERTIES INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR})
  target_sources(${target} PRIVATE ${kept} ${unity_sources})
endfunction()

# Rewritten only when it changes, so a new configure does not rebuild its objects.
function(zarn_write_unity_source path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

# Libraries compile their sources joined as well (-DZARN_LIBRARY_UNITY=OFF: each on
# its own). A library's sources that must compile alone are listed in its
# ZARN_UNITY_SEPARATE property, relative to its folder.
option(ZARN_LIBRARY_UNITY "Compile each library's sources in groups" ON)
set(ZARN_LIBRARY_UNITY_GROUP 16 CACHE STRING "Most library sources joined into one")

# TARGET's sources as listed are kept in its ZARN_SOURCES property once its folder's
# list is read (copies of them take them from there). They are joined once the
# whole tree is read: a source given compile properties after the library is made
# keeps them, compiled alone, and the copies of some of them (zarn_join_copied_sources)
# are known.
function(zarn_join_library_sources target)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zarn_list_library_sources ${target})")
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL zarn_join_library_sources_now ${target})")
endfunction()

function(zarn_list_library_sources target)
  get_target_property(listed ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(sources)
  foreach(src ${listed})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${folder}/${src})
    endif()
    list(APPEND sources ${src})
  endforeach()
  set_property(TARGET ${target} PROPERTY ZARN_SOURCES ${sources})
endfunction()

# A library's sources that compile alone, named from the tree's root: its
# ZARN_UNITY_SEPARATE ones and those holding weak defaults (joined with the source
# that defines the real function, they would define it twice).
function(zarn_unity_separate_sources target out_var)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(listed ${target} ZARN_UNITY_SEPARATE)
  get_target_property(sources ${target} ZARN_SOURCES)
  set(separate)
  if(listed)
    foreach(src ${listed})
      file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${folder}/${src})
      list(APPEND separate ${from_root})
    endforeach()
  endif()
  foreach(src ${sources})
    if(src MATCHES "\\.cpp$" AND EXISTS ${src})
      file(READ ${src} text)
      if(text MATCHES "\\[\\[gnu::weak\\]\\]|__attribute__\\(\\(weak\\)\\)")
        file(RELATIVE_PATH from_root ${PROJECT_SOURCE_DIR} ${src})
        list(APPEND separate ${from_root})
      endif()
    endif()
  endforeach()
  set(${out_var} ${separate} PARENT_SCOPE)
endfunction()

# A copy of some of LIBRARY's sources built otherwise (under a sanitizer) into
# TARGET, joined as the library's are: the library's separate sources, and those
# with compile properties of their own there, stay alone here too. A program may
# link the copy and take the rest from the library.
function(zarn_join_copied_sources target)
  cmake_parse_arguments(ARG "" "LIBRARY" "SOURCES" ${ARGN})
  if(NOT ZARN_LIBRARY_UNITY)
    target_sources(${target} PRIVATE ${ARG_SOURCES})
    return()
  endif()
  set_property(TARGET ${target} PROPERTY ZARN_COPIED_SOURCES ${ARG_SOURCES})
  set_property(TARGET ${ARG_LIBRARY} APPEND PROPERTY ZARN_UNITY_COPIES ${target})
  get_target_property(folder ${ARG_LIBRARY} SOURCE_DIR)
  zarn_unity_separate_sources(${ARG_LIBRARY} separate)
  zarn_join_sources(${target} SOURCES ${ARG_SOURCES} GROUP ${ZARN_LIBRARY_UNITY_GROUP} SEPARATE ${separate}
                    PROPERTIES_FROM ${folder})
endfunction()

function(zarn_join_library_sources_now target)
  if(NOT ZARN_LIBRARY_UNITY)
    return()
  endif()
  get_target_property(sources ${target} ZARN_SOURCES)
  get_target_property(copies ${target} ZARN_UNITY_COPIES)
  if(NOT copies)
    set(copies)
  endif()
  zarn_unity_separate_sources(${target} separate)
  set_property(TARGET ${target} PROPERTY SOURCES "")
  zarn_join_sources(${target} SOURCES ${sources} GROUP ${ZARN_LIBRARY_UNITY_GROUP} SEPARATE ${separate}
                    COPIES ${copies})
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
  zarn_join_library_sources(${name})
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
