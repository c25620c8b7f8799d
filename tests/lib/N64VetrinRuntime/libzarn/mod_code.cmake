# Loading mod code: placing its sections, code handles over real mod libraries
# and over translated code, native libraries and binding. Needs the translator.
if(ZARN_HAS_TRANSLATOR)
  # The libraries keep the names mods give them; each finds what it needs in
  # its own folder.
  set(zarn_mod_library_dir ${CMAKE_CURRENT_BINARY_DIR}/mod_libraries)
  set(zarn_mod_libraries "")
  function(zarn_test_mod_library name kind)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS;LINK" ${ARGN})
    set(target zarn_test_mod_library_${name})
    string(REPLACE "." "_" target ${target})
    add_library(${target} ${kind} ${CMAKE_CURRENT_LIST_DIR}/mod_libraries/mod_library.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/lib/N64VetrinRuntime/libzarn/include)
    target_compile_definitions(${target} PRIVATE ${ARG_DEFINITIONS})
    target_link_libraries(${target} PRIVATE ${ARG_LINK})
    set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".dll" OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY ${zarn_mod_library_dir} CXX_VISIBILITY_PRESET hidden
      BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN")
    set(zarn_mod_libraries ${zarn_mod_libraries} ${target} PARENT_SCOPE)
  endfunction()
  zarn_test_mod_library(good.offline MODULE DEFINITIONS TEST_OFFLINE_MOD TEST_API_VERSION=1)
  zarn_test_mod_library(noversion.offline MODULE DEFINITIONS TEST_OFFLINE_MOD)
  zarn_test_mod_library(v2.offline MODULE DEFINITIONS TEST_OFFLINE_MOD TEST_API_VERSION=2)
  zarn_test_mod_library(nosections.offline MODULE DEFINITIONS TEST_OFFLINE_MOD TEST_API_VERSION=1
    TEST_NO_SECTION_ADDRESSES)
  zarn_test_mod_library(native_helper SHARED DEFINITIONS TEST_HELPER_LIBRARY)
  zarn_test_mod_library(nat_a MODULE DEFINITIONS TEST_API_VERSION=1 TEST_NATIVE_EXPORT=nat_a TEST_HELPER
    LINK zarn_test_mod_library_native_helper)
  zarn_test_mod_library(nat_b MODULE DEFINITIONS TEST_API_VERSION=1 TEST_NATIVE_EXPORT=nat_b TEST_NATIVE_VALUE=201)
  zarn_test_mod_library(nat_noversion MODULE DEFINITIONS TEST_NATIVE_EXPORT=nat_c TEST_NATIVE_VALUE=202)
  zarn_test_mod_library(nat_v3 MODULE DEFINITIONS TEST_API_VERSION=3 TEST_NATIVE_EXPORT=nat_d TEST_NATIVE_VALUE=203)

  zarn_add_test(zarn_mod_code_tests
    SOURCES mod_code_files_test.cpp mod_code_handle_test.cpp mod_binding_test.cpp
    LIBS zarn vetrin)
  target_include_directories(zarn_mod_code_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/lib/N64VetrinRuntime/N64Zarn)
  target_compile_definitions(zarn_mod_code_tests PRIVATE ZARN_TEST_MOD_LIBRARIES="${zarn_mod_library_dir}")
  add_dependencies(zarn_mod_code_tests ${zarn_mod_libraries})
endif()
