# SPDX-License-Identifier: GPL-3.0-or-later
# The tests' one Python: Debian's, where python3-gammu is, not one a version manager puts
# first on PATH. -DPython3_EXECUTABLE=... chooses another.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Every test runs through run_isolated.py: a home, XDG folders and a temporary folder of its
# own under build/test-homes/, removed when it ends; a test that leaves a file there fails.
set(PELMORA_TEST_HOMES ${CMAKE_BINARY_DIR}/test-homes)
set(PELMORA_TEST_LAUNCHER ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/run_isolated.py
                          ${PELMORA_TEST_HOMES})

# pelmora_add_test(NAME name COMMAND program args... [WORKING_DIRECTORY dir]): add_test
# through the launcher; a program that is a target (an imported one too) runs as its file.
function(pelmora_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;WORKING_DIRECTORY" "COMMAND")
    list(POP_FRONT arg_COMMAND program)
    if(TARGET ${program})
        set(program $<TARGET_FILE:${program}>)
    endif()
    set(where)
    if(arg_WORKING_DIRECTORY)
        set(where WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    endif()
    add_test(NAME ${arg_NAME} COMMAND ${PELMORA_TEST_LAUNCHER} ${arg_NAME} ${program}
                                      ${arg_COMMAND} ${where})
    set_property(GLOBAL APPEND PROPERTY PELMORA_LAUNCHED_TESTS ${arg_NAME})
endfunction()
