# Cartridge DMA and the SDK entries of the game's function table.
zarn_add_test(zarn_dma_tests
  SOURCES pi_test.cpp
  LIBS game zarn vetrin)

zarn_add_test(zarn_sdk_entry_tests
  SOURCES sdk_adapters_test.cpp ../vetrin/guest_threads.cpp ../vetrin/fake_renderer.cpp
  LIBS zarn vetrin)

zarn_add_test(zarn_ai_tests
  SOURCES ai_test.cpp ../vetrin/fake_audio_output.cpp
  LIBS zarn vetrin)
