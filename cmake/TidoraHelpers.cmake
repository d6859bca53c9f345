# Shared build rules of the project.

# What every target of our own gets: compiler warnings, and the shared
# precompiled Qt headers (tidora_precompiled_headers) when they exist.
function(tidora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TIDORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(TARGET tidora_pch AND NOT target STREQUAL "tidora_pch")
        target_precompile_headers(${target} REUSE_FROM tidora_pch)
    endif()
endfunction()

# The Qt and standard headers that nearly every file includes, compiled once
# per build folder into the target tidora_pch and reused by every target that
# calls tidora_warnings. Call it after the global compile options are set and
# before the first target. GCC uses a precompiled header only when every
# macro defined while it was made is defined alike where it is used (else
# -Winvalid-pch, an error with -Werror): so tidora_pch takes only the
# definitions every target shares (Qt6::Core's), and no header whose content
# depends on per-target ones (QtTest reads QT_TESTCASE_BUILDDIR, QT_GUI_LIB,
# QT_WIDGETS_LIB). Qt headers include each other with the module prefix
# (<QtGui/qimage.h>), so Qt6::Core's include folders find them all.
function(tidora_precompiled_headers)
    if(NOT TIDORA_PCH)
        return()
    endif()
    # The target needs one source of its own besides the header.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tidora_pch.cpp CONTENT "// Owner of the precompiled headers.\n")
    add_library(tidora_pch OBJECT ${CMAKE_BINARY_DIR}/tidora_pch.cpp)
    target_link_libraries(tidora_pch PRIVATE Qt6::Core)
    set_target_properties(tidora_pch PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTORCC OFF)
    target_precompile_headers(tidora_pch PRIVATE
        <algorithm> <array> <atomic> <functional> <memory> <optional> <utility> <vector>
        <QtCore/QtCore>
        <QtConcurrent/QtConcurrent>
        <QtGui/QColor> <QtGui/QFont> <QtGui/QFontMetricsF> <QtGui/QGuiApplication> <QtGui/QIcon>
        <QtGui/QImage> <QtGui/QLinearGradient> <QtGui/QPainter> <QtGui/QPainterPath> <QtGui/QPixmap>
        <QtQml/QJSEngine> <QtQml/QJSValue> <QtQml/QQmlComponent> <QtQml/QQmlContext> <QtQml/QQmlEngine>
        <QtQml/QQmlExtensionPlugin> <QtQml/qqmlprivate.h> <QtQml/qqmlregistration.h>
        <QtQuick/QQuickItem> <QtQuick/QQuickWindow>)
    tidora_warnings(tidora_pch)
endfunction()

# A static library made of every C++ file of the calling folder (not of its
# subfolders). Usage: tidora_library(name LIBS lib... [SOURCES extra...])
function(tidora_library name)
    cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
    file(GLOB _sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${_sources} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    tidora_warnings(${name})
endfunction()

# The target `programs`: every program outside tests/ (the two programs,
# development tools, benchmarks), i.e. everything but the tests.
# scripts/test.sh builds this much of the plain build.
function(tidora_programs_target)
    add_custom_target(programs)
    set(_dirs ${PROJECT_SOURCE_DIR})
    while(_dirs)
        list(POP_FRONT _dirs _dir)
        get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
        list(FILTER _subdirs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests(/|$)")
        list(APPEND _dirs ${_subdirs})
        get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(_target ${_targets})
            get_target_property(_type ${_target} TYPE)
            if(_type STREQUAL "EXECUTABLE")
                add_dependencies(programs ${_target})
            endif()
        endforeach()
    endwhile()
endfunction()

# Environment every test runs with: no display, no real home, fast waits.
set(TIDORA_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "QT_QUICK_BACKEND=software"
    "QT_LOGGING_RULES=qt.multimedia*=false"
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
)

# One test executable per tst_*.cpp file of the calling folder.
# Usage: tidora_test_folder(LIBS lib... [SUPPORT support.cpp...] [TIMEOUT s])
function(tidora_test_folder)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;SUPPORT" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" _prefix "${_rel}")
    foreach(_test ${_tests})
        get_filename_component(_base ${_test} NAME_WE)
        set(_name "${_prefix}_${_base}")
        add_executable(${_name} ${_test} ${ARG_SUPPORT})
        target_link_libraries(${_name} PRIVATE Qt6::Test tidora_testsupport ${ARG_LIBS})
        tidora_warnings(${_name})
        add_test(NAME ${_rel}/${_base} COMMAND ${_name})
        set_tests_properties(${_rel}/${_base} PROPERTIES
            ENVIRONMENT "${TIDORA_TEST_ENV}"
            TIMEOUT ${ARG_TIMEOUT})
    endforeach()
endfunction()
