# Retrace pacing of the VI thread (about 20 s: its own ticks and the reference loop).
zarn_add_benchmark(bench_vi_retrace SOURCES vi_retrace_bench.cpp LIBS vetrin zarn)
