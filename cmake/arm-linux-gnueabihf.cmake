# Cross-compiling for the reader, 32-bit ARM Linux with hard float, with
# Debian's cross compiler and the :armhf multiarch packages of sigc++ and
# Boost (scripts/install-deps.sh --device):
#   cmake -S . -B build-device -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake \
#     -DKESTO_DEVICE=ON -DKESTO_INKVIEW_LIBRARY=/path/to/libinkview.so
# A vendor SDK with its own sysroot: pass -DCMAKE_SYSROOT=DIR as well.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(KESTO_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${KESTO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KESTO_CROSS_TRIPLET}-g++)

# Programs run on the build machine; headers, libraries and CMake packages
# are the target's. Debian keeps the target's libraries under
# /usr/lib/arm-linux-gnueabihf, which CMake searches by the library
# architecture it reads from the compiler.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config must describe the ARM builds (sigc++'s configuration header
# differs between architectures), never the build machine's.
if(CMAKE_SYSROOT)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CMAKE_SYSROOT}")
  set(ENV{PKG_CONFIG_LIBDIR}
    "${CMAKE_SYSROOT}/usr/lib/${KESTO_CROSS_TRIPLET}/pkgconfig:${CMAKE_SYSROOT}/usr/lib/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${KESTO_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")

# Programs built for ARM run on the build machine through qemu-user
# (scripts/install-deps.sh --armhf): ctest runs the tests through it, and
# the :armhf libraries of Debian's multiarch are where its loader looks.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(KESTO_QEMU_ARM NAMES qemu-arm qemu-arm-static)
  if(KESTO_QEMU_ARM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTO_QEMU_ARM})
  endif()
endif()
