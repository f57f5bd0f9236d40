# Script (cmake -P): collects the Windows files of QXDLL32 into one folder.
#   -DSOURCE_DIR= -DOUT= -DWORK= -DDLL_i686= -DDLL_x86_64= -DOBJECT_DIR_i686=
#   -DNM_i686= -DDLLTOOL_i686= -DDLLTOOL_x86_64= -DLLVM_DLLTOOL=
cmake_minimum_required(VERSION 3.25)

set(def ${SOURCE_DIR}/QXDLL32/QXDLL32.def)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/include ${OUT}/i686 ${OUT}/x86_64 ${WORK})
file(COPY ${SOURCE_DIR}/QXDLL32/include/qxdll32.h DESTINATION ${OUT}/include)
file(COPY ${def} DESTINATION ${OUT})
file(COPY ${DLL_i686} DESTINATION ${OUT}/i686)
file(COPY ${DLL_x86_64} DESTINATION ${OUT}/x86_64)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${err}")
  endif()
endfunction()

# 32-bit callers refer to the stdcall names (_InitPort@8); the import
# libraries map them to the DLL's plain names (--kill-at). The sizes come
# from the decorated symbols the compiler emitted for the DLL.
file(GLOB_RECURSE objects "${OBJECT_DIR_i686}/*.obj")
set(symbols "")
foreach(object IN LISTS objects)
  execute_process(COMMAND ${NM_i686} -g --defined-only ${object} OUTPUT_VARIABLE out)
  string(APPEND symbols "${out}")
endforeach()
file(STRINGS ${def} def_lines REGEX "^[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+@[0-9]+")
set(stdcall_def "LIBRARY QXDLL32.dll\nEXPORTS\n")
foreach(line IN LISTS def_lines)
  string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([0-9]+)" _ "${line}")
  set(name ${CMAKE_MATCH_1})
  set(ordinal ${CMAKE_MATCH_2})
  string(REGEX MATCH " T _${name}@([0-9]+)\n" _ "${symbols}")
  if(CMAKE_MATCH_1 STREQUAL "")
    message(FATAL_ERROR "no stdcall symbol for ${name}")
  endif()
  string(APPEND stdcall_def "    ${name}@${CMAKE_MATCH_1} @${ordinal}\n")
endforeach()
file(WRITE ${WORK}/QXDLL32-i686.def "${stdcall_def}")

# MinGW: binutils' dlltool. MSVC: llvm-dlltool, whose short import format is
# the one Microsoft's lib.exe writes (binutils' import members are not
# SAFESEH-compatible, which Microsoft's 32-bit linker insists on by default).
set(lib libQXDLL32.dll.a)
run(${DLLTOOL_i686} --kill-at -d ${WORK}/QXDLL32-i686.def -D QXDLL32.dll -l ${OUT}/i686/${lib})
run(${DLLTOOL_x86_64} -d ${def} -D QXDLL32.dll -l ${OUT}/x86_64/${lib})
set(lib QXDLL32.lib)
run(${LLVM_DLLTOOL} -m i386 -k -d ${WORK}/QXDLL32-i686.def -D QXDLL32.dll -l ${OUT}/i686/${lib})
run(${LLVM_DLLTOOL} -m i386:x86-64 -d ${def} -D QXDLL32.dll -l ${OUT}/x86_64/${lib})

file(WRITE ${OUT}/README.txt [=[
QXDLL32 for Windows: link library for QX7100 series contactless card readers

  i686/QXDLL32.dll      32-bit, stdcall exports: the drop-in library for
                        32-bit programs (the usual case)
  x86_64/QXDLL32.dll    64-bit, for 64-bit programs
  include/qxdll32.h     the C declarations (QX_API is __stdcall on 32-bit)
  QXDLL32.def           export names and ordinals
  */libQXDLL32.dll.a    import library for MinGW (gcc ... -lQXDLL32)
  */QXDLL32.lib         import library for Microsoft Visual C++

Use the DLL that matches your program's bitness and put it next to your .exe.
Both DLLs are self-contained: they need only Windows' own KERNEL32, USER32
and msvcrt. Programs may also load the DLL with LoadLibrary and find each
export by its plain name (GetProcAddress(dll, "InitPort")) or by ordinal.
A program that opens COM1 and beeps:

    int handle = 0;
    if (InitPort(1, &handle) == 0) {
        QX_Beep(handle, 0, 1);   /* the reader receives 02 0B 01 */
        ClosePort(handle);
    }

QX_LEDDSPV takes an 80-bit long double (MinGW/GCC). MSVC has none: from MSVC
show numbers with QX_LEDDSP instead; every other export takes only 32-bit
words and works from any compiler.
]=])
message(STATUS "Windows files in ${OUT}")
