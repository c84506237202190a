# Compiler and linker flags for every target of this project.
#
# Warnings are always on; the presets and CI make them errors (CMAKE_COMPILE_WARNING_AS_ERROR),
# so that a packager whose newer compiler warns about more can still build.
add_compile_options(-Wall -Wextra -Wpedantic)

# Debug information always: the package's debug symbols are split from it. The source and build
# folders both map to ".", so that a build in another folder gives the same bytes (__FILE__,
# debug information and so the build IDs), and a debugger started in the source tree finds
# the sources (the compiler runs in the build folder, the recorded names are ./src/...).
add_compile_options(-g "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")

if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debian's hardening (what `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives on
# Debian 12): stack protector, fortified libc calls, format checks, read-only relocations bound
# at start-up, and position-independent executables. Sanitizer and fuzzing builds instrument
# the same calls themselves and go without. A flag already in CMAKE_<LANG>_FLAGS (a packager's
# own dpkg-buildflags) is not given twice.
option(ORVANE_HARDENING "Build with Debian's hardening flags" ON)
if(ORVANE_HARDENING AND NOT ORVANE_SANITIZE AND NOT ORVANE_FUZZ)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  set(_orvane_given "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
  if(NOT _orvane_given MATCHES "-fstack-protector")
    add_compile_options(-fstack-protector-strong)
  endif()
  if(NOT _orvane_given MATCHES "_FORTIFY_SOURCE")
    # glibc's fortified calls need the optimizer; without it the define only warns.
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_compile_options(-Wformat -Werror=format-security)
  if(NOT _orvane_given MATCHES "-z,relro")
    add_link_options(LINKER:-z,relro)
  endif()
  if(NOT _orvane_given MATCHES "-z,now")
    add_link_options(LINKER:-z,now)
  endif()
endif()
