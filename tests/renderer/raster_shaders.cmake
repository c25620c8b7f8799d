# The raster shaders: pipeline state, the uber and specialised raster
# programs, against a recording device; their SPIR-V checked by SPIRV-Tools.
zarn_add_test(lanth_raster_shader_tests
  SOURCES raster_pipeline_test.cpp raster_shader_test.cpp raster_shader_uber_test.cpp recording_device.cpp
  LIBS lanth)
target_link_libraries(lanth_raster_shader_tests PRIVATE lanth_spirv_test_support)

# On lavapipe under the validation layer: the uber and specialised pipelines
# against a CPU model of the console's pixel pipeline, and the dither noise.
set(lanth_raster_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/raster-shaders/xdg-runtime)
file(MAKE_DIRECTORY ${lanth_raster_runtime_dir})
file(CHMOD ${lanth_raster_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(lanth_raster_lavapipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/raster_lavapipe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster_gpu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster_pixel_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_lavapipe_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shader_library_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recording_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rhi/lavapipe_fixture.cpp)
target_include_directories(lanth_raster_lavapipe_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/rhi)
target_link_libraries(lanth_raster_lavapipe_tests PRIVATE GTest::gtest)
zarn_link_whole(lanth_raster_lavapipe_tests lanth)
zarn_warnings(lanth_raster_lavapipe_tests)
add_test(NAME lanth_raster_lavapipe COMMAND lanth_raster_lavapipe_tests)
# It takes minutes: started first (COST), it does not hold the end of a run alone.
set_tests_properties(lanth_raster_lavapipe PROPERTIES
  COST 300
  LABELS lavapipe
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${lanth_raster_runtime_dir}")

# The raster shader cache's compile threads on stand-in objects; also run under
# ThreadSanitizer by scripts/tsan.sh.
zarn_add_test(lanth_raster_shader_cache_tests
  SOURCES raster_shader_cache_test.cpp recording_device.cpp
  LIBS lanth)
target_link_libraries(lanth_raster_shader_cache_tests PRIVATE PkgConfig::LANTH_TEST_XXHASH)
