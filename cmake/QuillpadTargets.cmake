# Helpers shared by the program, the test folders and the benchmarks.
include(GoogleTest)

# Seconds a single test case may run; PROPERTIES TIMEOUT n overrides it.
set(QUILLPAD_TEST_TIMEOUT 30)
set(QUILLPAD_APP_FIXTURE quillpad_app)

# Cases that print hold the printer's turn (tests/support/PrinterTurn.h), one at a
# time in the whole run. ctest gives them the lock "printer" as well, so that the
# cases waiting for the turn do not fill the run's slots, and starts them early:
# one after another they are a long chain. A case the pattern misses still takes
# its turn, only waiting in a slot.
set(QUILLPAD_PRINTING_CASES
    "(^|/)(Preview|PrintJob|PrintSetup|FloatingPreview|Print|PrintSetupCommand|PrintStart)Test[.]|^PaginationTest[.]PrinterFontIsScaled")
set(QUILLPAD_PRINTING_COST 500)

# The Wine prefixes of the lanes, one a line, for ./test to make.
file(WRITE ${CMAKE_BINARY_DIR}/wine-lanes.txt "")

# Sets <var> to whether <path> exists, and re-runs the configure step when that changes,
# so that files added by others later are picked up by an existing build tree.
function(quillpad_file_exists var path)
    file(GLOB found CONFIGURE_DEPENDS ${path})
    if(found)
        set(${var} TRUE PARENT_SCOPE)
    else()
        set(${var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Compiles res/Quillpad.rc into <target>; windres has no dependency scan, so every
# file in res/ and the rendered art are listed as inputs of the resource object.
function(quillpad_add_resources target)
    quillpad_file_exists(have_rc ${QUILLPAD_RC})
    if(NOT have_rc)
        return()
    endif()
    file(GLOB resource_inputs CONFIGURE_DEPENDS LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/res/*)
    list(REMOVE_ITEM resource_inputs ${QUILLPAD_RC})
    target_sources(${target} PRIVATE ${QUILLPAD_RC})
    add_dependencies(${target} quillpad_art)
    set_source_files_properties(${QUILLPAD_RC} TARGET_DIRECTORY ${target} PROPERTIES
        OBJECT_DEPENDS "${resource_inputs};${QUILLPAD_ART_FILES}"
        INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR};${PROJECT_SOURCE_DIR}/res;${CMAKE_BINARY_DIR}")
endfunction()

# Registers the GoogleTest cases of <target> with ctest. The list is read under ctest,
# inside the Wine session of ./test, never during the build.
#   NEEDS_APP   the cases start build/Quillpad.exe: build it first, pass its Windows
#               path in QUILLPAD_EXE, and skip the cases when it cannot be built
#   PROPERTIES  further ctest properties for every case
function(quillpad_discover_tests target)
    cmake_parse_arguments(arg "NEEDS_APP" "" "PROPERTIES" ${ARGN})
    set(properties TIMEOUT ${QUILLPAD_TEST_TIMEOUT})
    if(arg_NEEDS_APP)
        if(TARGET Quillpad)
            add_dependencies(${target} Quillpad)
        else()
            message(STATUS "${target}: no Quillpad.exe to drive, its cases are disabled")
            list(APPEND properties DISABLED TRUE)
        endif()
        string(REPLACE "/" "\\" app_path "Z:${CMAKE_BINARY_DIR}/Quillpad.exe")
        list(APPEND properties
            FIXTURES_REQUIRED ${QUILLPAD_APP_FIXTURE}
            ENVIRONMENT "QUILLPAD_EXE=${app_path}")
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties} ${arg_PROPERTIES})
endfunction()

# Builds a GoogleTest executable from SOURCES and registers its cases. A source named
# Main.cpp replaces the shared main. WITH_RESOURCES links the program's resources in,
# so LoadString and friends work inside the tests. NEEDS_APP and PROPERTIES are those
# of quillpad_discover_tests.
function(quillpad_add_gtest_executable target)
    cmake_parse_arguments(arg "WITH_RESOURCES;NEEDS_APP" "" "SOURCES;LIBRARIES;PROPERTIES" ${ARGN})
    add_executable(${target} ${arg_SOURCES})
    set(has_main FALSE)
    foreach(source IN LISTS arg_SOURCES)
        get_filename_component(name ${source} NAME)
        if(name STREQUAL "Main.cpp")
            set(has_main TRUE)
        endif()
    endforeach()
    if(NOT has_main)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/GTestMain.cpp)
    endif()
    if(arg_WITH_RESOURCES)
        quillpad_add_resources(${target})
    endif()
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} gmock gtest)
    # Every case file reads these two, which take most of its compile time. One
    # precompiled copy serves every test program: each copy is about 150 MB.
    get_property(pch_owner GLOBAL PROPERTY QUILLPAD_TEST_PCH_OWNER)
    if(pch_owner)
        target_precompile_headers(${target} REUSE_FROM ${pch_owner})
    else()
        target_precompile_headers(${target} PRIVATE <windows.h> <gtest/gtest.h>)
        set_property(GLOBAL PROPERTY QUILLPAD_TEST_PCH_OWNER ${target})
    endif()
    set(needs_app)
    if(arg_NEEDS_APP)
        set(needs_app NEEDS_APP)
    endif()
    quillpad_discover_tests(${target} ${needs_app} PROPERTIES ${arg_PROPERTIES})
endfunction()

# Sets properties of <target>'s cases once ctest has listed them: the printer's
# lock and cost for the cases that print (above), and
#   LANES name count   each case in turn in one of <count> lanes: a Wine prefix of
#                      its own (build/wine/<name>-N, listed in build/wine-lanes.txt)
#                      whose cases run one at a time (lock <name>_<N-1>)
#   PROPERTIES         further properties for every case
function(quillpad_case_properties target)
    cmake_parse_arguments(arg "" "" "LANES;PROPERTIES" ${ARGN})
    set(prefixes)
    set(count 0)
    if(arg_LANES)
        list(GET arg_LANES 0 name)
        list(GET arg_LANES 1 count)
        foreach(lane RANGE 1 ${count})
            set(prefix ${CMAKE_BINARY_DIR}/wine/${name}-${lane})
            list(APPEND prefixes ${prefix})
            file(APPEND ${CMAKE_BINARY_DIR}/wine-lanes.txt "${prefix}\n")
        endforeach()
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
    file(WRITE ${script} "
set(prefixes \"${prefixes}\")
set(index 0)
foreach(case IN LISTS ${target}_TESTS)
    set(locks)
    set(properties ${arg_PROPERTIES})
    if(${count} GREATER 0)
        math(EXPR lane \"\${index} % ${count}\")
        list(GET prefixes \${lane} prefix)
        list(APPEND locks ${name}_\${lane})
        list(APPEND properties ENVIRONMENT_MODIFICATION \"WINEPREFIX=set:\${prefix}\")
    endif()
    if(case MATCHES \"${QUILLPAD_PRINTING_CASES}\")
        list(APPEND locks printer)
        list(APPEND properties COST ${QUILLPAD_PRINTING_COST})
    endif()
    if(locks)
        set_tests_properties(\"\${case}\" PROPERTIES RESOURCE_LOCK \"\${locks}\")
    endif()
    if(properties)
        set_tests_properties(\"\${case}\" PROPERTIES \${properties})
    endif()
    math(EXPR index \"\${index} + 1\")
endforeach()
")
    # Read by ctest after the cases were listed.
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
