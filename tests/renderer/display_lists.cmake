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
get_target_property(lanth_dl_sources lanth ZARN_SOURCES)
list(FILTER lanth_dl_sources INCLUDE REGEX
     "/(gbi[a-z0-9_]*|interpreter|state|rsp[a-z_]*|rdp[a-z_]*|workload[a-z_]*|present_queue|vi|draw_data|draw_attribute|light_estimate|framebuffer[a-z_]*|readback_buffer_pool|word_swap|render_target|render_worker|scratch_texture[a-z_]*|descriptor_set[a-z_]*|presets|fixed_rect|math|pixel_conversions|timer)\\.cpp$")
# The framebuffer renderer and operations come along: the workload thread
# records with them what the full sync hands it.
zarn_sanitized_objects(lanth_display_lists_sanitized LIBRARY lanth FLAGS ${lanth_dl_sanitize} SOURCES ${lanth_dl_sources})
add_executable(lanth_display_list_fuzz_tests ${CMAKE_CURRENT_LIST_DIR}/display_list_fuzz_target.cpp
               ${CMAKE_CURRENT_LIST_DIR}/display_list_fuzz_test.cpp)
# The queues' threads and GPU work come unsanitized from the library; only
# what the sources above leave undefined is taken from it.
target_link_libraries(lanth_display_list_fuzz_tests PRIVATE lanth_display_lists_sanitized GTest::gtest_main
                      PkgConfig::LANTH_TEST_XXHASH Threads::Threads lanth)
zarn_warnings(lanth_display_list_fuzz_tests)
set(lanth_dl_fuzz_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/display-list-fuzz/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_dl_fuzz_runtime_dir})
file(CHMOD ${lanth_dl_fuzz_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
gtest_discover_tests(lanth_display_list_fuzz_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "fuzz;lavapipe")
# Discovery cannot pass a list-valued property: it is set once CTest knows the tests.
set(lanth_dl_fuzz_environment ${CMAKE_CURRENT_BINARY_DIR}/lanth_display_list_fuzz_tests_environment.cmake)
file(WRITE ${lanth_dl_fuzz_environment}
     "if(lanth_display_list_fuzz_tests_TESTS)\n"
     "  set_tests_properties(\${lanth_display_list_fuzz_tests_TESTS} PROPERTIES ENVIRONMENT \"VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json;XDG_RUNTIME_DIR=${lanth_dl_fuzz_runtime_dir};LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/application_leak.supp:print_suppressions=0\")\n"
     # The first shard of the lavapipe lists compiles the driver's pipelines into its
     # shader cache; the other shards start after it and load them from there, two
     # at a time at most (a whole run under the sanitizers peaked at 4.4 GB). It
     # starts first (COST), so that the shards do not hold the end of a run.
     "  foreach(test \${lanth_display_list_fuzz_tests_TESTS})\n"
     "    if(test MATCHES \"^Shards/.*/0\$\")\n"
     "      set_tests_properties(\${test} PROPERTIES FIXTURES_SETUP lanth_display_list_pipelines COST 300)\n"
     "    elseif(test MATCHES \"^Shards/.*/([0-9]+)\$\")\n"
     "      math(EXPR lane \"\${CMAKE_MATCH_1} % 2\")\n"
     "      set_tests_properties(\${test} PROPERTIES FIXTURES_REQUIRED lanth_display_list_pipelines\n"
     "                           RESOURCE_LOCK lanth_display_list_lane_\${lane})\n"
     "    endif()\n"
     "  endforeach()\n"
     "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lanth_dl_fuzz_environment})

# The libFuzzer target of the same entry. Configure with clang and
# -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined", then run
# build/tests/lanth_display_list_fuzzer.
option(ZARN_FUZZ_DISPLAY_LISTS "Build the display-list fuzz target (clang)" OFF)
if(ZARN_FUZZ_DISPLAY_LISTS)
  add_executable(lanth_display_list_fuzzer ${CMAKE_CURRENT_LIST_DIR}/display_list_fuzz_target.cpp)
  target_link_libraries(lanth_display_list_fuzzer PRIVATE lanth PkgConfig::LANTH_TEST_XXHASH)
  target_link_options(lanth_display_list_fuzzer PRIVATE -fsanitize=fuzzer)
endif()
