# Audio queue latency and underruns on the host's SDL output, and input latency
# from a pad's change to the controller record in guest memory.
zarn_add_benchmark(bench_host_latency SOURCES host_latency_bench.cpp LIBS zarn_host game zarninput zarn vetrin)
