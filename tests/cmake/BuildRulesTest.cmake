# The build's own rules, each on a small project of its own made in BINARY: a listed folder
# that is missing, a misspelt layer, a folder that nobody adds and an include against the layer
# order all stop the build with a message that names the fault; a sound project builds.
#   cmake -DKEL_ROOT=... -DBINARY=... -DGENERATOR=... -P BuildRulesTest.cmake

# A project with a platform package (events) and a base package (log) that includes it.
function(write_project dir)
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(fixture CXX)
include(${KEL_ROOT}/cmake/Kel.cmake)
add_subdirectory(src/platform)
add_subdirectory(src/base)
kel_make_layer(platform)
kel_make_layer(base platform)
kel_check_every_folder_added(src)
")
  file(WRITE ${dir}/src/platform/CMakeLists.txt "kel_subdirs(events)\n")
  file(WRITE ${dir}/src/platform/events/CMakeLists.txt "kel_sources(platform A.cpp)\n")
  file(WRITE ${dir}/src/platform/events/A.h "#pragma once\nint a();\n")
  file(WRITE ${dir}/src/platform/events/A.cpp "#include \"platform/events/A.h\"\nint a() { return 1; }\n")
  file(WRITE ${dir}/src/base/CMakeLists.txt "kel_subdirs(log)\n")
  file(WRITE ${dir}/src/base/log/CMakeLists.txt "kel_sources(base B.cpp)\n")
  file(WRITE ${dir}/src/base/log/B.h "#pragma once\nint b();\n")
  file(WRITE ${dir}/src/base/log/B.cpp
       "#include \"base/log/B.h\"\n#include \"platform/events/A.h\"\nint b() { return a(); }\n")
endfunction()

set(failed "")
# One case: the file it writes over the sound project, that file's text, and the message expected
# (empty: the project must build).
function(check name file text expected)
  set(dir ${BINARY}/${name})
  write_project(${dir}/source)
  file(WRITE ${dir}/source/${file} "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/source -B ${dir}/build -G ${GENERATOR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build RESULT_VARIABLE rc OUTPUT_VARIABLE bout
                    ERROR_VARIABLE berr)
    string(APPEND out "${bout}")
    string(APPEND err "${berr}")
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out} ${err}")
  set(fault "")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      set(fault "${name}: expected to build, got: ${said}")
    endif()
  elseif(rc EQUAL 0)
    set(fault "${name}: expected \"${expected}\", but the project built")
  else()
    string(FIND "${said}" "${expected}" at)
    if(at LESS 0)
      set(fault "${name}: expected \"${expected}\", got: ${said}")
    endif()
  endif()
  if(fault)
    set(failed "${failed}${fault}\n" PARENT_SCOPE)
  endif()
endfunction()

check(sound src/base/log/B.h "#pragma once\nint b();\n" "")
check(missingFolder src/platform/CMakeLists.txt "kel_subdirs(events nothere)\n"
      "the sub-folder \"nothere\" has no CMakeLists.txt")
check(misspeltLayer src/platform/events/CMakeLists.txt "kel_sources(plaftorm A.cpp)\n" "\"plaftorm\" is not a layer")
check(unlistedFolder src/platform/extra/CMakeLists.txt "kel_sources(platform A.cpp)\n"
      "src/platform/extra has a CMakeLists.txt that no parent folder adds")
check(upwardInclude src/platform/events/A.cpp "#include \"base/log/B.h\"\nint a() { return 1; }\n"
      "platform/events/A.cpp includes \"base/log/B.h\": the platform layer may not include the base layer")

if(failed)
  message(FATAL_ERROR "${failed}")
endif()
