# Adds this folder to a build of the whole project while bench/CMakeLists.txt does not:
#   cmake -S . -B build-gui-bench -DCMAKE_PROJECT_Kelmar_INCLUDE=$PWD/bench/gui/addgui.cmake
# Its CMakeLists.txt is included at the end of the top directory, once every layer is there.
function(kelmar_add_gui_bench)
  include(${CMAKE_SOURCE_DIR}/bench/gui/CMakeLists.txt)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kelmar_add_gui_bench)
