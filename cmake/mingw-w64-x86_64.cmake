# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-posix).
# JUCE 8 does not support MinGW, so this serves the JUCE-free core and its test suites only:
#   cmake -S . -B build/windows-core -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#         -DHALCYRA_CORE_ONLY=ON -DHALCYRA_BUILD_BENCHMARKS=OFF ...
# scripts/test-windows-core.sh does this, with a GoogleTest built by the same compiler, and runs the
# suites under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(halcyra_mingw_triplet x86_64-w64-mingw32)
# The posix flavour: std::thread and std::mutex need its winpthreads threading model.
set(CMAKE_C_COMPILER ${halcyra_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${halcyra_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${halcyra_mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${halcyra_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static executables need none of MinGW's runtime DLLs next to them or on Wine's path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and GoogleTest's test discovery run the executables through Wine.
# (Debian's wine64 package keeps its loader out of PATH, in /usr/lib/wine.)
find_program(HALCYRA_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(HALCYRA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${HALCYRA_WINE})
endif()
