# 3D frames of many draws and textures through the renderer context into an
# X11 window of the virtual X server: the frame's time with the processor
# time and the Vulkan commands it costs.
if(NOT WIN32)
  zarn_add_benchmark(bench_renderer_workload SOURCES renderer_workload_bench.cpp LIBS zarnui)
  target_include_directories(bench_renderer_workload PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(bench_renderer_workload PRIVATE ZARN_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_renderer_workload zarnui_assets)
endif()
