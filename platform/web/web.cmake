# The browser build, configured with `emcmake cmake -S . -B build/web-cmake` (scripts/build-web
# does it, without the tests); what it takes from the host is in emscripten-deps.cmake.
set(HK_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(HK_FUZZ OFF CACHE BOOL "" FORCE)

# Small first: the module is most of what the first frame waits for.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG -flto")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz -flto")

function(hk_web_targets)
  file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/*.cpp)
  add_executable(hitokoma_web ${web_sources}
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/WebMain.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/Script.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/ScriptDriver.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/app/Runner.cpp)
  set_target_properties(hitokoma_web PROPERTIES OUTPUT_NAME hitokoma SUFFIX .js)
  target_link_libraries(hitokoma_web PRIVATE hitokoma_game hk_content hk_headless)
  # The page reads only PNG headers (the browser decodes the images).
  target_compile_definitions(hk_headless PRIVATE STBI_ONLY_PNG STBI_NO_STDIO STBI_NO_LINEAR
                                                 STBI_NO_HDR)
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
