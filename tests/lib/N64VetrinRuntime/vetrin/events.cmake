# Events and retrace, the SP task and gfx threads, renderer glue, callbacks and pre-init.
zarn_add_test(vetrin_events_tests
  SOURCES guest_threads.cpp fake_renderer.cpp events_test.cpp rsp_tasks_test.cpp renderer_context_test.cpp
          callbacks_test.cpp
  LIBS vetrin zarn)
