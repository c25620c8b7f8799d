# A frame from workload to present, into an X11 window of the virtual X server.
if(NOT WIN32)
  find_package(X11 REQUIRED)
  zarn_add_benchmark(bench_frame_flow SOURCES frame_flow_bench.cpp LIBS lanth)
  target_link_libraries(bench_frame_flow PRIVATE X11::X11)
  target_include_directories(bench_frame_flow PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  zarn_bench_shaders(bench_frame_flow floor_rect.vert floor_raster.frag)
endif()
