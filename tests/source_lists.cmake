# Source lists are written out by hand, so a .cpp missing from every list
# would silently not be built (and its tests never run). Included by the top
# CMakeLists.txt, dorple_check_sources() writes what this configuration
# builds and adds the test SourceLists; run as a script (cmake -P), this file
# is that test: every .cpp below the source folders must be in a list,
# except in folders this configuration leaves out (tests/fuzz, tests/bench).

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  file(STRINGS ${LISTED} listed)
  file(STRINGS ${FOLDERS} folders)
  # Every top folder but the build trees (they hold a CMakeCache.txt).
  file(GLOB tops LIST_DIRECTORIES true ${SOURCE}/*)
  set(found "")
  foreach(top IN LISTS tops)
    if(IS_DIRECTORY ${top} AND NOT EXISTS ${top}/CMakeCache.txt)
      file(GLOB_RECURSE cpps LIST_DIRECTORIES false ${top}/*.cpp)
      list(APPEND found ${cpps})
    endif()
  endforeach()
  set(missing "")
  foreach(f IN LISTS found)
    if(f IN_LIST listed)
      continue()
    endif()
    # The nearest folder with a CMakeLists.txt owns the file.
    cmake_path(GET f PARENT_PATH owner)
    while(NOT EXISTS ${owner}/CMakeLists.txt)
      cmake_path(GET owner PARENT_PATH owner)
    endwhile()
    if(owner IN_LIST folders)
      file(RELATIVE_PATH rel ${SOURCE} ${f})
      file(RELATIVE_PATH where ${SOURCE} ${owner}/CMakeLists.txt)
      string(APPEND missing "\n  ${rel} (add it to ${where})")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "sources in no target's list:${missing}")
  endif()
  return()
endif()

# dorple_collect(DIR): the sources of every target in DIR and below, and the
# folders themselves, appended to dw_listed and dw_folders. A folder names the
# sources it builds only in other configurations (window_none.cpp without
# SDL2) in its property DORPLE_OTHER_SOURCES.
function(dorple_collect dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(others DIRECTORY ${dir} PROPERTY DORPLE_OTHER_SOURCES)
  foreach(s IN LISTS others)
    list(APPEND dw_listed ${dir}/${s})
  endforeach()
  foreach(t IN LISTS targets)
    get_target_property(sources ${t} SOURCES)
    get_target_property(base ${t} SOURCE_DIR)
    foreach(s IN LISTS sources)
      if(s MATCHES "[.]cpp$")
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE abs)
        list(APPEND dw_listed ${abs})
      endif()
    endforeach()
  endforeach()
  list(APPEND dw_folders ${dir})
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    dorple_collect(${sub})
  endforeach()
  set(dw_listed ${dw_listed} PARENT_SCOPE)
  set(dw_folders ${dw_folders} PARENT_SCOPE)
endfunction()

function(dorple_check_sources)
  set(dw_listed "")
  set(dw_folders "")
  dorple_collect(${PROJECT_SOURCE_DIR})
  list(JOIN dw_listed "\n" listed)
  list(JOIN dw_folders "\n" folders)
  file(WRITE ${PROJECT_BINARY_DIR}/listed-sources.txt "${listed}\n")
  file(WRITE ${PROJECT_BINARY_DIR}/listed-folders.txt "${folders}\n")
  add_test(NAME SourceLists COMMAND ${CMAKE_COMMAND}
    -DSOURCE=${PROJECT_SOURCE_DIR}
    -DLISTED=${PROJECT_BINARY_DIR}/listed-sources.txt
    -DFOLDERS=${PROJECT_BINARY_DIR}/listed-folders.txt
    -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE})
endfunction()
