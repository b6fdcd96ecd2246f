# Warnings and sanitizer switches shared by every target of the project (not by JUCE's own sources).
if(MSVC)
    set(HALCYRA_WARNING_FLAGS /W4)
else()
    set(HALCYRA_WARNING_FLAGS -Wall -Wextra -Wshadow -Wno-unused-parameter)
endif()
add_library(halcyra_warnings INTERFACE)
target_compile_options(halcyra_warnings INTERFACE ${HALCYRA_WARNING_FLAGS})

if(HALCYRA_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(HALCYRA_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT HALCYRA_SANITIZE STREQUAL "")
    message(FATAL_ERROR "HALCYRA_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Coverage for libFuzzer in every library, so that one clang ASan+UBSan build serves both the sanitizer
# suites and the fuzz targets (tests/fuzz). Without libFuzzer linked, the sanitizer runtime ignores it.
option(HALCYRA_FUZZ "Build the libFuzzer targets too (clang; instruments the whole build for them)" OFF)
if(HALCYRA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "HALCYRA_FUZZ needs clang (-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link
        -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage-ignorelist.txt)
endif()
