find_package(Qt6 6.4 REQUIRED COMPONENTS Core DBus Widgets Svg Test)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# LAME ships no pkg-config file on Debian.
find_path(LAME_INCLUDE_DIR lame/lame.h REQUIRED)
find_library(LAME_LIBRARY mp3lame REQUIRED)
add_library(lame::mp3lame UNKNOWN IMPORTED)
set_target_properties(lame::mp3lame PROPERTIES
  IMPORTED_LOCATION ${LAME_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${LAME_INCLUDE_DIR})

# Tags: read from the WAV's INFO and ID3 chunks, written as ID3v2.3.
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)

if(WAVFORGE_BUILD_TESTS OR WAVFORGE_BUILD_BENCH)
  pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
endif()
if(WAVFORGE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# The help engine reads compiled help files with libmspack's CHM decoder.
pkg_check_modules(MSPACK REQUIRED IMPORTED_TARGET libmspack)

# The desktop's default applications (the HTML handler) come from GIO.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

# The help compiler, built at build time from the help library that chmcmd
# is made of (helpfile/CompileHelp.pas); chmcmd itself makes hostile help
# files in the tests.
find_program(FPC fpc REQUIRED)
find_program(CHMCMD chmcmd REQUIRED)
