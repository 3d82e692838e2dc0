# SPDX-License-Identifier: GPL-3.0-or-later
# Where `make install` puts things (GNU layout under CMAKE_INSTALL_PREFIX), and the helpers
# that configure a file with the project version and compress it as Debian ships docs.
include(GNUInstallDirs)

# The programs link only the project's static libraries and the system's shared ones, so the
# installed programs need no library search path (qt_standard_project_setup would add one).
set(CMAKE_SKIP_INSTALL_RPATH ON)

# The date the version was released: the man pages, the metainfo and the package changelog.
set(PELMORA_RELEASE_DATE "2026-12-22")

find_program(PELMORA_GZIP gzip)

# Installs a generated file into destination, compressed beside it with gzip -9n (no name or
# time stamp, so the package's bytes do not depend on when it was built) where gzip exists.
function(pelmora_install_compressed file destination)
    if(PELMORA_GZIP)
        execute_process(COMMAND ${PELMORA_GZIP} -9nc ${file} OUTPUT_FILE ${file}.gz
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "gzip could not compress ${file}")
        endif()
        install(FILES ${file}.gz DESTINATION ${destination})
    else()
        install(FILES ${file} DESTINATION ${destination})
    endif()
endfunction()

# pelmora_install_man_page(pelmora-cli.1.in): the page with its footer's version, into man1;
# pelmora_install_man_page(pelmora-cli.ru.1.in ru): a translation, as pelmora-cli.1 into
# the language's man1 (share/man/ru/man1), where man finds it for that language.
function(pelmora_install_man_page template)
    get_filename_component(name ${template} NAME_WLE)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
    set(destination ${CMAKE_INSTALL_MANDIR}/man1)
    if(ARGC GREATER 1)
        string(REPLACE ".${ARGV1}." "." name ${name})
        set(folder ${CMAKE_CURRENT_BINARY_DIR}/${ARGV1})
        set(destination ${CMAKE_INSTALL_MANDIR}/${ARGV1}/man1)
    endif()
    configure_file(${template} ${folder}/${name} @ONLY)
    if(UNIX)
        pelmora_install_compressed(${folder}/${name} ${destination})
    endif()
endfunction()
