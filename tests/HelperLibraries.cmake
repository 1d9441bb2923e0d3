# What the tests and the measuring programs share: the fakes of the platform services, and the
# sound files and tunes they make for themselves.
add_library(plokka_fakes STATIC ${CMAKE_CURRENT_LIST_DIR}/fakes/Fakes.cpp)
target_include_directories(plokka_fakes PUBLIC ${CMAKE_CURRENT_LIST_DIR}/fakes)
target_link_libraries(plokka_fakes PUBLIC plokka_platform)

add_library(plokka_sound_test_files STATIC ${CMAKE_CURRENT_LIST_DIR}/sound/SoundFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render/Tunes.cpp ${CMAKE_CURRENT_LIST_DIR}/render/Rendering.cpp)
target_include_directories(plokka_sound_test_files PUBLIC ${CMAKE_CURRENT_LIST_DIR}/sound
  ${CMAKE_CURRENT_LIST_DIR}/render)
target_link_libraries(plokka_sound_test_files PUBLIC plokka_sound_files plokka_render_cache)
