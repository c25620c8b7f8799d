# The game's frame through the renderer context, send_dl to present, into an
# X11 window of the virtual X server, against the same frame's geometry drawn
# and presented with the raw Vulkan calls.
if(NOT WIN32)
  find_package(X11 REQUIRED)
  find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
  set(bench_frame_shader_dir ${CMAKE_CURRENT_BINARY_DIR}/renderer_frame_shaders)
  file(MAKE_DIRECTORY ${bench_frame_shader_dir})
  set(bench_frame_shader_headers)
  foreach(shader floor_frame.vert floor_frame.frag)
    string(REPLACE "." "_" shader_name ${shader})
    set(header ${bench_frame_shader_dir}/${shader}.h)
    add_custom_command(OUTPUT ${header}
      COMMAND ${GLSLANG_VALIDATOR} -V --target-env vulkan1.2 --vn ${shader_name} -o ${header}
              ${CMAKE_CURRENT_SOURCE_DIR}/shaders/${shader} > /dev/null
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shaders/${shader}
      COMMENT "Compiling benchmark shader ${shader}")
    list(APPEND bench_frame_shader_headers ${header})
  endforeach()
  add_custom_target(bench_renderer_frame_shaders DEPENDS ${bench_frame_shader_headers})
  zarn_add_benchmark(bench_renderer_frame SOURCES renderer_frame_bench.cpp LIBS zarnui)
  target_link_libraries(bench_renderer_frame PRIVATE X11::X11 PkgConfig::XXHASH)
  target_include_directories(bench_renderer_frame PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support ${bench_frame_shader_dir})
  target_compile_definitions(bench_renderer_frame PRIVATE ZARN_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_renderer_frame zarnui_assets bench_renderer_frame_shaders)
endif()
