# The raster shaders: pipeline state, the uber and specialised raster
# programs, against a recording device; their SPIR-V checked by SPIRV-Tools.
zarn_add_test(lanth_raster_shader_tests
  SOURCES raster_pipeline_test.cpp raster_shader_test.cpp raster_shader_uber_test.cpp recording_device.cpp
  LIBS lanth)
target_link_libraries(lanth_raster_shader_tests PRIVATE lanth_spirv_test_support)
