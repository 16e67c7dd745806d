# Helpers that let each folder add itself to its layer without touching a shared list.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(KEL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${KEL_CMAKE_DIR}/KelLayers.cmake)

function(kel_check_layer layer)
  if(NOT layer IN_LIST KEL_LAYERS)
    message(FATAL_ERROR "${CMAKE_CURRENT_LIST_DIR}: \"${layer}\" is not a layer (${KEL_LAYERS})")
  endif()
endfunction()

# kel_subdirs(name...): add the named sub-folders; each must have its CMakeLists.txt.
function(kel_subdirs)
  foreach(sub ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: the sub-folder \"${sub}\" has no CMakeLists.txt")
    endif()
    add_subdirectory(${sub})
  endforeach()
endfunction()

# kel_sources(layer file...): files relative to the calling folder. The folder is a package of the
# layer, built as its own object library (kel_<path>, as kel_platform_rtmp) whose includes the
# build checks against the layer order.
function(kel_sources layer)
  kel_check_layer(${layer})
  set(here ${CMAKE_CURRENT_LIST_DIR})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${here})
  if(rel MATCHES "^[.][.]")
    message(FATAL_ERROR "${here}: kel_sources() is for folders under src/")
  endif()
  kel_layer_of("${rel}/" rank)
  if(rel STREQUAL "")
    list(LENGTH KEL_LAYERS n)
    math(EXPR rank "${n} - 1")
    set(rel src)
  endif()
  list(GET KEL_LAYERS ${rank} home)
  if(NOT home STREQUAL layer)
    message(FATAL_ERROR "${here}: a folder of the ${home} layer adds files to the ${layer} layer")
  endif()
  string(REPLACE "/" "_" package "kel_${rel}")
  set(files "")
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${here})
    if(NOT EXISTS ${abs})
      message(FATAL_ERROR "${here}: no file ${f}")
    endif()
    list(APPEND files ${abs})
  endforeach()
  if(TARGET ${package})
    target_sources(${package} PRIVATE ${files})
  else()
    add_library(${package} OBJECT ${files})
    set_property(GLOBAL APPEND PROPERTY KEL_${layer}_PACKAGES ${package})
    set_property(TARGET ${package} PROPERTY KEL_DIR ${here})
  endif()
endfunction()

# kel_link(layer target...): libraries the layer links publicly.
function(kel_link layer)
  kel_check_layer(${layer})
  set_property(GLOBAL APPEND PROPERTY KEL_${layer}_LIBS ${ARGN})
endfunction()

# kel_pkg(layer prefix module...): a pkg-config dependency linked by the layer.
function(kel_pkg layer prefix)
  if(NOT TARGET PkgConfig::${prefix})
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  endif()
  kel_link(${layer} PkgConfig::${prefix})
endfunction()

# kel_check_includes(target dir layer): building `target` first checks that the files of `dir`
# include nothing of src/ above `layer`.
function(kel_check_includes target dir layer)
  list(FIND KEL_LAYERS ${layer} rank)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
  string(MAKE_C_IDENTIFIER "${target}" id)
  set(stamp ${CMAKE_BINARY_DIR}/kel-includes/${id}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DSRC=${CMAKE_SOURCE_DIR}/src -DRANK=${rank} -DSTAMP=${stamp}
            -P ${KEL_CMAKE_DIR}/CheckIncludes.cmake
    DEPENDS ${files} ${KEL_CMAKE_DIR}/CheckIncludes.cmake ${KEL_CMAKE_DIR}/KelLayers.cmake
    COMMENT "Checking the includes of ${target}" VERBATIM)
  add_custom_target(${id}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${id}_includes)
endfunction()

# kel_make_layer(layer dep...): the static library of a layer, made of its packages.
function(kel_make_layer layer)
  kel_check_layer(${layer})
  get_property(packages GLOBAL PROPERTY KEL_${layer}_PACKAGES)
  get_property(libs GLOBAL PROPERTY KEL_${layer}_LIBS)
  set(objects "")
  foreach(p ${packages})
    list(APPEND objects $<TARGET_OBJECTS:${p}>)
    target_include_directories(${p} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${p} PUBLIC ${ARGN} ${libs} Threads::Threads)
    get_property(dir TARGET ${p} PROPERTY KEL_DIR)
    kel_check_includes(${p} ${dir} ${layer})
  endforeach()
  if(NOT objects)
    set(objects ${KEL_CMAKE_DIR}/empty.cpp)
  endif()
  add_library(${layer} STATIC ${objects})
  target_include_directories(${layer} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${layer} PUBLIC ${ARGN} ${libs} Threads::Threads)
endfunction()

# Every folder of `roots` (under the source folder) that has a CMakeLists.txt must have been
# added: a folder that nobody adds would be left out without a word.
function(kel_check_every_folder_added)
  set(added "")
  set(queue ${CMAKE_SOURCE_DIR})
  while(queue)
    list(POP_FRONT queue dir)
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND added ${subs})
    list(APPEND queue ${subs})
  endwhile()
  foreach(root ${ARGN})
    file(GLOB_RECURSE lists ${CMAKE_SOURCE_DIR}/${root}/CMakeLists.txt)
    foreach(l ${lists})
      get_filename_component(dir ${l} DIRECTORY)
      if(dir MATCHES "/node_modules/")
        continue()
      endif()
      if(NOT dir IN_LIST added)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
        message(FATAL_ERROR "${rel} has a CMakeLists.txt that no parent folder adds")
      endif()
    endforeach()
  endforeach()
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
