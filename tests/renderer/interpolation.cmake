# Frame interpolation on the CPU: transform records, grouping and matching of
# synthetic workloads, the vertex, tile and look-at deltas and the interpolated
# arrays; and on lavapipe their uploads and the world transform pass.

zarn_add_test(lanth_interpolation_tests
  SOURCES transform_interpolation_test.cpp interpolation_deltas_test.cpp interpolation_matcher_test.cpp
          interpolated_data_test.cpp
  LIBS lanth)

set(lanth_interpolation_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/interpolation/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_interpolation_runtime_dir})
file(CHMOD ${lanth_interpolation_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(lanth_interpolation_lavapipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/interpolation_lavapipe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_lavapipe_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rhi/lavapipe_fixture.cpp)
target_include_directories(lanth_interpolation_lavapipe_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)
target_link_libraries(lanth_interpolation_lavapipe_tests PRIVATE GTest::gtest)
zarn_link_whole(lanth_interpolation_lavapipe_tests lanth)
zarn_warnings(lanth_interpolation_lavapipe_tests)
# One device and one shader library serve every case, so the program is one test.
add_test(NAME lanth_interpolation_lavapipe COMMAND lanth_interpolation_lavapipe_tests)
set_tests_properties(lanth_interpolation_lavapipe PROPERTIES
  LABELS lavapipe
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${lanth_interpolation_runtime_dir}")
