# Front ends: each implements the engine's platform interfaces.
file(GLOB HK_HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/headless/*.cpp)
add_library(hk_headless STATIC ${HK_HEADLESS_SOURCES})
# The PNG decoder (see StbImage.cpp).
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/headless/StbImage.cpp
  PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>;$<$<BOOL:${HK_SANITIZE}>:-fno-sanitize=all>")
target_link_libraries(hk_headless PUBLIC hk_view hk_audio)
target_include_directories(hk_headless SYSTEM PRIVATE ${STB_INCLUDE_DIR})
hk_warnings(hk_headless)

# The desktop window on SDL2, SDL2_mixer, SDL2_ttf and fontconfig (scripts/setup installs
# them). AUTO builds it when they are found, so a packager's minimal build still builds;
# `hitokoma play` then says it was built without a window.
set(HK_SDL AUTO CACHE STRING "Build the desktop window (platform/sdl): AUTO, ON or OFF")
set_property(CACHE HK_SDL PROPERTY STRINGS AUTO ON OFF)
set(HK_HAVE_SDL OFF)
# The web build never has the host's SDL2 (its headers would bring the host's libc).
if(NOT HK_SDL STREQUAL "OFF" AND NOT EMSCRIPTEN)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(HK_SDL_DEPS QUIET IMPORTED_TARGET sdl2>=2.0.18 SDL2_mixer SDL2_ttf>=2.20 fontconfig)
  endif()
  if(HK_SDL_DEPS_FOUND)
    set(HK_HAVE_SDL ON)
  elseif(HK_SDL STREQUAL "ON")
    message(FATAL_ERROR "HK_SDL=ON, but SDL2 (2.0.18 or later), SDL2_mixer, SDL2_ttf (2.20 or "
                        "later) or fontconfig is missing; scripts/setup installs them")
  else()
    message(STATUS "SDL2, SDL2_mixer, SDL2_ttf or fontconfig not found: `hitokoma play` is built "
                   "without a window")
  endif()
endif()
if(HK_HAVE_SDL)
  file(GLOB HK_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/sdl/*.cpp)
  add_library(hk_sdl STATIC ${HK_SDL_SOURCES})
  target_link_libraries(hk_sdl PUBLIC hk_view hk_audio PkgConfig::HK_SDL_DEPS)
  target_include_directories(hk_sdl SYSTEM PRIVATE ${STB_INCLUDE_DIR})
  hk_warnings(hk_sdl)
endif()
