# Shaders, layouts, descriptor sets, pipelines, command lists, queues and
# query pools of the Vulkan back end.

# Pure logic: the records built before any API call.
zarn_add_test(kestra_rhi_pipeline_logic_tests
  SOURCES vulkan_descriptor_set_logic_test.cpp vulkan_pipeline_state_test.cpp vulkan_command_list_logic_test.cpp
          vulkan_command_queue_logic_test.cpp
  LIBS kestra_rhi_backends)

# Test shaders, compiled to SPIR-V words at build time.
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
set(rhi_shader_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/rhi/shaders)
file(MAKE_DIRECTORY ${rhi_shader_dir})
set(rhi_shader_headers)
foreach(shader fill.comp constants.comp fullscreen.vert sample.frag two_sets.frag raster_layout.frag)
  string(REPLACE "." "_" shader_name ${shader})
  set(header ${rhi_shader_dir}/${shader}.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${GLSLANG_VALIDATOR} -V --target-env vulkan1.2 --vn test_${shader_name} -o ${header}
            ${CMAKE_CURRENT_LIST_DIR}/shaders/${shader} > /dev/null
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/shaders/${shader}
    COMMENT "Compiling test shader ${shader}")
  list(APPEND rhi_shader_headers ${header})
endforeach()
add_custom_target(kestra_rhi_test_shaders DEPENDS ${rhi_shader_headers})

# On lavapipe under the validation layer. The cases share one device, so the
# whole program is one test and pays for loading the layer once.
set(rhi_pipelines_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer/rhi/xdg-runtime-pipelines)
file(MAKE_DIRECTORY ${rhi_pipelines_runtime_dir})
file(CHMOD ${rhi_pipelines_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_executable(kestra_rhi_pipelines_lavapipe_tests
  ${CMAKE_CURRENT_LIST_DIR}/vulkan_pipelines_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vulkan_command_list_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vulkan_command_queue_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lavapipe_pipelines_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lavapipe_fixture.cpp)
add_dependencies(kestra_rhi_pipelines_lavapipe_tests kestra_rhi_test_shaders)
target_include_directories(kestra_rhi_pipelines_lavapipe_tests PRIVATE ${rhi_shader_dir})
target_link_libraries(kestra_rhi_pipelines_lavapipe_tests PRIVATE kestra_rhi_backends GTest::gtest)
zarn_warnings(kestra_rhi_pipelines_lavapipe_tests)
add_test(NAME kestra_rhi_pipelines_lavapipe COMMAND kestra_rhi_pipelines_lavapipe_tests)
set_tests_properties(kestra_rhi_pipelines_lavapipe PROPERTIES
  LABELS lavapipe
  ENVIRONMENT "VK_ICD_FILENAMES=/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"
  ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=set:${rhi_pipelines_runtime_dir}")
