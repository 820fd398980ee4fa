# Sources are picked up by folder so that a new file needs no CMake edit.
# A pattern ending in "/**" takes the folder and all below it.
function(kiln_glob_sources out)
  set(all)
  foreach(pattern IN LISTS ARGN)
    if(pattern MATCHES "/\\*\\*$")
      string(REGEX REPLACE "/\\*\\*$" "" dir "${pattern}")
      file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    else()
      file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${pattern}/*.cpp")
    endif()
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# One test program per source folder, labelled with the folder's name.
function(kiln_add_test_folder folder label)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kiln_test_support ${ARGN})
  # Tests keep their saves, caches and settings below the build folder, never in
  # the home folder of whoever runs them.
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-home")
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${label} ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home"
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# A library of the given sources; a folder with no sources yet still yields a
# target so that the rest of the build can name it.
function(kiln_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
  endif()
endfunction()
