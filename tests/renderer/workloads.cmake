# A workload's draw data, framebuffer pairs and light estimate, and on lavapipe
# its GPU buffers and the vertex passes.
pkg_check_modules(LANTH_WORKLOAD_XXHASH REQUIRED IMPORTED_TARGET libxxhash)

zarn_add_test(lanth_workload_tests
  SOURCES workload_test.cpp light_estimate_test.cpp
  LIBS lanth)
target_link_libraries(lanth_workload_tests PRIVATE PkgConfig::LANTH_WORKLOAD_XXHASH)

set(lanth_workload_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/workloads/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_workload_runtime_dir})
file(CHMOD ${lanth_workload_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(lanth_workload_lavapipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/workload_lavapipe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_lavapipe_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rhi/lavapipe_fixture.cpp)
target_include_directories(lanth_workload_lavapipe_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)
target_link_libraries(lanth_workload_lavapipe_tests PRIVATE GTest::gtest)
zarn_link_whole(lanth_workload_lavapipe_tests lanth)
zarn_warnings(lanth_workload_lavapipe_tests)
# One device and one shader library serve every case, so the program is one test.
add_test(NAME lanth_workload_lavapipe COMMAND lanth_workload_lavapipe_tests)
set_tests_properties(lanth_workload_lavapipe PROPERTIES
  LABELS lavapipe
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${lanth_workload_runtime_dir}")
