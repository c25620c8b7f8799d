# 500 raster draws on lavapipe, uber against specialised pipelines. Shares the
# raster test harness and its lavapipe fixture.
find_package(GTest REQUIRED GLOBAL)
set(raster_test_dir ${CMAKE_SOURCE_DIR}/tests/renderer)
zarn_add_benchmark(bench_raster_shaders
  SOURCES raster_shaders_bench.cpp ${raster_test_dir}/shaders/raster_gpu.cpp ${raster_test_dir}/shaders/raster_pixel_model.cpp
          ${raster_test_dir}/rhi/lavapipe_fixture.cpp
  LIBS lanth)
target_include_directories(bench_raster_shaders PRIVATE ${raster_test_dir} ${raster_test_dir}/shaders ${raster_test_dir}/rhi)
target_link_libraries(bench_raster_shaders PRIVATE GTest::gtest)
