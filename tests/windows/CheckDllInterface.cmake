# Checks the DLL's entry points and that it needs nothing a Windows machine lacks.
# cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DDLL=<Halcyra.vst3> -P CheckDllInterface.cmake
cmake_minimum_required(VERSION 3.22)
set(required_exports GetPluginFactory InitDll ExitDll)
# DLLs that every 64-bit Windows has in System32; a MinGW runtime or image library DLL is not one.
set(windows_dlls
  advapi32 bcrypt comctl32 comdlg32 crypt32 d2d1 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt
  ole32 oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 uxtheme version winhttp wininet
  winmm ws2_32 wsock32)

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${DLL}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${dump}")
set(imports)
foreach(line IN LISTS import_lines)
  string(REGEX REPLACE "DLL Name: ([^ ]+)\\.[dD][lL][lL].*" "\\1" name "${line}")
  string(TOLOWER "${name}" name)
  list(APPEND imports ${name})
endforeach()
if(NOT imports)
  message(FATAL_ERROR "Found no import table in ${DLL}")
endif()
set(foreign ${imports})
list(REMOVE_ITEM foreign ${windows_dlls})
if(foreign)
  message(FATAL_ERROR "${DLL} imports DLLs that do not ship with Windows: ${foreign}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\] [^\n]+\n)*)" table "${dump}")
string(REGEX MATCHALL "\\] [A-Za-z_0-9@]+" export_entries "${CMAKE_MATCH_1}")
string(REPLACE "] " "" exports "${export_entries}")
foreach(name IN LISTS required_exports)
  if(NOT name IN_LIST exports)
    message(FATAL_ERROR "${DLL} does not export ${name} (exports: ${exports})")
  endif()
endforeach()
message(STATUS "Exports ${exports}; imports ${imports}")
