# The browser build's stand-in asset files are plain C++: tested natively against the
# manifest tool and the engine's own decoders.
target_sources(hitokoma_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/WebAssets.cpp)
