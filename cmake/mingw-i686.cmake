# Cross-build for i686 Windows with mingw-w64 (Debian's posix-threads compilers).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QX_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# The .def names the stdcall exports plainly; the fixup to their decorated
# symbols is intended, so it is enabled without a warning for each.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--enable-stdcall-fixup")
