# Warnings, sanitizers and the test helper shared by every module.

add_compile_options(-Wall -Wextra -Wpedantic)
if(ZEPHRA_WERROR)
  add_compile_options(-Werror)
endif()

if(ZEPHRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Qt's core library brings libgomp (through libb2), which keeps a small start-up allocation
  # that the leak checker reports once the component, and with it libgomp, is unloaded. Loading
  # libgomp with every program keeps it, and that allocation, alive until exit.
  find_library(ZEPHRA_GOMP NAMES gomp libgomp.so.1)
  if(ZEPHRA_GOMP)
    add_link_options("LINKER:--push-state,--no-as-needed" ${ZEPHRA_GOMP} "LINKER:--pop-state")
  endif()
endif()

if(ZEPHRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZEPHRA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Everything is built with coverage feedback and the sanitizers; the fuzz targets add the
  # libFuzzer driver themselves.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)

# zephra_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...])
# One GoogleTest executable run as one CTest test. Tests labelled "nonui" also run in the
# sanitizer build.
function(zephra_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    ZEPHRA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    ZEPHRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 900
    ENVIRONMENT "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()

# A compiler cache makes the several build folders (plain, sanitizer, CI) cheap to fill.
find_program(ZEPHRA_CCACHE ccache)
if(ZEPHRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZEPHRA_CCACHE})
endif()

# zephra_add_offscreen_program(NAME name SOURCES ... [LIBS ...] LABELS ...)
# A program with Qt Widgets and Qt Test, registered as a test run under the offscreen platform,
# with the test data, the data folder and the built programs named at compile time. The timeout
# turns a stray modal box (which waits forever offscreen) into one failed test.
function(zephra_add_offscreen_program)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Widgets Qt6::Test Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    ZEPHRA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    ZEPHRA_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    ZEPHRA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEPHRA_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
endfunction()

# zephra_add_ui_test(NAME name SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest executable with Qt Widgets and Qt Test, run under the offscreen platform.
function(zephra_add_ui_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  zephra_add_offscreen_program(NAME ${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS} GTest::gtest
                               LABELS ui ${T_LABELS})
endfunction()

# zephra_add_screenshots(NAME name SOURCES ... [LIBS ...])
# A program that renders windows and dialogs offscreen into PNG files in
# $ZEPHRA_SCREENSHOT_DIR (build/screenshots). Run by `make screenshots` (CTest label
# "screenshots"); `make test` runs it too, so a window that cannot be shown fails a test.
function(zephra_add_screenshots)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  zephra_add_offscreen_program(NAME ${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS}
                               LABELS ui screenshots)
  # The same windows under a German locale, as frame-de.png, dialog-<id>-de.png.
  add_dependencies(${T_NAME} zephratranslations)
  add_test(NAME ${T_NAME}_de COMMAND ${T_NAME})
  set_tests_properties(${T_NAME}_de PROPERTIES LABELS "ui;screenshots" TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEPHRA_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;ZEPHRA_SCREENSHOT_SUFFIX=-de;LANGUAGE=de;LC_ALL=;LC_MESSAGES=;LANG=de_DE.UTF-8")
endfunction()

# zephra_component_part(target)
# What every part built into PlaquetZephra.so (and the library itself) is compiled with: hidden
# symbols, so that only the functions of the exports map leave the library and two components
# in one process cannot collide; and, with GCC, no unique symbols, which would keep the library
# mapped after the runtime unloads it.
function(zephra_component_part target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
endfunction()
