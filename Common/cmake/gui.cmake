# Widgets override one ProcessEvent signature among several: warn when one hides another.
target_compile_options(qv_gui PRIVATE -Woverloaded-virtual)
