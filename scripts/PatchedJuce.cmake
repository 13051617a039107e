# Debian's JUCE 7.0.5 with our mends to its VST3 wrapper (patches/juce/, a note at the top of each):
# a copy of its modules in the build tree with the patches applied, and a copy of its CMake package
# that points at them. Included before find_package(JUCE), so every build directory (native, MinGW,
# sanitizers) compiles the plug-in, its tests and the host tools from the patched copy.

function(halcyra_patch_juce)
  set(HALCYRA_SYSTEM_JUCE_VERSION 7.0.5)
  # The build machine's package also serves the MinGW build, whose find paths point into the
  # cross root.
  find_path(HALCYRA_SYSTEM_JUCE_DIR JUCEConfig.cmake
    PATHS ${CMAKE_PREFIX_PATH} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake /usr/lib/x86_64-linux-gnu/cmake
          /usr/lib/cmake /usr/local/lib/cmake
    PATH_SUFFIXES JUCE-${HALCYRA_SYSTEM_JUCE_VERSION}
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT HALCYRA_SYSTEM_JUCE_DIR)
    message(FATAL_ERROR "No JUCE ${HALCYRA_SYSTEM_JUCE_VERSION} CMake package found (scripts/setup.sh build installs it)")
  endif()
  file(READ "${HALCYRA_SYSTEM_JUCE_DIR}/JUCEConfig.cmake" config)
  if(NOT config MATCHES "set\\(JUCE_MODULES_DIR \"([^\"]+)\"")
    message(FATAL_ERROR "${HALCYRA_SYSTEM_JUCE_DIR}/JUCEConfig.cmake names no modules folder")
  endif()
  set(system_modules "${CMAKE_MATCH_1}")

  find_program(HALCYRA_PATCH patch REQUIRED)
  file(GLOB patches CONFIGURE_DEPENDS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../patches/juce/*.patch")
  list(SORT patches)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

  # The copy is made again only when the patches or the system's JUCE change.
  set(stamp_text "${system_modules}\n")
  foreach(patch_file IN LISTS patches)
    file(SHA256 "${patch_file}" hash)
    get_filename_component(name "${patch_file}" NAME)
    string(APPEND stamp_text "${name} ${hash}\n")
  endforeach()
  set(patched "${CMAKE_BINARY_DIR}/juce-patched")
  set(stamp_file "${patched}/stamp")
  set(old_stamp "")
  if(EXISTS "${stamp_file}")
    file(READ "${stamp_file}" old_stamp)
  endif()

  if(NOT old_stamp STREQUAL stamp_text)
    message(STATUS "Copying JUCE's modules from ${system_modules} and applying patches/juce")
    file(REMOVE_RECURSE "${patched}")
    file(COPY "${system_modules}/" DESTINATION "${patched}/modules")
    foreach(patch_file IN LISTS patches)
      execute_process(
        COMMAND "${HALCYRA_PATCH}" -p1 --forward --batch --quiet -d "${patched}/modules" -i "${patch_file}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
      if(failed)
        file(REMOVE_RECURSE "${patched}")
        message(FATAL_ERROR "${patch_file} does not apply to ${system_modules}:\n${output}")
      endif()
    endforeach()

    # The package as it is, but naming the patched modules folder instead of the system's.
    file(GLOB package_files "${HALCYRA_SYSTEM_JUCE_DIR}/*")
    file(COPY ${package_files} DESTINATION "${patched}/cmake")
    string(REPLACE "${system_modules}" "${patched}/modules" config "${config}")
    file(WRITE "${patched}/cmake/JUCEConfig.cmake" "${config}")
    file(WRITE "${stamp_file}" "${stamp_text}")
  endif()

  set(JUCE_DIR "${patched}/cmake" CACHE PATH "JUCE's CMake package, with patches/juce applied" FORCE)
endfunction()

halcyra_patch_juce()
