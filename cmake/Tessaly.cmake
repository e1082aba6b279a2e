# The warnings every target of the project is built with, tests included.
# TESSALY_WERROR makes them errors: the test command turns it on, while the run
# command leaves it off so that a newer compiler's new warnings cannot stop it.
option(TESSALY_WERROR "Treat compiler warnings as errors" OFF)
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TESSALY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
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
