# SPDX-License-Identifier: GPL-3.0-or-later
# pelmora_windows_resources(target NAME name DESCRIPTION text [WINDOW]): the resources of a
# Windows program, from dist/win/pelmora.rc.in: the icon and a version resource (US English,
# Unicode) whose InternalName is name and OriginalFilename the program's file name; WINDOW
# adds the skin as bitmap 103 and the manifest (dist/win/pelmora.manifest.in).
function(pelmora_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOW" "NAME;DESCRIPTION" "")
    get_target_property(output ${target} OUTPUT_NAME)
    if(NOT output)
        set(output ${target})
    endif()
    set(PELMORA_RC_NAME ${arg_NAME})
    set(PELMORA_RC_DESCRIPTION ${arg_DESCRIPTION})
    set(PELMORA_RC_FILE ${output}${CMAKE_EXECUTABLE_SUFFIX})
    set(PELMORA_RC_WINDOW 0)
    if(arg_WINDOW)
        set(PELMORA_RC_WINDOW 1)
    endif()
    set(PELMORA_ICON_FILE ${PROJECT_SOURCE_DIR}/resources/icons/pelmora.ico)
    set(PELMORA_SKIN_FILE ${PROJECT_SOURCE_DIR}/resources/skin.bmp)
    set(PELMORA_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    # The version as the program has always shown it: the minor number in two digits (1.02).
    string(LENGTH "${PROJECT_VERSION_MINOR}" minor_digits)
    set(PELMORA_VERSION_SHOWN "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
    if(minor_digits EQUAL 1)
        set(PELMORA_VERSION_SHOWN "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
    endif()
    set(PELMORA_VERSION_NUMBERS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    string(REPLACE "," "." PELMORA_VERSION_DOTTED "${PELMORA_VERSION_NUMBERS}")

    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/dist/win/pelmora.rc.in ${rc} @ONLY)
    set(files ${PELMORA_ICON_FILE})
    if(arg_WINDOW)
        configure_file(${PROJECT_SOURCE_DIR}/dist/win/pelmora.manifest.in
                       ${PELMORA_MANIFEST_FILE} @ONLY)
        list(APPEND files ${PELMORA_SKIN_FILE} ${PELMORA_MANIFEST_FILE})
    endif()
    # windres reads these files by name: a changed skin or icon rebuilds the resources.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${files}")
    target_sources(${target} PRIVATE ${rc})
endfunction()
