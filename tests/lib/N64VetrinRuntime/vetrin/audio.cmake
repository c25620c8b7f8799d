# The OS layer's audio glue.
zarn_add_test(vetrin_audio_tests
  SOURCES audio_test.cpp fake_audio_output.cpp
  LIBS vetrin zarn)
