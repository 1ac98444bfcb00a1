# The browser build (Emscripten). Included from the top-level CMakeLists
# before the libraries are looked for; scripts/web.sh configures it with the
# libraries it built from source under CMAKE_PREFIX_PATH.

# The installed SDL2_image config asks for libpng and libjpeg even though this
# build decodes images with its built-in stb backend: stand-ins satisfy it.
foreach(_stub PNG::PNG JPEG::JPEG)
  if(NOT TARGET ${_stub})
    add_library(${_stub} INTERFACE IMPORTED)
  endif()
endforeach()
# Static builds name their targets Lib::Lib-static; the game links Lib::Lib.
find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
foreach(_lib SDL2 SDL2_image SDL2_ttf)
  if(NOT TARGET ${_lib}::${_lib} AND TARGET ${_lib}::${_lib}-static)
    add_library(${_lib}::${_lib} ALIAS ${_lib}::${_lib}-static)
  endif()
endforeach()

# HarfBuzz's config asks for Threads; a build without threads still has the names.
set(THREADS_PREFER_PTHREAD_FLAG OFF)

# No threads in this build: work that natively runs on a thread of its own
# (sounds made on demand) runs at once instead.
add_compile_definitions(RAGBOX_NO_THREADS=1)

# nlohmann-json throws and the loaders catch.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# A routine hands over to its parent with a tail call (symmetric transfer);
# this compiler finds the coroutine names in std::experimental and says so.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)

set(RAGBOX_WEB_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/web)
set(RAGBOX_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "The interface font packaged with the page")

# The page: ragbox.html, .js, .wasm and .data (content, sprites and the font).
function(ragbox_web_app target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  get_filename_component(web_dir ${RAGBOX_WEB_DIR} ABSOLUTE)
  target_link_options(${target} PRIVATE
    "--shell-file=${web_dir}/shell.html"
    "--pre-js=${web_dir}/page.js"
    "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
    "--preload-file=${RAGBOX_WEB_FONT}@${RAGBOX_WEB_FONT}"
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sTOTAL_STACK=1MB
    -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','addRunDependency','removeRunDependency','setValue','UTF8ToString','stringToUTF8']"
    # SDL's own JavaScript calls these runtime helpers.
    # (from a file: their names begin with a dollar sign, which the shell would expand).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library_funcs.json"
    -sMINIFY_HTML=0)
  # The page owns the frame loop: the desktop front end hands its frame to
  # the browser and leaves its call stack in place (Emscripten's simulated
  # infinite loop). A call made with exception cleanups on the way from main
  # to the front end would reset the stack pointer as that unwinds and free
  # the front end's state; the callers on that way (main, RagboxMain) are
  # compiled without them.
  foreach(_pair "${target}:main" "ragbox_runner:app_main")
    string(REPLACE ":" ";" _pair "${_pair}")
    list(GET _pair 0 _owner)
    list(GET _pair 1 _file)
    get_target_property(_sources ${_owner} SOURCES)
    get_target_property(_dir ${_owner} SOURCE_DIR)
    list(FILTER _sources INCLUDE REGEX "(^|/)${_file}\\.cpp$")
    list(TRANSFORM _sources PREPEND "${_dir}/")
    set_source_files_properties(${_sources} TARGET_DIRECTORY ${_owner}
      PROPERTIES COMPILE_OPTIONS -fno-exceptions SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${web_dir}/shell.html ${web_dir}/page.js)
endfunction()
