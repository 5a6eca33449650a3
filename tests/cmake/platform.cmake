# The platform library exports its interface and nothing of its inside.
add_test(NAME PlatformExports.InterfaceOnly
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:qvplatform> -P ${CMAKE_CURRENT_SOURCE_DIR}/platform/CheckExports.cmake)
