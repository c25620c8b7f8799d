zarn_add_benchmark(bench_workloads SOURCES workload_bench.cpp LIBS lanth)
