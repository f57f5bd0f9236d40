# Checks the Windows dist folder: every file is there, and a C program that
# calls exports through the header links against each MinGW import library
# and then imports them from QXDLL32.dll by their plain names.
# With lld-link (Microsoft's linker's command line), the same program's objects
# also link against each QXDLL32.lib.
#   cmake -DDIST= -DWORK= -DCC_i686= -DCC_x86_64= -DOBJDUMP_i686= -DOBJDUMP_x86_64=
#         [-DLLD_LINK=] -P check_dist.cmake
cmake_minimum_required(VERSION 3.25)

foreach(file README.txt QXDLL32.def include/qxdll32.h i686/QXDLL32.dll i686/QXDLL32.lib
             i686/libQXDLL32.dll.a x86_64/QXDLL32.dll x86_64/QXDLL32.lib x86_64/libQXDLL32.dll.a)
  if(NOT EXISTS ${DIST}/${file})
    message(FATAL_ERROR "dist lacks ${file}")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/caller.c [=[
#include "qxdll32.h"
int start(void) {
    int handle = 0;
    if (InitPort(1, &handle) == 0) {
        QX_Beep(handle, 0, 1);
        QX_LEDDSPV(handle, 12.5L);
        QX_LoadKey(handle, 60, 1, 0, "FFFFFFFFFFFF");
        ClosePort(handle);
    }
    return 0;
}
#ifndef NO_MAIN
int main(void) { return start(); }
#endif
]=])

foreach(arch i686 x86_64)
  execute_process(COMMAND ${CC_${arch}} -Wall -Werror -I${DIST}/include ${WORK}/caller.c
                          -L${DIST}/${arch} -lQXDLL32 -o ${WORK}/caller-${arch}.exe
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${arch}: a caller does not link against libQXDLL32.dll.a:\n${err}")
  endif()
  execute_process(COMMAND ${OBJDUMP_${arch}} -p ${WORK}/caller-${arch}.exe OUTPUT_VARIABLE dump)
  string(FIND "${dump}" "DLL Name: QXDLL32.dll" at)
  if(at LESS 0)
    message(FATAL_ERROR "${arch}: the caller does not import QXDLL32.dll")
  endif()
  string(SUBSTRING "${dump}" ${at} 2000 imports)
  foreach(name InitPort QX_Beep QX_LEDDSPV QX_LoadKey ClosePort)
    if(NOT imports MATCHES "[0-9]+[ \t]+${name}\n")
      message(FATAL_ERROR "${arch}: ${name} is not imported by its plain name:\n${imports}")
    endif()
  endforeach()
  message(STATUS "${arch}: the caller imports QXDLL32.dll by plain names")
endforeach()

# The MSVC import libraries, with the objects of the same caller (the mingw
# objects carry no SAFESEH table, hence /safeseh:no; no C runtime is needed).
if(LLD_LINK)
  foreach(arch i686 x86_64)
    execute_process(COMMAND ${CC_${arch}} -O1 -c -DNO_MAIN -I${DIST}/include ${WORK}/caller.c
                            -o ${WORK}/caller-${arch}.obj RESULT_VARIABLE rc)
    set(options /nodefaultlib /entry:start /subsystem:console)
    if(arch STREQUAL "i686")
      list(APPEND options /safeseh:no)
    endif()
    execute_process(COMMAND ${LLD_LINK} ${options} ${WORK}/caller-${arch}.obj
                            ${DIST}/${arch}/QXDLL32.lib /out:${WORK}/caller-msvc-${arch}.exe
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${arch}: the caller does not link against QXDLL32.lib:\n${out}${err}")
    endif()
    execute_process(COMMAND ${OBJDUMP_${arch}} -p ${WORK}/caller-msvc-${arch}.exe
                    OUTPUT_VARIABLE dump)
    if(NOT dump MATCHES "DLL Name: QXDLL32.dll" OR NOT dump MATCHES "[0-9]+[ \t]+QX_LEDDSPV\n")
      message(FATAL_ERROR "${arch}: the MSVC-linked caller does not import QX_LEDDSPV by name")
    endif()
    message(STATUS "${arch}: QXDLL32.lib links (lld-link)")
  endforeach()
else()
  message(STATUS "lld-link not found: QXDLL32.lib not link-tested")
endif()
