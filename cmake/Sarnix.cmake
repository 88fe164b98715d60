# Helpers shared by every folder's CMakeLists.txt.

# Adds each listed sub-folder that has a CMakeLists.txt.
function(sarnix_add_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# What every test, and every program the build runs, runs with under AddressSanitizer:
# LeakSanitizer on, so that a leak fails the test (or the build step) like any other fault;
# tests/lsan.supp names the few leaks inside system libraries.
set(SARNIX_ASAN_OPTIONS "ASAN_OPTIONS=detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# The test programs' own sources (not the libraries they test) are compiled with -Og: a test
# source is long straight-line checks, and -O2 spent more than half of its compile time
# optimising them (measured on the largest test source: 24 s at -O2, 10 s at -Og).
set(SARNIX_TEST_COMPILE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-Og>)

# sarnix_test(<name> SOURCES <files...> LIBS <targets...> [SHARDS <n>])
# One GoogleTest executable registered with CTest; widgets run offscreen. With SHARDS, CTest
# runs it as n entries (<name>_1of<n> ...) that split its tests between them, so a long suite
# runs on several cores and each entry stays far from the time-out.
function(sarnix_test name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${SARNIX_TEST_COMPILE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    SARNIX_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    SARNIX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # SARNIX_COMMON_DATA_DIR: a machine with the package installed keeps its operators' shared
  # database in /var/lib/sarnix; the tests must never write into it.
  # CUPS_SERVER: tests never reach this machine's printers; a print test starts a server of its own.
  # LC_PAPER: a report with no printer lies on the paper of the user's locale; the tests' reports
  # keep their own page whatever this machine's locale, unless a test sets one.
  set(env "QT_QPA_PLATFORM=offscreen;QT_FATAL_WARNINGS=0;${SARNIX_ASAN_OPTIONS};SARNIX_COMMON_DATA_DIR=/nonexistent/sarnix-tests;CUPS_SERVER=/nonexistent/sarnix-tests/cups.sock;LC_PAPER=C")
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(entry ${name}_${number}of${T_SHARDS})
    add_test(NAME ${entry} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${entry} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900)
  endforeach()
endfunction()

# sarnix_bench(<name> SOURCES <files...> LIBS <targets...>)
function(sarnix_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  # Each benchmark source stands alone, with its own sizes and fixtures.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Precompiled headers for the test programs, which are most of the build: one header per kind,
# compiled once in a small host library and reused by every test program of that kind (their
# flags match, so the compiler accepts it):
#   test     test programs without Qt           cmake/PchTest.h
#   test_qt  test programs on Qt Widgets        cmake/PchTestQt.h
# Test programs on Qt Core alone and the fuzz targets go without. The libraries go without too:
# a precompiled header of the standard and Qt headers is 100 to 240 MB, and loading it cost a
# small library source more processor time than parsing what it includes (3.6 s against 0.4 s;
# a widget source came out even), while a test source's parsing shrinks to a third.

# Sets <out> to <target> and every target it links, directly or through others.
function(_sarnix_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(libs)
        list(APPEND queue ${libs})
      endif()
    endif()
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Every build-system target of <dir> and its sub-folders.
function(_sarnix_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _sarnix_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt.
function(sarnix_precompile_headers)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
  set(empty ${PROJECT_BINARY_DIR}/pch/PchHost.cpp)
  file(CONFIGURE OUTPUT ${empty} CONTENT "// Host of a precompiled header.\n")
  # ccache caches sources on a precompiled header only with -fpch-preprocess (GCC) or without
  # the header's time stamp (clang).
  set(pch_options)
  if(CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(pch_options -fpch-preprocess)
  elseif(CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(pch_options "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  set(qt_libs Qt6::Widgets Qt6::Gui Qt6::PrintSupport)
  set(test_libs GTest::gtest GTest::gmock)
  foreach(kind test test_qt)
    add_library(sarnix_pch_${kind} STATIC ${empty})
    target_compile_options(sarnix_pch_${kind} PRIVATE ${SARNIX_TEST_COMPILE_OPTIONS} ${pch_options})
  endforeach()
  target_link_libraries(sarnix_pch_test PRIVATE ${test_libs})
  target_link_libraries(sarnix_pch_test_qt PRIVATE ${qt_libs} ${test_libs})
  set(dir ${PROJECT_SOURCE_DIR}/cmake)
  target_precompile_headers(sarnix_pch_test PRIVATE ${dir}/PchTest.h)
  target_precompile_headers(sarnix_pch_test_qt PRIVATE ${dir}/PchTestQt.h)

  _sarnix_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^sarnix_pch_" OR source_dir MATCHES "/tests/fuzz")
      continue()
    endif()
    _sarnix_link_closure(${target} closure)
    set(qt_any FALSE)
    foreach(lib ${closure})
      if(lib MATCHES "^Qt6?::")
        set(qt_any TRUE)
      endif()
    endforeach()
    if(NOT "GTest::gtest" IN_LIST closure OR (qt_any AND NOT "Qt6::Widgets" IN_LIST closure))
      continue()
    endif()
    set(kind test)
    if("Qt6::Widgets" IN_LIST closure)
      set(kind test_qt)
    endif()
    target_precompile_headers(${target} REUSE_FROM sarnix_pch_${kind})
    target_compile_options(${target} PRIVATE ${pch_options})
  endforeach()
endfunction()
