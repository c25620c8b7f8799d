# Save data, the Controller Pak image and the controllers over the serial interface.
zarn_add_test(zarn_save_tests
  SOURCES save_test.cpp
  LIBS zarn vetrin)

zarn_add_test(zarn_controller_tests
  SOURCES controllers_test.cpp pak_test.cpp si_event_stand_in.cpp ../vetrin/input_test.cpp
  LIBS zarn vetrin)
