# Fuzz targets: libFuzzer programs under the address and undefined-behaviour
# sanitizers, built by clang in a build of their own (the main compiler is g++),
# each run by one CTest test for a fixed time over a seed corpus the test writes
# first.
#
#   zarn_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...>
#                        [WHOLE <targets linked whole...>]
#                        FOLDERS <tree folders the LIBS come from...>
#                        [SECONDS <n>] [MAX_LEN <bytes>])
#
# The test runs every seed once in full, then fuzzes with inputs of up to MAX_LEN
# bytes (default: as long as the longest seed).
#
# Sources are named relative to fuzz/. A target's sources define LLVMFuzzerTestOneInput and name their seeds with
# ZARN_FUZZ_SEEDS (fuzz/support/fuzz_seeds.hpp). The main build collects the
# targets; zarn_fuzz_finish (at the end of fuzz/CMakeLists.txt) then configures
# the clang build over the same tree with only the named folders, builds it as
# part of the main build, and registers the tests "fuzz_<name>" (label "fuzz").
# Without clang and its fuzzer runtime the targets are left out with a message.

option(ZARN_FUZZ_BUILD "This build makes the fuzz targets (clang, libFuzzer, AddressSanitizer)" OFF)
set(ZARN_FUZZ_SECONDS "" CACHE STRING "When set, how long every fuzz test runs, in seconds")
# Long enough to run every seed and find the shallow faults in each CI run; longer
# soaks set ZARN_FUZZ_SECONDS.
set(ZARN_FUZZ_DEFAULT_SECONDS 30)

if(ZARN_FUZZ_BUILD)
  # Everything of the fuzz build is instrumented, libraries included; an
  # undefined-behaviour report ends the run like a crash.
  add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(NOT TARGET zarn_fuzz_targets)
    add_custom_target(zarn_fuzz_targets)
  endif()
endif()

function(zarn_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "SECONDS;MAX_LEN" "SOURCES;LIBS;WHOLE;FOLDERS" ${ARGN})
  if(ZARN_FUZZ_BUILD)
    # A target's sources (its entry and the library sources it builds itself) are
    # joined as a library's are.
    add_executable(${name})
    set(sources)
    foreach(src ${ARG_SOURCES})
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND sources ${src})
    endforeach()
    if(ZARN_LIBRARY_UNITY)
      zarn_join_sources(${name} SOURCES ${sources} GROUP ${ZARN_LIBRARY_UNITY_GROUP})
    else()
      target_sources(${name} PRIVATE ${sources})
    endif()
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/support ${CMAKE_SOURCE_DIR}/tests/support)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    # WHOLE: the tree's libraries whose every object the target takes (written
    # functions before the traps of those not written yet); their folders may
    # come after this one, so their objects are named, not looked up.
    foreach(lib ${ARG_WHOLE})
      target_sources(${name} PRIVATE $<TARGET_OBJECTS:${lib}>)
      target_link_libraries(${name} PRIVATE ${lib})
    endforeach()
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    zarn_warnings(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(zarn_fuzz_targets ${name})
    return()
  endif()

  # The main build: only where every folder the target needs is built here.
  if(CMAKE_CROSSCOMPILING OR NOT ZARN_BUILD_TESTS)
    return()
  endif()
  foreach(folder ${ARG_FOLDERS})
    if(NOT folder IN_LIST ZARN_FOLDERS OR folder IN_LIST ZARN_LEFT_OUT_FOLDERS)
      return()
    endif()
  endforeach()
  set(seconds ${ZARN_FUZZ_DEFAULT_SECONDS})
  if(ARG_SECONDS)
    set(seconds ${ARG_SECONDS})
  endif()
  if(ZARN_FUZZ_SECONDS)
    set(seconds ${ZARN_FUZZ_SECONDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZARN_FUZZ_TARGETS "${name}")
  set_property(GLOBAL PROPERTY ZARN_FUZZ_SECONDS_${name} "${seconds}")
  set_property(GLOBAL PROPERTY ZARN_FUZZ_MAX_LEN_${name} "${ARG_MAX_LEN}")
  set_property(GLOBAL APPEND PROPERTY ZARN_FUZZ_FOLDERS ${ARG_FOLDERS})
endfunction()

# The clang build of all collected targets and their tests.
function(zarn_fuzz_finish)
  if(ZARN_FUZZ_BUILD)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY ZARN_FUZZ_TARGETS)
  if(NOT targets)
    return()
  endif()

  find_program(ZARN_FUZZ_CC NAMES clang clang-14)
  find_program(ZARN_FUZZ_CXX NAMES clang++ clang++-14)
  set(runtime "")
  if(ZARN_FUZZ_CXX)
    execute_process(COMMAND ${ZARN_FUZZ_CXX} -print-file-name=libclang_rt.fuzzer-x86_64.a
                    OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT ZARN_FUZZ_CC OR NOT ZARN_FUZZ_CXX OR NOT IS_ABSOLUTE "${runtime}" OR NOT EXISTS "${runtime}")
    message(STATUS "Fuzz targets left out (no clang with its fuzzer runtime): ${targets}")
    return()
  endif()

  get_property(folders GLOBAL PROPERTY ZARN_FUZZ_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  string(REPLACE ";" "|" folders "${folders}")
  set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz-build)

  include(ExternalProject)
  ExternalProject_Add(zarn_fuzz
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${fuzz_build}
    LIST_SEPARATOR |
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
      -DCMAKE_C_COMPILER=${ZARN_FUZZ_CC}
      -DCMAKE_CXX_COMPILER=${ZARN_FUZZ_CXX}
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
      # Line tables are all a sanitizer report needs; -O1 keeps its frames
      # readable and compiles the instrumented tree a fifth faster than -O2 -g.
      "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
      "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
      -DZARN_FUZZ_BUILD=ON
      -DZARN_BUILD_TESTS=OFF
      -DZARN_BUILD_BENCHMARKS=OFF
      -DZARN_ONLY_FOLDERS=${folders}
      -DZARN_LIBRARY_UNITY=${ZARN_LIBRARY_UNITY}
      -DZARN_LIBRARY_UNITY_GROUP=${ZARN_LIBRARY_UNITY_GROUP}
      -DZARN_WARNINGS_AS_ERRORS=${ZARN_WARNINGS_AS_ERRORS}
    # It starts with the main build (its folder is listed first) and runs its own
    # jobs beside the main build's: held back by the machine's load, it would run
    # alone once the main build ends.
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${fuzz_build} --target zarn_fuzz_targets
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_CONFIGURE OFF)

  foreach(name ${targets})
    get_property(seconds GLOBAL PROPERTY ZARN_FUZZ_SECONDS_${name})
    get_property(max_len GLOBAL PROPERTY ZARN_FUZZ_MAX_LEN_${name})
    add_test(NAME fuzz_${name}
      COMMAND ${CMAKE_COMMAND}
        -DFUZZER=${fuzz_build}/fuzz/${name}
        -DCORPUS=${CMAKE_BINARY_DIR}/fuzz-runs/${name}/corpus
        -DARTIFACTS=${CMAKE_BINARY_DIR}/fuzz-runs/${name}/artifacts
        -DSECONDS=${seconds}
        -DMAX_LEN=${max_len}
        -P ${CMAKE_SOURCE_DIR}/cmake/ZarnRunFuzz.cmake)
    math(EXPR limit "${seconds} + 300")
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT ${limit})
  endforeach()
endfunction()
