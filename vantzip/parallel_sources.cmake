# The engine's volume and parallel-compression sources, added to kelmar_vantzip when
# vantzip/CMakeLists.txt does not list them itself. Included from bench/ and tests/vantzip/ext/.
include_guard(GLOBAL)
if(TARGET kelmar_vantzip)
  get_target_property(kelmar_vantzip_listed kelmar_vantzip SOURCES)
  foreach(src parallel_compress.cpp volume_input.cpp)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${src} AND NOT "${kelmar_vantzip_listed}" MATCHES "(^|;|/)${src}(;|$)")
      target_sources(kelmar_vantzip PRIVATE ${CMAKE_CURRENT_LIST_DIR}/${src})
    endif()
  endforeach()
endif()
