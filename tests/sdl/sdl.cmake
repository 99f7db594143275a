# `hitokoma play` in an X11 window under Xvfb (tests/sdl/play_test.sh); skipped without
# xvfb-run. Leaks inside the system's X, GL and font libraries are not ours: the sanitizer
# build leaves those to its suppressions.
if(NOT HK_HAVE_SDL)
  return()
endif()
foreach(case capture same-log watch no-display scripts-play)
  add_test(NAME sdl_play_${case}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/sdl/play_test.sh ${case}
                   $<TARGET_FILE:hitokoma> ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(sdl_play_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
