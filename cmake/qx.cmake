# Shared build rules of qx2023.

set(QX_ROOT ${CMAKE_SOURCE_DIR})

if(QX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(QX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QX_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined)
endif()

# qx_ubsan_ignorelist(<target>): in the fuzz build, compiles the target with the list of checks
# left out where a library is at fault (the fuzz preset names the list in QX_UBSAN_IGNORELIST).
function(qx_ubsan_ignorelist target)
  if(QX_FUZZ AND QX_UBSAN_IGNORELIST)
    target_compile_options(${target} PRIVATE -fsanitize-ignorelist=${QX_UBSAN_IGNORELIST})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QX_UBSAN_IGNORELIST})
  endif()
endfunction()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# qx_library(<target> [deps...]): a static library of every .cpp in the calling folder.
function(qx_library target)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()

# The sanitizer options and leak suppressions are compiled into each test binary.
set(QX_LSAN_SUPPRESSIONS ${QX_ROOT}/tests/lsan.supp)
file(READ ${QX_LSAN_SUPPRESSIONS} QX_LSAN_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QX_LSAN_SUPPRESSIONS})
set(QX_SANITIZER_DEFAULTS ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp)
configure_file(${QX_ROOT}/cmake/sanitizer_defaults.cpp.in ${QX_SANITIZER_DEFAULTS} @ONLY)

# qx_gtest(<name> SOURCES ... [LIBS ...]): a GoogleTest binary, its tests run from the project root.
function(qx_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  if(QX_FUZZ OR NOT QX_TESTS)
    # Defined but never built, so that a folder may still set properties on its test target.
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(QX_SANITIZE)
    target_sources(${name} PRIVATE ${QX_SANITIZER_DEFAULTS})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QX_ROOT="${QX_ROOT}")
  if(TARGET qx2023)
    add_dependencies(${name} qx2023)
    target_compile_definitions(${name} PRIVATE QX_BINARY="$<TARGET_FILE:qx2023>")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${QX_ROOT} DISCOVERY_TIMEOUT 60)
endfunction()

# qx_fuzzer(<name> SOURCES ... [LIBS ...] [SEEDS dir]): a libFuzzer target in the fuzz preset. In
# the sanitizer build the same entry function becomes a program that replays the inputs kept in
# tests/fuzz_regressions/<name>/ (and seeds inside the repository), run by the test
# fuzz_regressions.<name>.
function(qx_fuzzer name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SEEDS)
    set(F_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
  endif()
  if(NOT QX_FUZZ)
    if(QX_SANITIZE AND QX_TESTS)
      add_executable(${name} ${F_SOURCES} ${QX_ROOT}/tests/support/FuzzReplayMain.cpp ${QX_SANITIZER_DEFAULTS})
      target_link_libraries(${name} PRIVATE ${F_LIBS})
      set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
      set(inputs ${QX_ROOT}/tests/fuzz_regressions/${name})
      cmake_path(IS_PREFIX QX_ROOT "${F_SEEDS}" NORMALIZE seeds_inside)
      if(seeds_inside)
        list(APPEND inputs ${F_SEEDS})
      endif()
      # A folder of its own as the working directory: nothing a target writes lands in the tree.
      set(work ${CMAKE_BINARY_DIR}/fuzz/${name}.work)
      file(MAKE_DIRECTORY ${work})
      add_test(NAME fuzz_regressions.${name} COMMAND ${name} ${inputs} WORKING_DIRECTORY ${work})
      set_tests_properties(fuzz_regressions.${name} PROPERTIES TIMEOUT 600)
    endif()
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY QX_FUZZERS "${name}\t${F_SEEDS}")
endfunction()
