# SPDX-License-Identifier: GPL-3.0-or-later
# How the programs are linked for their start. A conversion by pelmora-cli is a whole process
# for one small file, so its start is most of its time, and most of that start is the kernel
# mapping shared libraries and the loader relocating them: the C++ runtime above all, then
# the picture decoders. pelmora-cli therefore carries both inside it (from the static
# archives GCC and Debian's -dev packages ship) and starts from libc and libm alone; bench/
# README.md has the figures. The window keeps the shared ones, which Qt loads in any case.
option(PELMORA_STATIC_CLI
       "Link the C++ runtime and the picture decoders into pelmora-cli, for a faster start" ON)

# pelmora_link_for_start(target): the static C++ runtime and decoders for that program. The
# sanitizers' builds keep the shared runtime, whose allocator and unwinder they replace.
function(pelmora_link_for_start target)
    if(NOT PELMORA_STATIC_CLI OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
        return()
    endif()
    set_property(TARGET ${target} PROPERTY PELMORA_STATIC_DECODERS ON)
    # Debian's checker is told why the package's program holds copies of those libraries.
    if(UNIX AND NOT APPLE AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/lintian-overrides
                DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pelmora)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
        set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS
                     -static-libstdc++ -static-libgcc)
    endif()
endfunction()
