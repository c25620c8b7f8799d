if(ZARN_HAS_ZIP)
  zarn_add_benchmark(bench_mod_package SOURCES mod_package_bench.cpp LIBS zarn vetrin)
endif()
zarn_add_benchmark(bench_mod_context SOURCES mod_context_bench.cpp LIBS zarn vetrin)
