# -Werror applies to our own files only: JUCE's sources carry warnings of their own.
function(halcyra_strict_warnings)
  set(flags -Wall -Wextra -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    # juce::ListenerList trips false dangling-pointer reports at -O2 and above.
    list(APPEND flags -Wno-dangling-pointer)
  endif()
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}")
endfunction()
