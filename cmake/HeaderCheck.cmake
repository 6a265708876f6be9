# Every header must compile on its own: for each module's headers one
# generated source includes the header (twice, so a missing include guard
# shows too), and the object library `header_check` builds them all with
# the include paths of the header's own library.
option(TARVEK_CHECK_HEADERS "Compile every header on its own" ON)

function(tarvek_check_headers)
  if(NOT TARVEK_CHECK_HEADERS)
    return()
  endif()
  set(sources)
  set(libraries)
  foreach(module IN LISTS TARVEK_MODULES)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${module}/*.h)
    foreach(header IN LISTS headers)
      # wcl/bluez/X.h belongs to wcl_bluez, link/X.h to link, and
      # ops/ports/X.h to ops: the nearest enclosing folder with a library.
      get_filename_component(folder ${header} DIRECTORY)
      string(REPLACE "/" "_" owner ${folder})
      while(NOT TARGET ${owner} AND folder MATCHES "/")
        get_filename_component(folder ${folder} DIRECTORY)
        string(REPLACE "/" "_" owner ${folder})
      endwhile()
      if(NOT TARGET ${owner} AND TARGET ${owner}_core)
        set(owner ${owner}_core)  # cli: the executable's library
      endif()
      if(NOT TARGET ${owner})
        continue()
      endif()
      string(REPLACE "/" "_" stem ${header})
      set(source ${CMAKE_BINARY_DIR}/header_check/${stem}.cpp)
      file(CONFIGURE OUTPUT ${source}
           CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
      list(APPEND sources ${source})
      list(APPEND libraries ${owner})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  add_library(header_check OBJECT ${sources})
  foreach(library IN LISTS libraries)
    # Include paths and definitions only; nothing is linked.
    target_include_directories(header_check PRIVATE
      $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(header_check PRIVATE
      $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
  endforeach()
endfunction()

tarvek_check_headers()
