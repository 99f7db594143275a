# `hitokoma play` in an X11 window under Xvfb (tests/sdl/play_test.sh); skipped without
# xvfb-run. Leaks inside the system's font and D-Bus libraries are not ours: the sanitizer
# build leaves those to its suppressions (tests/sdl/lsan.supp), and draws without OpenGL.

# A packager's build without SDL2 still builds `hitokoma play` (the one that says so): its
# configuration leaves the window's files out, and the command compiles. Only configured and
# that one file built.
if(CMAKE_GENERATOR STREQUAL "Ninja")
  add_test(NAME build_without_sdl_still_builds_play
           COMMAND sh -c "rm -rf nosdl-build && \"$1\" -S \"$2\" -B nosdl-build -G Ninja -DCMAKE_CXX_COMPILER=\"$3\" -DHK_SDL=OFF -DHK_BUILD_TESTS=OFF -DHK_BUILD_BENCH=OFF >nosdl-build.log 2>&1 || exit 1
                          ! grep -q -e PlayWindow -e platform/sdl nosdl-build/build.ninja || exit 1
                          \"$1\" --build nosdl-build --target CMakeFiles/hitokoma_app.dir/app/PlayCommand.cpp.o >>nosdl-build.log 2>&1"
                   sh ${CMAKE_COMMAND} ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CXX_COMPILER}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endif()

if(NOT HK_HAVE_SDL)
  return()
endif()
foreach(case capture same-log watch look no-display scripts-play first-frame)
  add_test(NAME sdl_play_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/sdl/play_test.sh ${case}
                   $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(sdl_play_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                                                   ENVIRONMENT "${HK_LSAN_OPTIONS};HK_SANITIZED=$<BOOL:${HK_SANITIZE}>")
endforeach()
