# SPDX-License-Identifier: GPL-3.0-or-later
# The layers build one way: core <- winapi (shell/) <- windows <- the program, and core <- cli.
# Each library publishes only its own headers, from an include folder of its own in the build
# tree, so a lower layer that names a higher one's header does not compile.
#
# pelmora_public_headers(target prefix header...) makes "prefix/header" includable by target
# and everything that links it. The folder holds links to the sources (copies where the file
# system has no links), so an edit is seen at once.
function(pelmora_public_headers target prefix)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${root})
    foreach(header IN LISTS ARGN)
        get_filename_component(source ${header} ABSOLUTE)
        set(link ${root}/${prefix}/${header})
        get_filename_component(folder ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${source} ${link} RESULT failed SYMBOLIC)
        if(failed)
            configure_file(${source} ${link} COPYONLY)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
