# Precompiled headers. Reading Qt's and the standard library's headers again is most of what a
# translation unit here costs the compiler (a small test: 3 of its 4 seconds), so each library
# precompiles the headers nearly every file of it includes, and the tests share one precompiled
# header between them.
#
# GCC takes a precompiled header only when the macros defined on the command line match the ones
# it was made with (where its headers look at them) and warns otherwise; -Werror makes that a
# build error, so a header that stops fitting is seen at once rather than silently slowing the
# build down. The shared one is therefore made with no Qt module macros at all and holds no
# header that looks at them (QtTest's do), and the tests drop the two per-folder macros QtTest
# defines, which nothing here uses. Every test compiles with -pthread (the tests that link GIO
# have it from there), as the shared header is made: it defines a macro the C library's headers
# look at.
#
# The tests' own code is compiled without optimisation (the code under test keeps the build's):
# it runs once, and optimising it cost a test file half of its compile time.

set(PELORIN_PCH_CORE
    <algorithm> <array> <chrono> <cmath> <functional> <limits> <map> <memory> <optional> <utility>
    <vector>
    <QByteArray> <QColor> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
    <QHash> <QImage> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QLocale> <QObject>
    <QPointF> <QPointer> <QRectF> <QRegularExpression> <QSet> <QString> <QStringList> <QTimeZone>
    <QTimer> <QUrl> <QUrlQuery> <QVariant> <QVariantList> <QVariantMap>)
set(PELORIN_PCH_DBUS <QDBusConnection> <QDBusMessage>)
set(PELORIN_PCH_QUICK <QGuiApplication> <QPixmap> <QQmlEngine> <QQuickItem> <QQuickWindow> <QScreen>
    <QtQml/qqmlregistration.h>)

# pelorin_precompile(<target> [DBUS] [QUICK]): the target precompiles the common headers, with
# those of Qt D-Bus and Qt Quick when it links them.
function(pelorin_precompile target)
  cmake_parse_arguments(P "DBUS;QUICK" "" "" ${ARGN})
  set(headers ${PELORIN_PCH_CORE})
  if(P_DBUS)
    list(APPEND headers ${PELORIN_PCH_DBUS})
  endif()
  if(P_QUICK)
    list(APPEND headers ${PELORIN_PCH_QUICK})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# The tests' shared precompiled header: made from an empty file, with Qt's include folders but
# none of its module macros (QT_NO_DEBUG as every Qt user outside Debug has it).
set(pch_source ${CMAKE_CURRENT_BINARY_DIR}/pelorin_test_pch.cpp)
if(NOT EXISTS ${pch_source})
  file(WRITE ${pch_source} "")
endif()
add_library(pelorin_test_pch OBJECT ${pch_source})
set_target_properties(pelorin_test_pch PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
foreach(module Core Gui DBus Qml Quick)
  target_include_directories(pelorin_test_pch SYSTEM PRIVATE
                             $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
target_compile_definitions(pelorin_test_pch PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
target_compile_options(pelorin_test_pch PRIVATE -pthread -O0)
target_precompile_headers(pelorin_test_pch PRIVATE ${PELORIN_PCH_CORE} ${PELORIN_PCH_DBUS}
                          ${PELORIN_PCH_QUICK})

# pelorin_use_test_pch(<target>): a test program takes the shared precompiled header.
function(pelorin_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM pelorin_test_pch)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR -pthread -O0)
  # A test's classes are moc'ed into its own source file, so the file that gathers the target's
  # other moc output is all but empty: loading the precompiled header for it cost more than the
  # rest of its compile.
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
