find_package(SPIRV-Tools REQUIRED GLOBAL)
find_package(SPIRV-Tools-opt REQUIRED GLOBAL)
zarn_add_benchmark(bench_spirv_optimizer SOURCES spirv_optimizer_bench.cpp LIBS lanth)
target_link_libraries(bench_spirv_optimizer PRIVATE SPIRV-Tools-opt SPIRV-Tools-static)
