# publish.cmake: writes the folder a web server publishes (build-web/site)
# from the web build: the page (index.html), the program, its WebAssembly and
# the game data under names that hold a hash of their bytes (a new version
# never meets an old one in a cache), the icon, the web manifest and the
# service worker that keeps all of them for an offline start. Nothing else
# goes there. Run by web.cmake after each link:
#   cmake -DBUILD=<build-web> -DPAGE=<platform/web> -DSITE=<folder> -DVERSION=<x.y.z>
#         [-DICON=<png>] -P publish.cmake
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})

# NAME.EXT to NAME.HASH.EXT, copied into the site; the new name in OUT.
function(hashed source name out)
  file(SHA256 ${source} sum)
  string(SUBSTRING ${sum} 0 12 sum)
  string(REGEX REPLACE "^([^.]*)\\.(.*)$" "\\1.${sum}.\\2" to ${name})
  configure_file(${source} ${SITE}/${to} COPYONLY)
  set(${out} ${to} PARENT_SCOPE)
endfunction()

hashed(${BUILD}/dorplewander.wasm dorplewander.wasm WASM)
hashed(${BUILD}/dorplewander.data dorplewander.data DATA)
hashed(${BUILD}/dorplewander.js dorplewander.js PROGRAM)
set(FILES "{\"dorplewander.wasm\": \"${WASM}\", \"dorplewander.data\": \"${DATA}\"}")
set(ICON_LINK "")
set(ICON_ENTRY "")
if(ICON AND EXISTS ${ICON})
  hashed(${ICON} icon.png ICON_FILE)
else()
  set(ICON_FILE "")
endif()

# The manifest names the icon; the page names the manifest, the icon and the program.
configure_file(${PAGE}/manifest.webmanifest ${BUILD}/manifest.webmanifest @ONLY)
hashed(${BUILD}/manifest.webmanifest manifest.webmanifest MANIFEST)
configure_file(${PAGE}/index.html ${SITE}/index.html @ONLY)

# The service worker's list: every file of the site but itself, and a
# version that changes with any of them.
file(GLOB served RELATIVE ${SITE} ${SITE}/*)
list(SORT served)
set(VERSION "")
foreach(f IN LISTS served)
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND VERSION ${sum})
endforeach()
string(SHA256 VERSION "${VERSION}")
string(SUBSTRING ${VERSION} 0 12 VERSION)
list(TRANSFORM served PREPEND "\"./")
list(TRANSFORM served APPEND "\"")
list(JOIN served ", " CACHED)
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)
