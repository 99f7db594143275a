# Front ends: each implements the engine's platform interfaces.
file(GLOB HK_HEADLESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/headless/*.cpp)
add_library(hk_headless STATIC ${HK_HEADLESS_SOURCES})
target_link_libraries(hk_headless PUBLIC hk_view hk_audio)
target_include_directories(hk_headless SYSTEM PRIVATE ${STB_INCLUDE_DIR})
hk_warnings(hk_headless)
