# Run at every build (cmake -P): writes the version of the commit being built (scripts/version)
# into a header for the code that shows it, and into <build>/version.txt for scripts/package. Each
# file is rewritten only when its contents change, so a build of the same commit compiles nothing
# again and the compiler cache is not spoiled.
#   -DSOURCE_DIR=<source tree> -DBINARY_DIR=<build tree> -DHEADER=<header> -DPROJECT_VERSION=<x.y.z>
set(version "${PROJECT_VERSION}")
find_program(bash bash)
if(bash)
  execute_process(COMMAND "${bash}" "${SOURCE_DIR}/scripts/version" OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND found MATCHES "^[0-9]")
    set(version "${found}")
  endif()
endif()
# The part after the project's version ("git20261217.1018.7607352a"), shown as the build.
set(build "")
if(version MATCHES "\\+(.*)$")
  set(build "${CMAKE_MATCH_1}")
endif()

set(header "// Made by cmake/PelorinVersion.cmake at build time.\n#pragma once\n\n")
string(APPEND header "#define PELORIN_VERSION \"${PROJECT_VERSION}\"\n")
string(APPEND header "#define PELORIN_BUILD \"${build}\"\n")
string(APPEND header "#define PELORIN_FULL_VERSION \"${version}\"\n")
file(CONFIGURE OUTPUT "${HEADER}" CONTENT "${header}" @ONLY)
file(CONFIGURE OUTPUT "${BINARY_DIR}/version.txt" CONTENT "${version}\n" @ONLY)
