# Warnings and sanitizers for the project's own targets, and how fast a tree builds.

add_library(owb_warnings INTERFACE)
target_compile_options(owb_warnings INTERFACE -Wall -Wextra -Wpedantic)

if(OWB_SANITIZE)
  string(REPLACE ";" "," _owb_san "${OWB_SANITIZE}")
  add_compile_options(-fsanitize=${_owb_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_owb_san})
endif()

# owb_library(name SOURCES ... DEPS ...): a static library of one subsystem folder.
function(owb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE owb_warnings)
endfunction()

# Fuzz builds instrument every target for coverage and check memory and undefined behaviour;
# only the fuzz targets themselves link the libFuzzer driver.
if(OWB_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer
                      -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/fuzz-ignorelist.txt)
  add_link_options(-fsanitize=address,undefined)
endif()

# Build speed. A clean tree compiles a few hundred sources and links dozens of test programs on
# two cores. Unity batches and lld are set here; the presets keep line tables only (-g1) and the
# test programs share a precompiled header (tests/support). Figures in docs/PERFORMANCE.md.
#
# Unity builds: each target compiles its sources in batches, one translation unit per batch, so
# the standard, Qt and GoogleTest headers are parsed once per batch instead of once per file.
# Every source of a batch shares one unit, so names at namespace scope of a .cpp file (in an
# anonymous namespace or static) must differ between the files of one target, and from the names
# of any header another file of the batch includes. When a new file clashes ("redefinition of
# ...", "reference to ... is ambiguous", "... does not name a type", a surprising overload), give
# one of the two helpers a name that says what it does in its file; only where that cannot be
# done, exclude the file:
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Batches are cut in the order the sources are listed, so adding a file can move others into a
# new neighbour's batch. -DOWB_UNITY_BUILD=OFF builds file by file (quicker rebuilds of one file
# while working on it; CI builds with the default).
option(OWB_UNITY_BUILD "Compile the sources of each target in batches (unity build)" ON)
set(OWB_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
if(OWB_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${OWB_UNITY_BATCH_SIZE})
endif()

# The linker: lld links the debug test programs several times faster than the default one.
option(OWB_USE_LLD "Link with lld when the compiler accepts it" ON)
if(OWB_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld OWB_HAVE_LLD)
  if(OWB_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
