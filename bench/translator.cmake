if(TARGET n64zarn)
  zarn_add_benchmark(bench_translator SOURCES translator_bench.cpp LIBS n64zarn)
endif()
