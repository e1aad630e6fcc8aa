# Cross-builds for 32-bit Windows with Debian's MinGW-w64 (posix threads):
# the 64-bit toolchain file with the i686 compilers, tools and prefix. The
# C++ runtime there is libstdc++-6.dll, libgcc_s_dw2-1.dll and
# libwinpthread-1.dll.
#
# The prefix is VELNARA_WINDOWS_PREFIX, or $VELNARA_WINDOWS_CACHE/prefix-i686,
# or /var/cache/velnara-windows/prefix-i686.

if(NOT VELNARA_WINDOWS_PREFIX)
  if(DEFINED ENV{VELNARA_WINDOWS_PREFIX} AND NOT "$ENV{VELNARA_WINDOWS_PREFIX}" STREQUAL "")
    set(VELNARA_WINDOWS_PREFIX "$ENV{VELNARA_WINDOWS_PREFIX}")
  elseif(DEFINED ENV{VELNARA_WINDOWS_CACHE} AND NOT "$ENV{VELNARA_WINDOWS_CACHE}" STREQUAL "")
    set(VELNARA_WINDOWS_PREFIX "$ENV{VELNARA_WINDOWS_CACHE}/prefix-i686")
  else()
    set(VELNARA_WINDOWS_PREFIX /var/cache/velnara-windows/prefix-i686)
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

set(CMAKE_SYSTEM_PROCESSOR X86)
set(VELNARA_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VELNARA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELNARA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELNARA_MINGW_TRIPLET}-windres)
set(CMAKE_AR /usr/bin/${VELNARA_MINGW_TRIPLET}-ar CACHE FILEPATH "" FORCE)
set(CMAKE_RANLIB /usr/bin/${VELNARA_MINGW_TRIPLET}-ranlib CACHE FILEPATH "" FORCE)
set(CMAKE_OBJDUMP /usr/bin/${VELNARA_MINGW_TRIPLET}-objdump CACHE FILEPATH "" FORCE)
set(CMAKE_FIND_ROOT_PATH ${VELNARA_WINDOWS_PREFIX} /usr/${VELNARA_MINGW_TRIPLET})

# 32-bit programs run under Wine's 32-bit loader.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run-i686)
