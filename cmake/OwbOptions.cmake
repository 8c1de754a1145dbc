# Warnings and sanitizers for the project's own targets.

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
