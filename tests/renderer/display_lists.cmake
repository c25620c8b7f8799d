# The renderer core's display-list side: microcode recognition, the interpreter
# and its extended protocol, the RSP and the RDP over synthetic guest memory.
pkg_check_modules(LANTH_TEST_XXHASH REQUIRED IMPORTED_TARGET libxxhash)

zarn_add_test(lanth_display_list_tests
  SOURCES gbi_manager_test.cpp gbi_f3d_test.cpp gbi_s2dex_test.cpp interpreter_test.cpp rsp_test.cpp rdp_test.cpp
          state_test.cpp
  LIBS lanth)
target_link_libraries(lanth_display_list_tests PRIVATE PkgConfig::LANTH_TEST_XXHASH)

# The fuzz entry over generated display lists, with the display-list side of
# the renderer built again under the address and undefined-behaviour
# sanitizers, whose reports fail it.
set(lanth_dl_sanitize -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
get_target_property(lanth_dl_sources lanth SOURCES)
list(FILTER lanth_dl_sources INCLUDE REGEX
     "/(gbi[a-z0-9_]*|interpreter|state|rsp[a-z_]*|rdp[a-z_]*|workload[a-z_]*|present_queue|vi|draw_data|draw_attribute|light_estimate|framebuffer[a-z_]*|readback_buffer_pool|word_swap|render_target|render_worker|scratch_texture[a-z_]*|descriptor_set[a-z_]*|presets|fixed_rect|math|pixel_conversions|timer)\\.cpp$")
# The drawing side (operations, framebuffer renderer) is not the display lists'.
list(FILTER lanth_dl_sources EXCLUDE REGEX "/framebuffer_(operations|renderer)\\.cpp$")
zarn_sanitized_objects(lanth_display_lists_sanitized LIBRARY lanth FLAGS ${lanth_dl_sanitize} SOURCES ${lanth_dl_sources})
add_executable(lanth_display_list_fuzz_tests ${CMAKE_CURRENT_LIST_DIR}/display_list_fuzz_target.cpp
               ${CMAKE_CURRENT_LIST_DIR}/display_list_fuzz_test.cpp)
# The queues' threads and GPU work come unsanitized from the library; only
# what the sources above leave undefined is taken from it.
target_link_libraries(lanth_display_list_fuzz_tests PRIVATE lanth_display_lists_sanitized GTest::gtest_main
                      PkgConfig::LANTH_TEST_XXHASH Threads::Threads lanth)
zarn_warnings(lanth_display_list_fuzz_tests)
gtest_discover_tests(lanth_display_list_fuzz_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS fuzz)

# The libFuzzer target of the same entry. Configure with clang and
# -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined", then run
# build/tests/lanth_display_list_fuzzer.
option(ZARN_FUZZ_DISPLAY_LISTS "Build the display-list fuzz target (clang)" OFF)
if(ZARN_FUZZ_DISPLAY_LISTS)
  add_executable(lanth_display_list_fuzzer ${CMAKE_CURRENT_LIST_DIR}/display_list_fuzz_target.cpp)
  target_link_libraries(lanth_display_list_fuzzer PRIVATE lanth PkgConfig::LANTH_TEST_XXHASH)
  target_link_options(lanth_display_list_fuzzer PRIVATE -fsanitize=fuzzer)
endif()
