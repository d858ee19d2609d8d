# Cross-builds for 64-bit Windows: clang over MinGW's runtime, with the libraries that scripts/windows-deps has built.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET ${triplet})
set(CMAKE_RC_COMPILER ${triplet}-windres)

# MinGW's libstdc++ keeps its thread-local variables the emulated way; std::call_once does not link otherwise.
set(CMAKE_CXX_FLAGS_INIT -femulated-tls)
# Its archive also defines type_info::operator==, which its C++23 headers define inline (GCC bug 110572).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld-19 -static -Wl,--allow-multiple-definition")

if("$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(MAVLIX_WINDOWS_PREFIX "$ENV{HOME}/.cache/mavlix/windows/prefix")
else()
    set(MAVLIX_WINDOWS_PREFIX "$ENV{XDG_CACHE_HOME}/mavlix/windows/prefix")
endif()
# Searched before the standard library, one of whose headers it replaces.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${MAVLIX_WINDOWS_PREFIX}/include")
set(CMAKE_FIND_ROOT_PATH "${MAVLIX_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${MAVLIX_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(OPENSSL_USE_STATIC_LIBS ON)

# moc and rcc run on this machine.
set(QT_HOST_PATH /usr CACHE PATH "The Qt whose tools run during the build")
