# What the host's packages give the web build. emcmake limits find_* to emscripten's sysroot,
# and the host's /usr/include must never be on its include path (glibc's headers would come
# in), so each header-only library is reached through a folder that holds it alone.
set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "stb's headers (a folder of stb alone)")
if(NOT EXISTS ${STB_INCLUDE_DIR}/stb_image_write.h)
  message(FATAL_ERROR "${STB_INCLUDE_DIR}: no stb_image_write.h (set -DSTB_INCLUDE_DIR)")
endif()

set(HK_NLOHMANN_DIR /usr/include/nlohmann CACHE PATH "nlohmann's json headers")
if(NOT EXISTS ${HK_NLOHMANN_DIR}/json.hpp)
  message(FATAL_ERROR "${HK_NLOHMANN_DIR}: no json.hpp (set -DHK_NLOHMANN_DIR)")
endif()
set(hk_host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${hk_host_include})
file(CREATE_LINK ${HK_NLOHMANN_DIR} ${hk_host_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${hk_host_include})

# The engine parses JSON with exceptions; without this a throw would escape to JavaScript.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# GoogleTest from its sources, single-threaded as the page and Node run it.
if(HK_BUILD_TESTS)
  set(HK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own build names them GTest::gtest and GTest::gtest_main, as the installed package does.
endif()
