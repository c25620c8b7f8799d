# The game's frame through the renderer context, send_dl to present, into an
# X11 window of the virtual X server, against the same frame drawn, read back
# and presented with the raw Vulkan calls; and a virtual pad's change through
# SDL to the first picture on screen that shows it.
if(NOT WIN32)
  find_package(X11 REQUIRED)
  zarn_add_benchmark(bench_renderer_frame SOURCES renderer_frame_bench.cpp LIBS zarnui zarn_host zarninput)
  target_link_libraries(bench_renderer_frame PRIVATE X11::X11 PkgConfig::XXHASH)
  target_include_directories(bench_renderer_frame PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests/support)
  zarn_bench_shaders(bench_renderer_frame floor_frame.vert floor_scene.vert floor_raster.frag floor_raster.frag:TEXTURE_ARRAY
    floor_blit.vert floor_encode.frag)
  target_compile_definitions(bench_renderer_frame PRIVATE ZARN_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(bench_renderer_frame zarnui_assets)
endif()
