# Shared build rules of the project.

# What every target of our own gets: compiler warnings, and the shared
# precompiled Qt headers (tidora_precompiled_headers) when they exist.
# In the sanitizer build (the only one scripts/test.sh builds) the code
# outside tests/ is optimised at -O1, so that the warnings that need the
# optimiser's flow analysis (-Wmaybe-uninitialized and the like) are errors
# there as in the plain build; the tests stay at -O0, which compiles them in
# half the time. The tests take no precompiled header: GCC accepts one only
# at the optimisation level it was made with, and loading one of these
# (300 MB with the sanitizers and debug information) costs a test file more
# than parsing the headers it includes - the test files are compiled in
# batches instead (tidora_test_folder).
function(tidora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TIDORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
        if(TIDORA_SANITIZE)
            target_compile_options(${target} PRIVATE -O1)
        endif()
        if(TARGET tidora_pch AND NOT target STREQUAL "tidora_pch")
            target_precompile_headers(${target} REUSE_FROM tidora_pch)
        endif()
    endif()
    tidora_unity_build(${target})
endfunction()

# With TIDORA_UNITY, the C++ files of our own libraries (not the tests' - see
# tidora_test_folder) are compiled in batches of TIDORA_UNITY_BATCH files per
# compiler run: the files of one folder share most of their headers and
# template code. So are the C++ files qmlcachegen makes of a library's QML
# files (each in a namespace of its own), in batches of their own. A file
# that cannot share a compiler run with its neighbours (names clashing in
# anonymous namespaces) is kept out with the source property
# SKIP_UNITY_BUILD_INCLUSION. The batches are made when the folder's
# CMakeLists.txt has been read, after qt_add_qml_module has added the QML.
function(tidora_unity_build target)
    get_target_property(_type ${target} TYPE)
    if(NOT TIDORA_UNITY OR NOT _type STREQUAL "STATIC_LIBRARY"
       OR CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
        return()
    endif()
    cmake_language(EVAL CODE "cmake_language(DEFER CALL tidora_unity_batches [[${target}]])")
endfunction()

function(tidora_unity_batches target)
    get_target_property(_sources ${target} SOURCES)
    set(_count 0)
    set(_qml 0)
    foreach(_source ${_sources})
        get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        get_source_file_property(_skip ${_path} SKIP_UNITY_BUILD_INCLUSION)
        if(_skip)
            continue()
        endif()
        if(_path MATCHES "\\.cpp$" AND NOT _path MATCHES "^${PROJECT_BINARY_DIR}/"
           AND _path MATCHES "^${PROJECT_SOURCE_DIR}/")
            math(EXPR _batch "${_count} / ${TIDORA_UNITY_BATCH}")
            set_source_files_properties(${_path} PROPERTIES UNITY_GROUP ${target}_${_batch})
            math(EXPR _count "${_count} + 1")
        elseif(_path MATCHES "/\\.rcc/qmlcache/.*_(qml|js|mjs)\\.cpp$")
            math(EXPR _batch "${_qml} / ${TIDORA_UNITY_BATCH}")
            set_source_files_properties(${_path} PROPERTIES UNITY_GROUP ${target}_qml_${_batch})
            math(EXPR _qml "${_qml} + 1")
        endif()
    endforeach()
    if(_count GREATER 1 OR _qml GREATER 1)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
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

# Objective-C++ files (.mm, macOS only) of a library made with tidora_library.
# The language is enabled, with automatic reference counting (-fobjc-arc), in
# the top-level CMakeLists.txt. The files are kept out of the precompiled C++
# headers (tidora_pch holds no Objective-C++ header to reuse) and out of the
# unity batches. Usage: tidora_objcxx_sources(target file.mm...)
function(tidora_objcxx_sources target)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    target_sources(${target} PRIVATE ${ARGN})
endfunction()

# macOS: the application icon (made in app/, TIDORA_BUNDLE_ICON) and the
# symbol font with its licence, which Homebrew does not install (the copy in
# resources/fonts, Apache 2.0), in a bundle's Contents/Resources, where
# Finder and the kit (ui/kitfonts.cpp, Contents/Resources/Fonts) look for
# them.
function(tidora_bundle_resources target)
    set_source_files_properties(${TIDORA_BUNDLE_ICON} PROPERTIES GENERATED TRUE MACOSX_PACKAGE_LOCATION Resources)
    target_sources(${target} PRIVATE ${TIDORA_BUNDLE_ICON})
    add_dependencies(${target} tidora_bundle_icon)
    get_filename_component(_icon_name ${TIDORA_BUNDLE_ICON} NAME)
    set_target_properties(${target} PROPERTIES MACOSX_BUNDLE_ICON_FILE ${_icon_name})
    set(_fonts ${PROJECT_SOURCE_DIR}/resources/fonts/MaterialIcons-Regular.ttf
               ${PROJECT_SOURCE_DIR}/resources/fonts/MaterialIcons-LICENSE.txt)
    set_source_files_properties(${_fonts} PROPERTIES MACOSX_PACKAGE_LOCATION Resources/Fonts)
    target_sources(${target} PRIVATE ${_fonts})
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

# The tests of the calling folder: every tst_*.cpp file is compiled into one
# executable, <folder>_tests (e.g. modules_files_tests; link libraries and
# definitions a single test needs go on that name), whose main starts one
# test file's test object per run (tests/support/main/testmain.cpp). Each file
# stays a test of its own for CTest (<folder>/<file>), run in a process of its
# own; a link <folder>_<file> beside the executable runs that file as its own
# program did. With TIDORA_UNITY the files are compiled TIDORA_UNITY_BATCH at a
# time (one compiler run parses the Qt headers once for the batch and emits
# the code the files share once): names local to a test file (helpers in an
# anonymous namespace, static functions, fixture classes) must then differ
# from those of the other test files of its folder, or the file is kept out
# with the source property SKIP_UNITY_BUILD_INCLUSION. In a batch each file
# counts as included, so GCC's warning about a class in a header holding a
# member of a file-local type (-Wsubobject-linkage) does not apply there; it
# is turned off for GCC only (clang knows no such option, and with -Werror
# stops on an option it does not know).
# Usage: tidora_test_folder(LIBS lib... [SUPPORT support.cpp...] [TIMEOUT s])
function(tidora_test_folder)
    cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;SUPPORT" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" _prefix "${_rel}")
    set(_exe "${_prefix}_tests")
    add_executable(${_exe} $<TARGET_OBJECTS:tidora_testmain> ${_tests} ${ARG_SUPPORT})
    target_link_libraries(${_exe} PRIVATE Qt6::Test tidora_testsupport ${ARG_LIBS})
    target_compile_options(${_exe} PRIVATE -include ${TIDORA_TEST_ENTRY_HEADER})
    tidora_warnings(${_exe})
    if(TIDORA_UNITY)
        set_target_properties(${_exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TIDORA_UNITY_BATCH})
        target_compile_options(${_exe} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    foreach(_test ${_tests})
        get_filename_component(_base ${_test} NAME_WE)
        set(_name "${_prefix}_${_base}")
        add_custom_command(TARGET ${_exe} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E create_symlink ${_exe} ${_name}
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
        add_test(NAME ${_rel}/${_base} COMMAND ${_exe} ${_base})
        set_tests_properties(${_rel}/${_base} PROPERTIES
            ENVIRONMENT "${TIDORA_TEST_ENV}"
            TIMEOUT ${ARG_TIMEOUT})
    endforeach()
endfunction()
