# Fails, naming them, when sources of the build do not match .clang-format: the
# files listed in <build folder>/formatted/files.txt (made at configure time)
# whose check (cmake/formatfile.sh) kept an <stamp>.unformatted. A removed
# source's leftovers do not count: only the listed files are looked at.
# cmake -DBUILD_DIR=<build folder> -P checkformat.cmake
set(_dir "${BUILD_DIR}/formatted")
if(NOT EXISTS "${_dir}/files.txt")
  return()
endif()
file(STRINGS "${_dir}/files.txt" _files)
set(_bad "")
set(_said "")
foreach(_rel IN LISTS _files)
  set(_kept "${_dir}/${_rel}.stamp.unformatted")
  if(EXISTS "${_kept}")
    list(APPEND _bad "${_rel}")
    # The first lines say where: clang-format names the file, line and column.
    file(STRINGS "${_kept}" _lines LIMIT_COUNT 6)
    list(JOIN _lines "\n" _lines)
    string(APPEND _said "${_lines}\n")
  endif()
endforeach()
if(_bad)
  list(JOIN _bad "\n  " _names)
  list(JOIN _bad " " _args)
  message(NOTICE "${_said}")
  message(FATAL_ERROR "These files do not match .clang-format:\n  ${_names}\n"
                      "Format them (from the source folder) with:\n  clang-format -i ${_args}")
endif()
