include(GoogleTest)

set(PLOKKA_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  SDL_AUDIODRIVER=dummy
  XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime
  XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/xdg-cache
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/xdg-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# plokka_test(NAME SOURCES files... LIBS libs...): one GoogleTest program, each of its cases a
# CTest test. Qt tests run on the offscreen platform, sound tests on SDL's dummy driver.
function(plokka_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} plokka_fakes plokka_test_support GTest::gtest
    GTest::gmock)
  if(NOT "GTest::gtest_main" IN_LIST T_LIBS AND NOT "plokka_qt_test_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # A case is named by its test's name generator alone: the printed parameter, which holds
  # addresses for a struct without a printer, would change the name with every build.
  # The discovery hands its PROPERTIES on as one flat list, so a list value such as the
  # environment would keep only its first item: the cases get their properties from a file of
  # their own, read by CTest after the discovered cases.
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_cases)
  set(properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(GENERATE OUTPUT "${properties}" CONTENT
    "set_tests_properties(\${${name}_cases} PROPERTIES ENVIRONMENT [==[${PLOKKA_TEST_ENV}]==] TIMEOUT 120)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties}")
endfunction()

# plokka_test_at_scales(NAME FILTER pattern): the cases of a Qt test program that match the
# GoogleTest filter run once more at each scale a desktop offers beside 1, as on a HiDPI screen:
# one CTest test per scale, such as test_scores_ui@1.5x.
function(plokka_test_at_scales name)
  cmake_parse_arguments(T "" "FILTER" "" ${ARGN})
  foreach(scale 1.25 1.5 1.75 2)
    add_test(NAME ${name}@${scale}x COMMAND ${name} --gtest_filter=${T_FILTER})
    set_tests_properties(${name}@${scale}x PROPERTIES
      ENVIRONMENT "${PLOKKA_TEST_ENV};QT_SCALE_FACTOR=${scale}" TIMEOUT 120)
  endforeach()
endfunction()
