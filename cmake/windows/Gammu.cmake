# SPDX-License-Identifier: GPL-3.0-or-later
# libGammu for Windows, cross-built with MinGW-w64 from Debian's gammu source package when the
# Windows build is configured, and kept in the build folder: a later configure finds it there
# and builds nothing. Static, with only what the phone commands need: the dummy driver and the
# serial AT, OBEX and Nokia drivers (serial ports as COM3:). Left out: Bluetooth, IrDA, USB,
# iconv, gettext, curl, glib and every SMSD database. Only the upstream tarball is taken, with
# no patch: Debian's mirror may lack the package's Debian part, and the build needs none.
#
# Gives the target pelmora::gammu (libGammu.a, its headers and the system DLLs it needs).
# PELMORA_WINDOWS_DEPS is where the build's Windows libraries go; PELMORA_WINDOWS_SOURCES
# where the source packages are kept (the tarball is fetched there with apt-get source when
# it is missing, which needs a deb-src entry: tools/install-deps.sh windows adds it).
set(PELMORA_GAMMU_VERSION 1.42.0)
set(PELMORA_GAMMU_DEBIAN_VERSION ${PELMORA_GAMMU_VERSION}-8)
set(PELMORA_GAMMU_SHA256 d8f152314d7e4d3d643610d742845e0a016ce97c234ad4b1151574e1b09651ee)

if(NOT PELMORA_MINGW_TRIPLET)
    set(PELMORA_MINGW_TRIPLET x86_64-w64-mingw32)
endif()
if(NOT PELMORA_WINDOWS_DEPS)
    set(PELMORA_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps)
endif()
if(NOT PELMORA_WINDOWS_SOURCES)
    set(PELMORA_WINDOWS_SOURCES ${CMAKE_BINARY_DIR}/sources)
endif()

# gammu's own CMake, for a static library without the optional packages. WCHAR_T: its
# configuration header needs wchar_t's size, which a cross-build cannot run a test for.
# CMAKE_COMPILER_IS_MINGW: CMake no longer sets it, and without it gammu compiles the MSVC
# dirent stand-in. The extra include folder: ser_w32.c includes "../libgammu/misc/string.h",
# which is found from gammu's include/ folder only.
set(gammu_options
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DINSTALL_DOC=OFF
    -DWITH_BLUETOOTH=OFF -DWITH_IRDA=OFF -DWITH_USB=OFF
    -DWITH_Iconv=OFF -DWITH_Libintl=OFF -DWITH_CURL=OFF -DWITH_Glib=OFF -DWITH_GObject=OFF
    -DWITH_MySQL=OFF -DWITH_Postgres=OFF -DWITH_ODBC=OFF -DWITH_LibDBI=OFF -DWITH_SystemD=OFF
    -DWITH_BACKUP=ON -DWITH_AT_SUPPORT=ON -DWITH_OBEX_SUPPORT=ON
    -DWCHAR_T=2 -DWINT_T=2 -DCMAKE_COMPILER_IS_MINGW=ON
    # The SMSD folder asks for a message compiler even when SMSD is not built.
    -DCMAKE_MC_COMPILER=${PELMORA_MINGW_TRIPLET}-windmc)

set(gammu_library ${PELMORA_WINDOWS_DEPS}/lib/libGammu.a)
# Beside the other libraries' marks; it holds the recipe, so a changed option builds anew.
set(gammu_stamp ${PELMORA_WINDOWS_DEPS}/built/gammu_${PELMORA_GAMMU_DEBIAN_VERSION})
string(SHA256 gammu_recipe "${PELMORA_GAMMU_SHA256};${gammu_options};${CMAKE_C_COMPILER}")

