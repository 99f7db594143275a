# The engine's libraries, bottom first. Each names the libraries right below it; what those
# link comes with them. The same table is what the layer check holds the includes to.
set(HK_ENGINE_LAYERS "")
function(hk_engine_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/engine/${name}/*.cpp)
  if(sources)
    add_library(hk_${name} STATIC ${sources})
    target_include_directories(hk_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(hk_${name} PUBLIC nlohmann_json::nlohmann_json)
    foreach(dep ${ARGN})
      target_link_libraries(hk_${name} PUBLIC hk_${dep})
    endforeach()
    hk_warnings(hk_${name})
  else()
    add_library(hk_${name} INTERFACE)
    target_include_directories(hk_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(dep ${ARGN})
      target_link_libraries(hk_${name} INTERFACE hk_${dep})
    endforeach()
  endif()
  string(JOIN " " below ${ARGN})
  set(HK_ENGINE_LAYERS "${HK_ENGINE_LAYERS}engine/${name}:${below}\\n" PARENT_SCOPE)
endfunction()

hk_engine_library(base)                       # value types, the event log
hk_engine_library(platform base)              # the interfaces a front end implements
hk_engine_library(reflect platform)           # class descriptions, fields, codecs
hk_engine_library(scene reflect)              # objects, behaviours, Ref, routines, systems
hk_engine_library(view scene)                 # camera, sprites, canvases, controls, drawing
hk_engine_library(physics view)               # hit boxes, triggers, the pointer pick
hk_engine_library(anim view)                  # tweens, clips and their players
hk_engine_library(audio scene)                # the sound channel, sound files
hk_engine_library(content physics anim audio) # the loader, assets, schema
target_include_directories(hk_view SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_include_directories(hk_audio SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_include_directories(hk_content SYSTEM PRIVATE ${STB_INCLUDE_DIR})

# The sound decoders run over every sound at each content load: unoptimised (a sanitizer
# build is Debug) they make each test that loads the bundled game take seconds.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/engine/audio/SoundFile.cpp
                            PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>")
