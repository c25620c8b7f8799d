# The renderer's shader tools: the SPIR-V module parser and specialisation
# optimiser, and the run-time shader compiler.
find_package(SPIRV-Tools REQUIRED GLOBAL)
find_program(SPIRV_AS spirv-as REQUIRED)

# Fixture modules, assembled at build time.
set(lanth_spirv_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/spirv)
file(MAKE_DIRECTORY ${lanth_spirv_fixture_dir})
file(GLOB lanth_spirv_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/spirv/*.spvasm)
set(lanth_spirv_fixtures)
foreach(source ${lanth_spirv_sources})
  get_filename_component(name ${source} NAME_WE)
  set(fixture ${lanth_spirv_fixture_dir}/${name}.spv)
  add_custom_command(OUTPUT ${fixture}
    COMMAND ${SPIRV_AS} --target-env vulkan1.0 -o ${fixture} ${source}
    DEPENDS ${source}
    COMMENT "Assembling test module ${name}"
    VERBATIM)
  list(APPEND lanth_spirv_fixtures ${fixture})
endforeach()
add_custom_target(lanth_spirv_fixtures DEPENDS ${lanth_spirv_fixtures})

add_library(lanth_spirv_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/spirv_test_support.cpp)
target_include_directories(lanth_spirv_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(lanth_spirv_test_support PRIVATE LANTH_SPIRV_FIXTURES="${lanth_spirv_fixture_dir}")
target_link_libraries(lanth_spirv_test_support PUBLIC GTest::gtest SPIRV-Tools-static)
add_dependencies(lanth_spirv_test_support lanth_spirv_fixtures)
zarn_warnings(lanth_spirv_test_support)

zarn_add_test(lanth_spirv_tests
  SOURCES spirv_grammar_test.cpp spirv_parser_test.cpp spirv_optimizer_test.cpp spirv_dead_code_test.cpp
  LIBS lanth)
target_link_libraries(lanth_spirv_tests PRIVATE lanth_spirv_test_support)

# The fuzz entry over mutated fixtures, with the parser and optimiser built again
# under the address and undefined-behaviour sanitizers, whose reports fail it.
set(lanth_sanitize -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
get_target_property(lanth_sources lanth ZARN_SOURCES)
list(FILTER lanth_sources INCLUDE REGEX "spirv_[a-z_]+\\.cpp$")
zarn_sanitized_objects(lanth_spirv_sanitized LIBRARY lanth FLAGS ${lanth_sanitize} SOURCES ${lanth_sources})
add_executable(lanth_spirv_fuzz_tests ${CMAKE_CURRENT_LIST_DIR}/spirv_fuzz_target.cpp
               ${CMAKE_CURRENT_LIST_DIR}/spirv_fuzz_test.cpp)
target_link_libraries(lanth_spirv_fuzz_tests PRIVATE lanth_spirv_sanitized lanth_spirv_test_support GTest::gtest_main)
zarn_warnings(lanth_spirv_fuzz_tests)
gtest_discover_tests(lanth_spirv_fuzz_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS fuzz)

zarn_add_test(lanth_shader_compiler_tests
  SOURCES shader_compiler_test.cpp glslang_shader_compiler_test.cpp
  LIBS lanth)
target_link_libraries(lanth_shader_compiler_tests PRIVATE lanth_spirv_test_support)

# The libFuzzer target of the parser and optimiser. Configure with clang and
# -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" so the
# library is instrumented too, then run build/tests/lanth_spirv_fuzzer.
option(ZARN_FUZZ_SPIRV "Build the SPIR-V parser and optimiser fuzz target (clang)" OFF)
if(ZARN_FUZZ_SPIRV)
  add_executable(lanth_spirv_fuzzer ${CMAKE_CURRENT_LIST_DIR}/spirv_fuzz_target.cpp)
  target_link_libraries(lanth_spirv_fuzzer PRIVATE lanth)
  target_link_options(lanth_spirv_fuzzer PRIVATE -fsanitize=fuzzer)
  zarn_warnings(lanth_spirv_fuzzer)
endif()
