# Fails, printing them, when compiles of the build kept warnings beside their
# objects (cmake/keepwarnings.sh). Only objects the build still compiles count:
# those listed in compile_commands.json (a removed source's object stays behind).
# cmake -DBUILD_DIR=<build folder> -P checkwarnings.cmake
file(STRINGS "${BUILD_DIR}/compile_commands.json" _lines REGEX "^  \"(directory|command)\": ")
set(_said "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^  \"directory\": \"(.*)\",$")
    set(_dir "${CMAKE_MATCH_1}")
  elseif(_line MATCHES " -o ([^ ]+) ")
    set(_kept "${_dir}/${CMAKE_MATCH_1}.warnings")
    if(EXISTS "${_kept}")
      file(READ "${_kept}" _warnings)
      string(APPEND _said "${_warnings}")
    endif()
  endif()
endforeach()
if(_said)
  message(NOTICE "${_said}")
  message(FATAL_ERROR "The compiler warned: the warnings above, kept by the compiles that gave them.")
endif()
