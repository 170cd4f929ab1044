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
  -sASYNCIFY_IMPORTS=web_sleep_until_woken,web_store_wait
  -sALLOW_MEMORY_GROWTH
  -sEXIT_RUNTIME
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ENV,FS
  "SHELL:--pre-js ${DW_WEB_DIR}/pre.js"
  "SHELL:--pre-js ${DW_WEB_DIR}/storage.js"
  --preload-file ${DORPLE_WEB_DATA}@${DORPLE_INSTALL_DATA_DIR})
set_property(TARGET dorplewander APPEND PROPERTY LINK_DEPENDS
  ${DW_WEB_DIR}/pre.js ${DW_WEB_DIR}/storage.js ${DW_WEB_DATA_FILES})

# The folder to publish (publish.cmake), written after every link.
set(DW_WEB_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_command(TARGET dorplewander POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPAGE=${DW_WEB_DIR} -DSITE=${DW_WEB_SITE}
          -DVERSION=${PROJECT_VERSION}
          -DICON=${DORPLE_WEB_DATA}/../web-icon.png -P ${DW_WEB_DIR}/publish.cmake
  COMMENT "Writing the site to publish in ${DW_WEB_SITE}"
  VERBATIM)
set_property(TARGET dorplewander APPEND PROPERTY LINK_DEPENDS
  ${DW_WEB_DIR}/index.html ${DW_WEB_DIR}/sw.js ${DW_WEB_DIR}/manifest.webmanifest
  ${DW_WEB_DIR}/publish.cmake)
