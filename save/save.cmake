# The save file's library: the record, its binary sample, the cipher. Its cipher primitives
# come from OpenSSL natively and from the page's JavaScript in the web build (SaveCrypto.hpp).
file(GLOB hk_save_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/save/*.cpp)
if(EMSCRIPTEN)
  list(FILTER hk_save_sources EXCLUDE REGEX "/SaveCryptoOpenSsl\\.cpp$")
else()
  list(FILTER hk_save_sources EXCLUDE REGEX "/SaveCryptoWeb\\.cpp$")
endif()
add_library(hitokoma_save STATIC ${hk_save_sources})
target_link_libraries(hitokoma_save PUBLIC hk_platform)
if(NOT EMSCRIPTEN)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  target_link_libraries(hitokoma_save PRIVATE OpenSSL::Crypto)
endif()
hk_warnings(hitokoma_save)

# The save-file cipher's password text and salt text. A save file opens only with the pair
# that wrote it, so change them only for a build that never reads older files. At run time
# HITOKOMA_SAVE_PASSWORD and HITOKOMA_SAVE_SALT override them.
set(HK_SAVE_PASSWORD "qwvbtrezuplomxjyhgf7" CACHE STRING "Password text of the save-file cipher")
set(HK_SAVE_SALT "mixeを常に9文字以下で" CACHE STRING
    "Salt text of the save-file cipher (at least 8 bytes in UTF-8)")

string(HEX "${HK_SAVE_PASSWORD}" hk_save_password_hex)
string(HEX "${HK_SAVE_SALT}" hk_save_salt_hex)
string(LENGTH "${hk_save_salt_hex}" hk_save_salt_hex_length)
if(hk_save_salt_hex_length LESS 16)
  message(FATAL_ERROR "HK_SAVE_SALT must be at least 8 bytes long")
endif()
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/save/SaveSecrets.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS HK_SAVE_PASSWORD_HEX="${hk_save_password_hex}"
                                 HK_SAVE_SALT_HEX="${hk_save_salt_hex}")
