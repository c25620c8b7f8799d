zarn_add_benchmark(bench_os_threads SOURCES os_threads_bench.cpp LIBS vetrin zarn)
