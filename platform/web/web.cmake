# The browser build, configured with `emcmake cmake -S . -B build/web-cmake` (scripts/build-web
# does it). emscripten's clang compiles against its own sysroot: nothing of the host's
# /usr/include may come in, so stb and nlohmann come through folders that hold only them.
set(HK_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(HK_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(HK_FUZZ OFF CACHE BOOL "" FORCE)
set(HK_SDL OFF CACHE STRING "" FORCE)

set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "The stb headers")
set(HK_NLOHMANN_INCLUDE /usr/include/nlohmann CACHE PATH "nlohmann's json headers")
set(HK_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${HK_WEB_INCLUDE})
file(CREATE_LINK ${HK_NLOHMANN_INCLUDE} ${HK_WEB_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${HK_WEB_INCLUDE}
                      INTERFACE_INCLUDE_DIRECTORIES ${HK_WEB_INCLUDE})

# Routines throw into their scheduler (Ref's missing reference); the browser's own exception
# handling is the smallest that catches them.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Small first: the module is most of what the first frame waits for.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz -flto")

# No libcrypto for wasm: the save file's cipher comes from the page.
set(HK_CRYPTO_LIBS "")
set(HK_WEB_GAME_EXCLUDE "/save/(StringEncryptor|Base64)\\.cpp$")
set(HK_WEB_GAME_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/app/WebSaveCipher.cpp)

function(hk_web_targets)
  file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
  add_executable(hitokoma_web ${web_sources}
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/WebMain.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/Script.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/ScriptDriver.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/Runner.cpp)
  set_target_properties(hitokoma_web PROPERTIES OUTPUT_NAME hitokoma SUFFIX .js)
  target_link_libraries(hitokoma_web PRIVATE hitokoma_game hk_content hk_headless)
  hk_warnings(hitokoma_web)
  set(exports _malloc _free _hk_start _hk_frame _hk_pointer _hk_run_script _hk_result
              _hk_set_offline _hk_log_count _hk_log_line)
  string(JOIN "," exports ${exports})
  target_link_options(hitokoma_web PRIVATE
    -sMODULARIZE=1 -sEXPORT_NAME=HitokomaModule -sENVIRONMENT=web
    -sMALLOC=emmalloc -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=${exports}
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8,FS
    --js-library ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/js/library.js)
  set_property(TARGET hitokoma_web APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/js/library.js)
endfunction()
