# `hitokoma play` in an X11 window under Xvfb (tests/sdl/play_test.sh); skipped without
# xvfb-run. Leaks inside the system's font and D-Bus libraries are not ours: the sanitizer
# build leaves those to its suppressions (tests/sdl/lsan.supp), and draws without OpenGL.
if(NOT HK_HAVE_SDL)
  return()
endif()
foreach(case capture same-log watch look no-display scripts-play)
  add_test(NAME sdl_play_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/sdl/play_test.sh ${case}
                   $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(sdl_play_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                                                   ENVIRONMENT "${HK_LSAN_OPTIONS};HK_SANITIZED=$<BOOL:${HK_SANITIZE}>")
endforeach()
