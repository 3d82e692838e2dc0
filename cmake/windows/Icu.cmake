# SPDX-License-Identifier: GPL-3.0-or-later
# ICU for Windows, cross-built with MinGW-w64 from Debian's icu source package into
# build-windows/deps, static, once: a later configure finds its mark in deps/built and builds
# nothing. ICU's cross-build runs ICU's own tools on its data, so they are first built for this
# machine (the "native" folder, removed afterwards).
#
# The data is cut down to what the transliteration and the character names read: Debian's
# tarball carries ICU's data as the one prebuilt package (source/data/in), not the text sources
# that ICU's data filter works on, so the items are taken out of that package with ICU's icupkg.
# translit/root.res holds every transliteration rule (Russian-Latin/BGN, Latin-ASCII), unames.icu
# the character names; the properties and normalization they use are compiled into the library.
#
# Gives the target pelmora::icu (libsicuin, libsicuuc, libsicudt and ICU's headers).
set(PELMORA_ICU_DATA_ITEMS translit/root.res unames.icu)

file(GLOB icu_dsc ${PELMORA_WINDOWS_SOURCES}/icu_*.dsc)
if(NOT icu_dsc)
    message(FATAL_ERROR "No source package icu in ${PELMORA_WINDOWS_SOURCES}: "
                        "run tools/install-deps.sh windows")
endif()
list(SORT icu_dsc COMPARE NATURAL)
list(GET icu_dsc -1 icu_dsc)
get_filename_component(icu_version ${icu_dsc} NAME_WLE)

# The mark names the source and the recipe: this file, the compilers and the data items.
file(READ ${CMAKE_CURRENT_LIST_FILE} icu_recipe)
string(SHA1 icu_recipe "${icu_recipe}${CMAKE_C_COMPILER}${CMAKE_CXX_COMPILER}")
string(SUBSTRING ${icu_recipe} 0 12 icu_recipe)
set(icu_mark ${PELMORA_WINDOWS_DEPS}/built/${icu_version}-${icu_recipe})

function(pelmora_build_icu)
    find_program(PELMORA_MAKE NAMES make gmake REQUIRED)
    if(NOT PELMORA_DPKG_SOURCE)
        message(FATAL_ERROR "dpkg-source unpacks ${icu_dsc}: run tools/install-deps.sh windows")
    endif()
    pelmora_windows_jobs(jobs)
    message(STATUS "Building ${icu_version} for Windows")
    set(work ${CMAKE_BINARY_DIR}/deps-build/icu)
    set(source ${work}/source/source)
    set(native ${work}/native)
    set(cross ${work}/cross)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${native} ${cross})
    pelmora_windows_step(icu ${work}/unpack.log
                         ${PELMORA_DPKG_SOURCE} --no-check -x ${icu_dsc} ${work}/source)
    set(parts --disable-tests --disable-samples --disable-extras --disable-layoutex
              --disable-icuio)

    # For this machine only the libraries and the tools that package the data, not the data.
    pelmora_windows_step(icu ${work}/native-configure.log
        ${CMAKE_COMMAND} -E chdir ${native} env CC=gcc CXX=g++ CFLAGS=-O2 CXXFLAGS=-O2
        ${source}/configure ${parts})
    file(MAKE_DIRECTORY ${native}/lib ${native}/bin)
    pelmora_windows_step(icu ${work}/native-cross.log
                         ${PELMORA_MAKE} -C ${native} config/icucross.mk config/icucross.inc)
    foreach(part stubdata common i18n tools/toolutil tools/icupkg tools/pkgdata tools/genccode)
        string(REPLACE / - log ${part})
        pelmora_windows_step(icu ${work}/native-${log}.log
                             ${PELMORA_MAKE} -C ${native}/${part} -j${jobs})
    endforeach()

    # The data package of only the items named, in place of the whole one.
    set(icupkg ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${native}/lib:${native}/stubdata
               ${native}/bin/icupkg)
    string(REPLACE ";" "\n" items "${PELMORA_ICU_DATA_ITEMS}")
    file(WRITE ${work}/items.txt "${items}\n")
    foreach(item IN LISTS PELMORA_ICU_DATA_ITEMS)
        get_filename_component(folder ${work}/items/${item} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
    endforeach()
    file(GLOB package ${source}/data/in/icudt*.dat)
    pelmora_windows_step(icu ${work}/data-extract.log
        ${icupkg} -x ${work}/items.txt -d ${work}/items ${package})
    file(REMOVE ${package})
    pelmora_windows_step(icu ${work}/data-package.log
        ${icupkg} -s ${work}/items -a ${work}/items.txt new ${package})

    pelmora_windows_step(icu ${work}/configure.log
        ${CMAKE_COMMAND} -E chdir ${cross} env CC=${CMAKE_C_COMPILER} CXX=${CMAKE_CXX_COMPILER}
        AR=${CMAKE_AR} RANLIB=${CMAKE_RANLIB} CFLAGS=-O2 CXXFLAGS=-O2
        ${source}/configure --host=${PELMORA_MINGW_TRIPLET} --with-cross-build=${native}
        --enable-static --disable-shared --disable-tools --with-data-packaging=static
        --prefix=${PELMORA_WINDOWS_DEPS} --bindir=${PELMORA_WINDOWS_DEPS}/unused/bin
        --sbindir=${PELMORA_WINDOWS_DEPS}/unused/bin --datarootdir=${PELMORA_WINDOWS_DEPS}/unused
        ${parts})
    pelmora_windows_step(icu ${work}/build.log ${PELMORA_MAKE} -C ${cross} -j${jobs})
    # ICU's install puts the data library among the programs, as for a DLL, and a stand-in
    # in lib/: the real one takes the stand-in's place.
    file(MAKE_DIRECTORY ${PELMORA_WINDOWS_DEPS}/unused/bin)
    pelmora_windows_step(icu ${work}/install.log ${PELMORA_MAKE} -C ${cross} install)
    file(COPY_FILE ${cross}/lib/sicudt.a ${PELMORA_WINDOWS_DEPS}/lib/libsicudt.a)
    file(MAKE_DIRECTORY ${PELMORA_WINDOWS_DEPS}/built)
    file(TOUCH ${icu_mark})
    file(REMOVE_RECURSE ${work})
endfunction()

if(NOT EXISTS ${icu_mark})
    pelmora_build_icu()
endif()

# Linked in whole, so the calls are ICU's own (U_STATIC_IMPLEMENTATION: no DLL imports).
foreach(part uc dt)
    add_library(pelmora_icu_${part} STATIC IMPORTED GLOBAL)
    set_target_properties(pelmora_icu_${part} PROPERTIES
        IMPORTED_LOCATION ${PELMORA_WINDOWS_DEPS}/lib/libsicu${part}.a)
endforeach()
add_library(pelmora_icu STATIC IMPORTED GLOBAL)
add_library(pelmora::icu ALIAS pelmora_icu)
set_target_properties(pelmora_icu PROPERTIES
    IMPORTED_LOCATION ${PELMORA_WINDOWS_DEPS}/lib/libsicuin.a
    INTERFACE_INCLUDE_DIRECTORIES ${PELMORA_WINDOWS_DEPS}/include
    INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION
    INTERFACE_LINK_LIBRARIES "pelmora_icu_uc;pelmora_icu_dt")
