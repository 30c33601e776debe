# The build's options, one entry each, set with -D on cmake's command line
# (through make: CMAKE_ARGS="-DNAME=VALUE"). Included first by the top-level
# CMakeLists.txt, so every folder below sees them.
include(GNUInstallDirs)

# Reliability builds (make sanitize, make fuzz): every target, tests included,
# is built with the checkers, so any report in any test stops the run.
option(DREVAK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DREVAK_FUZZ "Build the libFuzzer targets (clang only)" OFF)

# A baker built for the build machine (its drevak-bake), for a cross build:
# when set, it bakes the data and the target's own baker is built only for
# the tests, so the target needs neither FreeType nor librsvg.
set(DREVAK_BAKER "" CACHE FILEPATH
  "drevak-bake built for the build machine; when set, it bakes the data instead of the target's baker")

# ImageMagick's convert: the art sheet, the README's screenshots and the
# real-display and install tests.
set(DREVAK_CONVERT /usr/bin/convert CACHE FILEPATH "ImageMagick convert")
# librsvg's rsvg-convert renders the desktop icons from the ship's vector art.
set(DREVAK_RSVG_CONVERT /usr/bin/rsvg-convert CACHE FILEPATH
  "librsvg's rsvg-convert, which renders the desktop icons from the ship's vector art")

# The software-centre entry.
set(DREVAK_HOMEPAGE "https://drevak.example.org/" CACHE STRING
  "Project home page named in the software-centre entry")
set(DREVAK_SCREENSHOT_BASE "https://drevak.example.org/docs" CACHE STRING
  "Web folder that serves docs/title.png and docs/play.png for the software-centre entry")

# Where the three pieces go, below the prefix: the launcher, the game program
# and its data. The defaults suit /usr/local; a distribution picks its own
# (Debian's games: games, lib/games/drevak, share/games/drevak). The launcher
# reaches the other two by paths relative to its own folder, so the prefix can
# still change at install time. An absolute folder is taken as it is, as
# GNUInstallDirs does; the launcher then finds it only at the configured prefix.
set(DREVAK_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
  "Folder of the drevak command, below the prefix")
set(DREVAK_INSTALL_GAME ${CMAKE_INSTALL_LIBEXECDIR}/drevak CACHE STRING
  "Folder of the game program that the command starts, below the prefix")
set(DREVAK_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/drevak CACHE STRING
  "Folder of the game's pictures and fonts, below the prefix")

# 64-bit file offsets and inode numbers in every build: a 32-bit system's
# plain stat, readdir and open fail with EOVERFLOW on a file system whose inode
# numbers or sizes pass 32 bits, and the game would find no data. Where off_t
# is 64-bit already (amd64, arm64, the browser) the define would only rename
# the calls (open64 for open), so it is set only where it changes the sizes.
include(CheckCXXSourceCompiles)
set(DREVAK_OFF_T_64 "#include <sys/types.h>\n#include <sys/stat.h>\n#include <dirent.h>
static_assert(sizeof(off_t) == 8 && sizeof(ino_t) == 8 && sizeof(((struct dirent*)0)->d_ino) == 8, \"32-bit\");
int main() { return 0; }")
check_cxx_source_compiles("${DREVAK_OFF_T_64}" DREVAK_NATIVE_LARGE_FILES)
if(NOT DREVAK_NATIVE_LARGE_FILES)
  set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64)
  check_cxx_source_compiles("${DREVAK_OFF_T_64}" DREVAK_LARGE_FILES)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  if(NOT DREVAK_LARGE_FILES)
    message(FATAL_ERROR "no 64-bit file offsets with -D_FILE_OFFSET_BITS=64 on this C library")
  endif()
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()

# What the options do to the compiler.
if(DREVAK_SANITIZE OR DREVAK_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(DREVAK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
