# The save tests that read the reference vectors, compiled to wasm: run under Node by ctest,
# and in Chromium by crypto-page.mjs. The vectors are embedded at their host path, so the
# tests find them where they do natively; the files they write stay in the wasm's memory.
# The native build includes every tests/*/*.cmake: nothing here is for it.
if(NOT EMSCRIPTEN)
  return()
endif()

set(hk_web_dir ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
set(hk_crypto_js ${CMAKE_CURRENT_BINARY_DIR}/crypto.js)
add_custom_command(OUTPUT ${hk_crypto_js}
                   COMMAND sh ${hk_web_dir}/bundle-crypto.sh ${CMAKE_CURRENT_BINARY_DIR}
                   DEPENDS ${hk_web_dir}/js/crypto.js ${hk_web_dir}/bundle-crypto.sh
                           ${hk_web_dir}/package-lock.json
                   COMMENT "Bundling crypto.js")
add_custom_target(hk_crypto_bundle ALL DEPENDS ${hk_crypto_js})

set(hk_save_vectors ${HK_TESTDATA_DIR}/save)
add_executable(hitokoma_save_tests
               tests/save/dict_extensions_test.cpp tests/save/nrbf_test.cpp
               tests/save/save_crypto_test.cpp tests/save/save_data_test.cpp
               tests/save/string_encryptor_test.cpp)
target_link_libraries(hitokoma_save_tests PRIVATE hitokoma_save hk_headless GTest::gtest
                                                  GTest::gtest_main)
target_compile_definitions(hitokoma_save_tests PRIVATE HK_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                           HK_TESTDATA_DIR="${HK_TESTDATA_DIR}")
target_link_options(hitokoma_save_tests PRIVATE "SHELL:--embed-file ${hk_save_vectors}@${hk_save_vectors}"
                    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set_property(TARGET hitokoma_save_tests APPEND PROPERTY LINK_DEPENDS
             ${hk_save_vectors}/new-record.SaveData ${hk_save_vectors}/three-cleared.SaveData)
add_dependencies(hitokoma_save_tests hk_crypto_bundle)
hk_warnings(hitokoma_save_tests)

find_program(HK_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# crypto.js comes first, as in the page.
add_test(NAME wasm_save_tests
         COMMAND ${HK_NODE} --no-experimental-fetch --require ${hk_crypto_js}
                 $<TARGET_FILE:hitokoma_save_tests>)
# The same binary in a real page, Chromium from the host, served on 127.0.0.1.
add_test(NAME wasm_save_tests_in_chromium
         COMMAND ${HK_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/crypto-page.mjs
                 ${CMAKE_CURRENT_BINARY_DIR} ${HK_TESTDATA_DIR})
