# Helpers that let each folder add itself to its layer without touching a shared list.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# kel_subdirs(name...): add the named sub-folders that exist.
macro(kel_subdirs)
  foreach(_kel_sub ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_kel_sub}/CMakeLists.txt)
      add_subdirectory(${_kel_sub})
    endif()
  endforeach()
endmacro()

# kel_sources(layer file...): files relative to the calling folder.
function(kel_sources layer)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY KEL_${layer}_SOURCES ${abs})
  endforeach()
endfunction()

# kel_link(layer target...): libraries the layer links publicly.
function(kel_link layer)
  set_property(GLOBAL APPEND PROPERTY KEL_${layer}_LIBS ${ARGN})
endfunction()

# kel_pkg(layer prefix module...): a pkg-config dependency linked by the layer.
function(kel_pkg layer prefix)
  if(NOT TARGET PkgConfig::${prefix})
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  endif()
  kel_link(${layer} PkgConfig::${prefix})
endfunction()

# kel_make_layer(layer dep...): the static library of a layer.
function(kel_make_layer layer)
  get_property(srcs GLOBAL PROPERTY KEL_${layer}_SOURCES)
  get_property(libs GLOBAL PROPERTY KEL_${layer}_LIBS)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${layer} STATIC ${srcs})
  target_include_directories(${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${layer} PUBLIC ${ARGN} ${libs} Threads::Threads)
endfunction()

# kel_test(name SOURCES file... [LIBS lib...] [ENV VAR=value...] [LABELS label...])
# One gtest program a unit; registered with CTest as one test.
function(kel_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kel_test_support GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # System libraries keep caches until exit that the leak checker would report.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "KEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};KEL_BINARY_DIR=${CMAKE_BINARY_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;${T_ENV}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# kel_bench(name SOURCES file... [LIBS lib...])
function(kel_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
  # scripts/bench runs every bench_* program of this one folder.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# kel_fuzz(name TARGET file.cpp [SOURCES file...] [LINK flag...] [SECONDS n] [MAX_LEN bytes])
# A libFuzzer target, built with clang by tests/support/fuzz/run-fuzz.sh and run for a bounded
# time as one test; skipped when clang is missing. Paths are relative to the calling folder
# (TARGET) and to the source root (SOURCES).
function(kel_fuzz name)
  cmake_parse_arguments(F "" "TARGET;SECONDS;MAX_LEN" "SOURCES;LINK" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  list(TRANSFORM F_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/fuzz/run-fuzz.sh ${CMAKE_SOURCE_DIR}
           ${CMAKE_BINARY_DIR} ${name} ${F_SECONDS} ${F_MAX_LEN} ${CMAKE_CURRENT_SOURCE_DIR}/${F_TARGET} ${F_SOURCES} -- ${F_LINK})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endfunction()
