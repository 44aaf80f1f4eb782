# Included by the top-level CMakeLists.txt for the Windows build: the shared
# platform files that speak POSIX give way to Windows ones here (a different
# system's file API, not a host service).
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/files.cpp ${CMAKE_SOURCE_DIR}/platform/end_signals.cpp
     ${CMAKE_SOURCE_DIR}/platform/user_folders.cpp)
