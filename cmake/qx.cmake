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

# qx_fuzzer(<name> SOURCES ... [LIBS ...] [SEEDS dir]): a libFuzzer target, fuzz preset only.
function(qx_fuzzer name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT QX_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(NOT F_SEEDS)
    set(F_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY QX_FUZZERS "${name}\t${F_SEEDS}")
endfunction()
