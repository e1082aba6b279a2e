# The warnings every target of the project is built with, tests included.
function(tessaly_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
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
