# Fails when the platform library exports more than its interface: the functions of the
# Windows-style API (plain names), the test hooks (plat::test::) and the standard library's
# own weak template instances. Anything else (plat:: internals, other namespaces, statics of
# the backends) means a missing `static`, anonymous namespace or hidden visibility.
# Run as: cmake -DLIBRARY=<path> -P CheckExports.cmake
execute_process(COMMAND nm -D --defined-only -C "${LIBRARY}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR listing STREQUAL "")
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(bad "")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.+)$")
    continue()
  endif()
  set(kind "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  math(EXPR count "${count} + 1")
  # The part before the parameter list decides: a name without a scope is the API.
  string(REGEX REPLACE "\\(.*" "" head "${name}")
  if(NOT head MATCHES "::")
    continue()
  endif()
  if(head MATCHES "^plat::test::[A-Za-z0-9_]+(\\[abi:cxx11\\])?$")
    continue()
  endif()
  if(kind MATCHES "^[WVu]$" AND name MATCHES "^(.* )?(std|__gnu_cxx)::" AND NOT name MATCHES "plat::")
    continue()
  endif()
  # clang keeps the standard library's default visibility on its own functions (such as the
  # map iterators' operator!=) even over the platform's hidden types.
  if(kind MATCHES "^[WVu]$" AND head MATCHES "^(std|__gnu_cxx)::[^ <]*$")
    continue()
  endif()
  list(APPEND bad "${kind} ${name}")
endforeach()
if(count LESS 100)
  message(FATAL_ERROR "only ${count} symbols exported: the interface is missing")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "internal names exported by ${LIBRARY}:\n  ${text}")
endif()
message(STATUS "${count} exported symbols, all of the interface")
