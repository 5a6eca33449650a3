# GUI area: a program that ends with exit() while plug-ins are hooked into the displayer and
# the service locator; the exit test runs it.
qv_add_test_program(qvexitwhilehooked SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gui/exit/ExitWhileHooked.cpp LIBS qv_engine)
add_dependencies(qvtests qvexitwhilehooked fake_renderer fake_renderer_late_static fake_input fake_sound)
