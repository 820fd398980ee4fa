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

# A floor of the layer order: a library of the sources below src/<folder> for
# each folder, which sees only its own headers and those of its DEPS. Its
# headers are published through a folder of its own in the build tree holding a
# link to each of its source folders, so "#include "app/X.h"" from a lower floor
# finds no such file. SOURCES, when given, replaces the globbed sources.
function(kiln_layer name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SOURCES;DEPS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  set(sources ${ARG_SOURCES})
  foreach(folder IN LISTS ARG_FOLDERS)
    # A folder may sit below another ("game/level"): its link keeps that path.
    # A build tree from before the folder was split has a link in its place.
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    if(IS_SYMLINK ${parent})
      file(REMOVE ${parent})
    endif()
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    if(NOT ARG_SOURCES)
      kiln_glob_sources(found src/${folder}/**)
      list(APPEND sources ${found})
    endif()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_include_directories(${name} PUBLIC ${root})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    target_include_directories(${name} INTERFACE ${root})
  endif()
endfunction()

# Writes "<program>.map" beside a program after each link: its functions (static
# ones included) and line table, which crash reports turn addresses into.
function(kiln_write_map_file target)
  add_dependencies(${target} mapfile)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND mapfile $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.map
    COMMENT "Writing the symbol map of ${target}" VERBATIM)
endfunction()
