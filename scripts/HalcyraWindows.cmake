# The 64-bit Windows DLL, cross-built with mingw-w64 (scripts/build-windows.sh).

# Debian's JUCE carries no image libraries: scripts/setup-windows.sh builds them into this cache.
set(HALCYRA_MINGW_CACHE "$ENV{HOME}/.cache/halcyra-mingw" CACHE PATH "MinGW libpng and libjpeg")
foreach(lib png jpeg)
  if(NOT EXISTS "${HALCYRA_MINGW_CACHE}/lib/lib${lib}.a")
    message(FATAL_ERROR "No MinGW lib${lib} in ${HALCYRA_MINGW_CACHE}: run scripts/setup-windows.sh")
  endif()
endforeach()
find_library(HALCYRA_MINGW_ZLIB NAMES libz.a REQUIRED)
target_include_directories(halcyra_image_libs INTERFACE "${HALCYRA_MINGW_CACHE}/include")
target_link_libraries(halcyra_image_libs INTERFACE
  "${HALCYRA_MINGW_CACHE}/lib/libpng.a" "${HALCYRA_MINGW_CACHE}/lib/libjpeg.a" "${HALCYRA_MINGW_ZLIB}")
target_link_libraries(Halcyra PRIVATE halcyra_image_libs)

# Static runtime: the DLL needs no MinGW DLLs next to it, only what ships with Windows.
target_link_options(Halcyra_VST3 PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)

# JUCE gives plug-ins no version resource; the DLL's own one says 1.1.0 while the plug-in says 1.1.1.
set(HALCYRA_WINDOWS_RESOURCE_VERSION 1.1.0)
string(REPLACE "." "," HALCYRA_WINDOWS_RESOURCE_VERSION_LIST "${HALCYRA_WINDOWS_RESOURCE_VERSION}")
get_target_property(HALCYRA_PRODUCT_NAME Halcyra JUCE_PRODUCT_NAME)
get_target_property(HALCYRA_COMPANY_NAME Halcyra JUCE_COMPANY_NAME)
enable_language(RC)
configure_file(scripts/HalcyraVersionInfo.rc.in HalcyraVersionInfo.rc @ONLY)
target_sources(Halcyra_VST3 PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/HalcyraVersionInfo.rc")

option(HALCYRA_BUILD_WINDOWS_TESTS "Build the tests that drive the DLL under Wine" ON)
if(HALCYRA_BUILD_WINDOWS_TESTS)
  enable_testing()
  add_subdirectory(tools EXCLUDE_FROM_ALL)
  add_subdirectory(tests/windows)
endif()
