# The renderer core's display-list side: microcode recognition, the interpreter
# and its extended protocol, the RSP and the RDP over synthetic guest memory.
pkg_check_modules(LANTH_TEST_XXHASH REQUIRED IMPORTED_TARGET libxxhash)

zarn_add_test(lanth_display_list_tests
  SOURCES gbi_manager_test.cpp interpreter_test.cpp rsp_test.cpp rdp_test.cpp
  LIBS lanth)
target_link_libraries(lanth_display_list_tests PRIVATE PkgConfig::LANTH_TEST_XXHASH)
