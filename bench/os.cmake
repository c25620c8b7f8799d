zarn_add_benchmark(bench_os_threads SOURCES os_threads_bench.cpp LIBS vetrin zarn)
# Host-to-guest wake-up from the VI thread's post and from the SP task thread.
zarn_add_benchmark(bench_wake_up SOURCES wake_up_bench.cpp LIBS vetrin zarn)
