# Precompiled headers: one small set per kind of translation unit, built once
# by a target of its own and reused by every target of that kind, so that the
# Qt and GoogleTest headers are parsed once per build instead of once per file.
# A set holds only the headers those files include: the image of a whole Qt
# module costs every file more to load than it saves.
#
# GCC and Clang accept a header image only where it was made with the same
# compile flags (Clang also the same position-independence, and the same value
# of every macro it saw). So each owner below has exactly the flags of its
# users and no macro that any of them lacks; a user may define more.

# The Qt Widgets headers of the window's libraries and of the Qt Test suites
# (QtTest itself is left out: its headers read the test's own folder from a
# macro that differs from one test folder to the next).
set(SOLITON_QT_WIDGETS_PCH_HEADERS
    <QAction> <QApplication> <QCheckBox> <QImage> <QLabel> <QLineEdit> <QMenu> <QObject>
    <QPainter> <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>
    <functional> <memory> <optional> <string> <vector>)

# The headers of the GoogleTest suites.
set(SOLITON_GTEST_PCH_HEADERS
    <gtest/gtest.h> <algorithm> <cmath> <stdexcept> <string> <vector>)

# Makes NAME, a target that builds only the precompiled HEADERS, compiled as
# the targets that link LIBRARIES are, for other targets to reuse.
function(soliton_add_pch_owner name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "HEADERS;LIBRARIES")
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "")
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Compiles each of the TARGETS with the precompiled headers of OWNER.
function(soliton_reuse_pch owner)
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endforeach()
endfunction()
