# What keeps the build fast. `bash scripts/slowest.sh [build-dir]` shows where a build spent its
# time.

# Precompiled headers: the Qt and standard library headers that most files include are parsed
# once per target instead of once per file. GCC takes a precompiled header only from the same
# flags, so a target either compiles its own or reuses one of a target built alike. The project's
# own headers stay out: they are cheap to parse, and a change to one would rebuild every file.
# Off by default: with g++ 12 the precompiled Qt headers come to 130-210 MB, and loading them
# costs each file about as much system time as it saves in parsing (measured on the library:
# user+sys 1930 s with them against 1180 s without). Clang loads its precompiled headers far
# more cheaply; try it there.
option(ZEMBRA_PCH "Precompile the Qt and standard headers most files include" OFF)

set(ZEMBRA_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QLocale> <QObject>
  <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer> <QVariant> <QVector>
  <QApplication> <QCloseEvent> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView>
  <QLabel> <QLineEdit> <QMdiSubWindow> <QPushButton> <QScreen> <QVBoxLayout> <QWidget>
  <QSqlDatabase> <QSqlError> <QSqlQuery>)

# ccache caches compiles that use a precompiled header only when told to accept the macros and
# time stamps such a header may hold.
if(ZEMBRA_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# Precompiles the common headers and those given after the target for the target's own files.
function(zembra_precompile target)
  if(ZEMBRA_PCH)
    target_precompile_headers(${target} PRIVATE ${ZEMBRA_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# Lets target use the precompiled headers of another target compiled with the same flags.
function(zembra_precompile_reuse target from)
  if(ZEMBRA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()


# Release, which scripts/run.sh builds, optimises like RelWithDebInfo (-O2, not -O3) and only
# leaves out the debug information: g++ 12 warns differently at -O3, and with -Werror that would
# be a build that breaks only for the program's users.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# RelWithDebInfo, the build of scripts/test.sh, keeps only line tables (-g1): backtraces, sanitizer
# reports and a debugger's stack still show file and line, and each file compiles in about a sixth
# less time than with full debug information. -DZEMBRA_FULL_DEBUG_INFO=ON gives back -g, for
# looking at local variables in a debugger.
option(ZEMBRA_FULL_DEBUG_INFO "Full debug information (-g) in RelWithDebInfo builds" OFF)
if(NOT ZEMBRA_FULL_DEBUG_INFO)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO
    "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endif()

# Unity build of the core library: its files compiled in batches, each batch as one file, so that
# the Qt headers are parsed once per batch instead of once per file. File-local names must
# therefore differ between the library's files (a clash shows as a redefinition in a batch);
# -DZEMBRA_UNITY=OFF compiles file by file, which suits a developer changing one file often.
option(ZEMBRA_UNITY "Compile the core library in batches (unity build)" ON)
set(ZEMBRA_UNITY_BATCH 16 CACHE STRING "Files per batch of the unity build")
