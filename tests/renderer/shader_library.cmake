# The descriptor-set classes, the pipeline layout builder and the shader
# library with its prebuilt programs.

# Against a recording device with stand-in objects; every embedded program is
# checked by SPIRV-Tools' validator.
zarn_add_test(lanth_shader_library_tests
  SOURCES descriptor_sets_test.cpp pipeline_layout_builder_test.cpp shader_library_test.cpp recording_device.cpp
  LIBS lanth)
target_link_libraries(lanth_shader_library_tests PRIVATE lanth_spirv_test_support)
