# Cross-build for x86_64 Windows with mingw-w64 (Debian's posix-threads compilers).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QX_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
