# web.cmake: the web page of the game (the web preset): the program as .js
# and .wasm, the game data bundled as dorplewander.data, and the page
# (index.html) beside them in the build directory.
set(DW_WEB_DIR ${PROJECT_SOURCE_DIR}/platform/web)
if(NOT EXISTS ${DORPLE_WEB_DATA}/dorple.map)
  message(FATAL_ERROR "no game data in ${DORPLE_WEB_DATA}: build it natively first "
                      "(make web does), or set DORPLE_WEB_DATA")
endif()
file(GLOB DW_WEB_DATA_FILES CONFIGURE_DEPENDS ${DORPLE_WEB_DATA}/*)

set_target_properties(dorplewander PROPERTIES SUFFIX ".js")
target_link_options(dorplewander PRIVATE
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_IMPORTS=web_sleep_until_woken
  -sALLOW_MEMORY_GROWTH
  -sEXIT_RUNTIME
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ENV,FS
  -lidbfs.js
  --pre-js ${DW_WEB_DIR}/pre.js
  --preload-file ${DORPLE_WEB_DATA}@${DORPLE_INSTALL_DATA_DIR})
set_property(TARGET dorplewander APPEND PROPERTY LINK_DEPENDS
  ${DW_WEB_DIR}/pre.js ${DW_WEB_DATA_FILES})

configure_file(${DW_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
