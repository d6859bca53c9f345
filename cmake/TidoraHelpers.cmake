# Shared build rules of the project.

# Compiler warnings for our own targets.
function(tidora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TIDORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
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
