# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack before it packs: strips the programs and the phone module as Debian's dh_strip does, which also drops
# the compilers' .comment and .note sections that CPack's plain strip leaves.
find_program(PELMORA_STRIP NAMES strip REQUIRED)
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.so")
foreach(program IN LISTS programs)
    execute_process(COMMAND ${PELMORA_STRIP} --remove-section=.comment --remove-section=.note
                            --strip-unneeded ${program}
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "strip failed on ${program}")
    endif()
endforeach()
