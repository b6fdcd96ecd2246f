# Cross-compiles for 64-bit Windows: clang 19 targeting MinGW-w64, linked by lld 19, with the mingw-w64 12
# headers and C runtime and Debian's MinGW libstdc++ (gcc 12, posix threads). scripts/setup.sh puts those
# pieces and the static image libraries into one folder, which -DHALCYRA_WINDOWS_ROOT (or the environment
# variable of that name, which `setup.sh --print-env` exports) names. Everything links statically: the
# module and the executables need no DLL beyond Windows' own.
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake
#         -DHALCYRA_JUCE_DIR="$HALCYRA_JUCE_MINGW_DIR" ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HALCYRA_WINDOWS_ROOT "$ENV{HALCYRA_WINDOWS_ROOT}" CACHE PATH "Folder of the Windows toolchain's pieces (scripts/setup.sh)")
if(NOT IS_DIRECTORY "${HALCYRA_WINDOWS_ROOT}/mingw-w64")
    message(FATAL_ERROR "HALCYRA_WINDOWS_ROOT names no Windows toolchain folder (scripts/setup.sh makes one)")
endif()
# The compiler checks run in projects of their own, which see the environment, not this cache.
set(ENV{HALCYRA_WINDOWS_ROOT} "${HALCYRA_WINDOWS_ROOT}")
set(halcyra_sysroot "${HALCYRA_WINDOWS_ROOT}/mingw-w64/usr")
set(halcyra_deps "${HALCYRA_WINDOWS_ROOT}/deps")

set(halcyra_triple x86_64-w64-windows-gnu)
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${halcyra_triple})
set(CMAKE_CXX_COMPILER_TARGET ${halcyra_triple})
set(CMAKE_SYSROOT "${halcyra_sysroot}")
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR llvm-ar-19)
set(CMAKE_RANLIB llvm-ranlib-19)

# Emulated TLS: the MinGW libstdc++ keeps its thread_local state (std::call_once among it) that way.
set(CMAKE_C_FLAGS_INIT "-femulated-tls -isystem ${halcyra_deps}/include")
set(CMAKE_CXX_FLAGS_INIT "-femulated-tls -isystem ${halcyra_deps}/include")
# clang does not pass MinGW objects' `#pragma comment(lib)` on to the linker, so the system libraries that
# JUCE names that way are listed here, with the image libraries JUCE's Debian tree links instead of its own
# and winpthreads, which the C++ library's threads use. (lld resolves archives in any order.)
string(JOIN " " halcyra_link_flags -fuse-ld=lld -static -L${halcyra_deps}/lib -lpng16 -ljpeg -lz -lpthread
    -ld2d1 -ld3d11 -ldcomp -ldxgi -ldwrite -ldxguid -lwindowscodecs -ldbghelp -ldwmapi -limm32 -lcomctl32
    -lcomdlg32 -lshell32 -lshlwapi -luser32 -lgdi32 -lversion -lvfw32 -lwininet -lwinmm -lws2_32 -lksguid
    -lsetupapi -luiautomationcore -lsapi -lole32 -loleaut32 -luuid -lrpcrt4 -ladvapi32 -lkernel32)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "${halcyra_link_flags}")
endforeach()

set(CMAKE_FIND_ROOT_PATH "${halcyra_sysroot}/x86_64-w64-mingw32" "${halcyra_deps}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest, GoogleTest's test discovery and JUCE's VST 3 helper (which writes moduleinfo.json) run the
# executables through Wine. Debian's wine64 package keeps its loader out of PATH, in /usr/lib/wine.
find_program(HALCYRA_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(HALCYRA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${HALCYRA_WINE})
endif()
