# Mods at game start: calls through replaced entries, and loading a prebuilt
# mod library of 2,000 functions.
if(ZARN_HAS_TRANSLATOR AND NOT WIN32)
  set(bench_offline_source ${CMAKE_CURRENT_BINARY_DIR}/bench_offline_mod.cpp)
  set(bench_offline_text "// Generated: a prebuilt mod library of 2,000 functions.\n#include \"zarn/guest_context.hpp\"\n#include <cstdint>\n#define E __attribute__((visibility(\"default\")))\nextern \"C\" {\nusing F = void(std::uint8_t*, guest_context*);\nE extern const std::int32_t zarn_api_version;\nconst std::int32_t zarn_api_version = 1;\nE F* imported_funcs[1] = {};\nE F* reference_symbol_funcs[1] = {};\nE std::uint32_t base_event_index = 0;\nE void* zarn_trigger_event = {};\nE void* get_function = {};\nE void* cop0_status_write = {};\nE void* cop0_status_read = {};\nE void* switch_error = {};\nE void* do_break = {};\nE std::int32_t* reference_section_addresses = {};\nE std::uint32_t section_addresses[1] = {};\n")
  foreach(i RANGE 1999)
    string(APPEND bench_offline_text "E void mod_func_${i}(std::uint8_t*, guest_context* c) { c->gpr[2] = ${i}; }\n")
  endforeach()
  string(APPEND bench_offline_text "}\n")
  file(WRITE ${bench_offline_source}.in "${bench_offline_text}")
  configure_file(${bench_offline_source}.in ${bench_offline_source} COPYONLY)
  add_library(bench_offline_mod MODULE ${bench_offline_source})
  target_include_directories(bench_offline_mod PRIVATE ${PROJECT_SOURCE_DIR}/lib/N64VetrinRuntime/guest/include)
  set_target_properties(bench_offline_mod PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME bench.offline
    CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/offline_mod)

  zarn_add_benchmark(bench_mod_loading SOURCES mod_loading_bench.cpp mod_loading_targets.cpp LIBS zarn vetrin)
  target_include_directories(bench_mod_loading PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support
                             ${PROJECT_SOURCE_DIR}/tests/lib/N64VetrinRuntime/N64Zarn)
  target_compile_definitions(bench_mod_loading PRIVATE
    ZARN_BENCH_OFFLINE_LIBRARY="${CMAKE_CURRENT_BINARY_DIR}/offline_mod/bench.offline.dll")
  add_dependencies(bench_mod_loading bench_offline_mod)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/mod_loading_targets.cpp PROPERTIES
    COMPILE_OPTIONS "${ZARN_GAME_CODE_FLAGS}")
endif()
