# The full build's format check: each source is checked when it or
# .clang-format changed (cmake/formatfile.sh), then the target `formatted`
# names every file that does not match and how to format it
# (cmake/checkformat.cmake). The run command builds "program" alone and never
# meets it.
find_program(TESSALY_CLANG_FORMAT clang-format)
file(GLOB_RECURSE _format_sources CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
     platform/*.cpp platform/*.h pubqeld/*.cpp pubqeld/*.h vellisk/*.cpp vellisk/*.h
     zorvan/*.cpp zorvan/*.h tools/*.cpp tools/*.h tests/*.cpp tests/*.h)
if(TESSALY_CLANG_FORMAT)
  set(_format_stamps)
  foreach(_rel ${_format_sources})
    set(_stamp "${PROJECT_BINARY_DIR}/formatted/${_rel}.stamp")
    add_custom_command(OUTPUT "${_stamp}"
      COMMAND sh "${PROJECT_SOURCE_DIR}/cmake/formatfile.sh" "${TESSALY_CLANG_FORMAT}"
              "${PROJECT_SOURCE_DIR}/${_rel}" "${_stamp}"
      DEPENDS "${PROJECT_SOURCE_DIR}/${_rel}" "${PROJECT_SOURCE_DIR}/.clang-format"
              "${PROJECT_SOURCE_DIR}/cmake/formatfile.sh"
      VERBATIM)
    list(APPEND _format_stamps "${_stamp}")
  endforeach()
  list(JOIN _format_sources "\n" _format_list)
  file(WRITE "${PROJECT_BINARY_DIR}/formatted/files.txt" "${_format_list}\n")
  add_custom_target(formatted ALL
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/checkformat.cmake
    DEPENDS ${_format_stamps}
    VERBATIM)
else()
  add_custom_target(formatted ALL
    COMMAND ${CMAKE_COMMAND} -E echo "clang-format is missing: scripts/deps.sh installs it (Debian package clang-format)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
