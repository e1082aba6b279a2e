# The warnings every target of the project is built with, tests included. They
# stay warnings: the run and the test command share one build folder with the
# same flags, and a full build fails on the warnings its compiles kept
# (cmake/keepwarnings.sh, cmake/checkwarnings.cmake).
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# The targets made in a folder and in the folders below it.
function(tessaly_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    tessaly_targets_below(${_sub} _below)
    list(APPEND _targets ${_below})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()
# One library per layer: every .cpp below the layer's folder belongs to it, every
# .qrc below it is compiled in. New files need no edit of a CMakeLists.
function(tessaly_layer_library target dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       "${dir}/*.cpp" "${dir}/*.h")
  file(GLOB_RECURSE _qrc CONFIGURE_DEPENDS "${dir}/*.qrc")
  add_library(${target} STATIC ${_src} ${_qrc})
  add_library(Tessaly::${target} ALIAS ${target})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  tessaly_warnings(${target})
endfunction()
