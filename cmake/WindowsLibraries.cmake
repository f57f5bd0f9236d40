# QXDLL32.dll for i686 and x86_64: the same source tree built twice more,
# each time with a mingw-w64 toolchain file (the cross builds turn off
# everything but the library). Tests of the DLL files are registered here.
include(ExternalProject)

set(QX_WINDOWS_ARCHES i686 x86_64)
foreach(arch IN LISTS QX_WINDOWS_ARCHES)
  set(QX_WINDOWS_BINARY_DIR_${arch} ${CMAKE_BINARY_DIR}/windows-${arch})
  set(QX_WINDOWS_DLL_${arch} ${QX_WINDOWS_BINARY_DIR_${arch}}/QXDLL32/QXDLL32.dll)
  ExternalProject_Add(qxdll32_windows_${arch}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${QX_WINDOWS_BINARY_DIR_${arch}}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-${arch}.cmake
               -DCMAKE_BUILD_TYPE=Release
               -DQX_WERROR=${QX_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target QXDLL32
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${QX_WINDOWS_DLL_${arch}}
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF)
endforeach()
add_custom_target(qxdll32_windows DEPENDS qxdll32_windows_i686 qxdll32_windows_x86_64)

if(QX_BUILD_TESTS)
  find_program(QX_I686_OBJDUMP i686-w64-mingw32-objdump REQUIRED)
  find_program(QX_I686_NM i686-w64-mingw32-nm REQUIRED)
  find_program(QX_X86_64_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
  set(QX_EXPORT_CHECK ${PROJECT_SOURCE_DIR}/QXDLL32/tests/windows/check_dll_exports.cmake)
  # i686: names, ordinals and the stdcall argument sizes of the decorated symbols.
  add_test(NAME qxdll32_dll_exports_i686
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${QX_I686_OBJDUMP} -DNM=${QX_I686_NM}
                   -DDLL=${QX_WINDOWS_DLL_i686} -DDEF=${PROJECT_SOURCE_DIR}/QXDLL32/QXDLL32.def
                   -DOBJECT_DIR=${QX_WINDOWS_BINARY_DIR_i686}/QXDLL32/CMakeFiles/QXDLL32.dir
                   -P ${QX_EXPORT_CHECK})
  # x86_64 has one calling convention and undecorated names: names and ordinals.
  add_test(NAME qxdll32_dll_exports_x86_64
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${QX_X86_64_OBJDUMP}
                   -DDLL=${QX_WINDOWS_DLL_x86_64} -DDEF=${PROJECT_SOURCE_DIR}/QXDLL32/QXDLL32.def
                   -P ${QX_EXPORT_CHECK})
endif()

# The Wine end-to-end test: a small C program, built with mingw-w64 for
# x86_64, loads the x86_64 DLL under Wine and drives the simulator on COM1.
if(QX_BUILD_TESTS AND TARGET qx7100-sim)
  find_program(QX_X86_64_MINGW_CC NAMES x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-gcc REQUIRED)
  set(QX_WINE_PROBE_SOURCE ${PROJECT_SOURCE_DIR}/QXDLL32/tests/windows/wine_probe.c)
  set(QX_WINE_PROBE ${CMAKE_BINARY_DIR}/windows-tests/wine_probe.exe)
  set(QX_WINE_PROBE_FLAGS -std=c99 -O1 -Wall -Wextra -Wpedantic -Wconversion -static)
  if(QX_WERROR)
    list(APPEND QX_WINE_PROBE_FLAGS -Werror)
  endif()
  add_custom_command(
    OUTPUT ${QX_WINE_PROBE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows-tests
    COMMAND ${QX_X86_64_MINGW_CC} ${QX_WINE_PROBE_FLAGS}
            -I${PROJECT_SOURCE_DIR}/QXDLL32/include ${QX_WINE_PROBE_SOURCE} -o ${QX_WINE_PROBE}
    DEPENDS ${QX_WINE_PROBE_SOURCE} ${PROJECT_SOURCE_DIR}/QXDLL32/include/qxdll32.h
    COMMENT "Building the Wine probe (x86_64 Windows)"
    VERBATIM)
  add_custom_target(qxdll32_wine_probe ALL DEPENDS ${QX_WINE_PROBE})

  add_test(NAME qxdll32_wine_x86_64
           COMMAND sh ${PROJECT_SOURCE_DIR}/QXDLL32/tests/windows/wine_test.sh
                   $<TARGET_FILE:qx7100-sim> ${QX_WINDOWS_DLL_x86_64} ${QX_WINE_PROBE})
  # A fresh Wine prefix takes a while to set up on a busy machine.
  set_tests_properties(qxdll32_wine_x86_64 PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77
                                                      RUN_SERIAL ON)
endif()

# dist: both DLLs, the header, the .def and import libraries for MinGW and
# MSVC (made with dlltool), with a short text, in <build>/dist/QXDLL32-windows.
# Made by every build (it takes a moment), so the tests can check it.
find_program(QX_I686_DLLTOOL i686-w64-mingw32-dlltool REQUIRED)
find_program(QX_X86_64_DLLTOOL x86_64-w64-mingw32-dlltool REQUIRED)
find_program(QX_I686_NM_FOR_DIST i686-w64-mingw32-nm REQUIRED)
find_program(QX_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-19 llvm-dlltool-16 llvm-dlltool-14
             REQUIRED)
set(QX_DIST_DIR ${CMAKE_BINARY_DIR}/dist/QXDLL32-windows)
add_custom_target(qxdll32_dist ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${QX_DIST_DIR}
          -DWORK=${CMAKE_BINARY_DIR}/dist-work
          -DDLL_i686=${QX_WINDOWS_DLL_i686} -DDLL_x86_64=${QX_WINDOWS_DLL_x86_64}
          -DOBJECT_DIR_i686=${QX_WINDOWS_BINARY_DIR_i686}/QXDLL32/CMakeFiles/QXDLL32.dir
          -DNM_i686=${QX_I686_NM_FOR_DIST} -DDLLTOOL_i686=${QX_I686_DLLTOOL}
          -DDLLTOOL_x86_64=${QX_X86_64_DLLTOOL} -DLLVM_DLLTOOL=${QX_LLVM_DLLTOOL}
          -P ${PROJECT_SOURCE_DIR}/cmake/WindowsDist.cmake
  DEPENDS qxdll32_windows_i686 qxdll32_windows_x86_64
  COMMENT "Collecting the Windows files of QXDLL32"
  VERBATIM)
add_custom_target(dist DEPENDS qxdll32_dist)

if(QX_BUILD_TESTS)
  find_program(QX_LLD_LINK lld-link)
  find_program(QX_I686_MINGW_CC NAMES i686-w64-mingw32-gcc-posix i686-w64-mingw32-gcc REQUIRED)
  find_program(QX_X86_64_MINGW_CC_FOR_DIST NAMES x86_64-w64-mingw32-gcc-posix
                                                 x86_64-w64-mingw32-gcc REQUIRED)
  add_test(NAME qxdll32_dist_import_libraries
           COMMAND ${CMAKE_COMMAND} -DDIST=${QX_DIST_DIR} -DWORK=${CMAKE_BINARY_DIR}/dist-test
                   -DCC_i686=${QX_I686_MINGW_CC} -DCC_x86_64=${QX_X86_64_MINGW_CC_FOR_DIST}
                   -DOBJDUMP_i686=${QX_I686_OBJDUMP} -DOBJDUMP_x86_64=${QX_X86_64_OBJDUMP}
                   -DLLD_LINK=${QX_LLD_LINK}
                   -P ${PROJECT_SOURCE_DIR}/QXDLL32/tests/windows/check_dist.cmake)
endif()