# One run of cmake for gammu's build, its output kept in work/failed.log if it fails. No
# pkg-config package of the build machine may reach a Windows build.
function(gammu_step work)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${work}/no-pkgconfig
                            PKG_CONFIG_PATH= ${CMAKE_COMMAND} ${ARGN}
                    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
    if(failed)
        file(WRITE ${work}/failed.log "${out}")
        message(FATAL_ERROR "gammu for Windows: cmake ${ARGN} failed (${work}/failed.log):\n"
                            "${out}")
    endif()
endfunction()

function(pelmora_build_gammu)
    set(tarball ${PELMORA_WINDOWS_SOURCES}/gammu_${PELMORA_GAMMU_VERSION}.orig.tar.xz)
    if(NOT EXISTS ${tarball})
        message(STATUS "gammu for Windows: fetching Debian's source package")
        file(MAKE_DIRECTORY ${PELMORA_WINDOWS_SOURCES})
        # apt-get fails when any of the package's files is missing from the mirror; only the
        # upstream tarball is used, and its checksum decides. As root, apt's download user
        # could not write into a root's checkout.
        execute_process(COMMAND apt-get source --download-only -o APT::Sandbox::User=root
                                gammu=${PELMORA_GAMMU_DEBIAN_VERSION}
                        WORKING_DIRECTORY ${PELMORA_WINDOWS_SOURCES}
                        OUTPUT_VARIABLE fetched ERROR_VARIABLE fetched)
        if(NOT EXISTS ${tarball})
            message(FATAL_ERROR "gammu for Windows: apt-get source gave no ${tarball} (is "
                                "there a deb-src entry? tools/install-deps.sh windows adds "
                                "it):\n${fetched}")
        endif()
    endif()
    file(SHA256 ${tarball} sum)
    if(NOT sum STREQUAL PELMORA_GAMMU_SHA256)
        message(FATAL_ERROR "gammu for Windows: ${tarball} is not Debian's "
                            "${PELMORA_GAMMU_VERSION} (SHA-256 ${sum}); remove it to fetch it "
                            "again")
    endif()

    set(work ${CMAKE_BINARY_DIR}/gammu)
    file(REMOVE_RECURSE ${work})
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${work})
    set(source ${work}/gammu-${PELMORA_GAMMU_VERSION})
    pelmora_windows_jobs(jobs)
    message(STATUS "gammu for Windows: building libGammu ${PELMORA_GAMMU_VERSION} in ${work}")
    gammu_step(${work} -S ${source} -B ${work}/build -G "${CMAKE_GENERATOR}" -Wno-dev
               -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
               -DCMAKE_INSTALL_PREFIX=${PELMORA_WINDOWS_DEPS}
               -DCMAKE_C_FLAGS=-I${source}/include ${gammu_options})
    gammu_step(${work} --build ${work}/build --target libGammu -j ${jobs})
    gammu_step(${work} --install ${work}/build --component library)
    gammu_step(${work} --install ${work}/build --component headers)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${PELMORA_WINDOWS_DEPS}/built)
    file(WRITE ${gammu_stamp} "${gammu_recipe}\n")
endfunction()

if(EXISTS ${gammu_stamp})
    file(READ ${gammu_stamp} built)
endif()
if(NOT EXISTS ${gammu_library} OR NOT built STREQUAL "${gammu_recipe}\n")
    pelmora_build_gammu()
endif()

add_library(pelmora_gammu STATIC IMPORTED GLOBAL)
add_library(pelmora::gammu ALIAS pelmora_gammu)
set_target_properties(pelmora_gammu PROPERTIES
    IMPORTED_LOCATION ${gammu_library}
    INTERFACE_INCLUDE_DIRECTORIES ${PELMORA_WINDOWS_DEPS}/include/gammu
    # What libGammu calls in Windows (the application data folder, sockets, the serial ports),
    # and GCC's checks that gammu's fortified string calls (_FORTIFY_SOURCE) need on MinGW.
    INTERFACE_LINK_LIBRARIES "shfolder;shell32;ws2_32;setupapi;advapi32;ssp")
