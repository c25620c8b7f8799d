if(TARGET n64zarn)
  # Translation runs over assembled code (see tests/lib/N64VetrinRuntime/N64Zarn).
  include(ZarnMipsAssemble)
  zarn_assemble_mips(translate_bench_program OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/generated
                     HEADERS translator_bench_programs)
  zarn_add_benchmark(bench_translator SOURCES translator_bench.cpp translate_bench.cpp ${translator_bench_programs}
                     LIBS n64zarn)
  target_include_directories(bench_translator PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated
                             ${PROJECT_SOURCE_DIR}/tests/lib/N64VetrinRuntime/N64Zarn)
endif()
