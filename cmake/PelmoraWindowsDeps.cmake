# SPDX-License-Identifier: GPL-3.0-or-later
# The libraries the Windows build needs that Debian has only for Linux, made ready in the
# build folder (build-windows/deps) before the folders that find them are read.
set(PELMORA_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps)
list(PREPEND CMAKE_FIND_ROOT_PATH ${PELMORA_WINDOWS_DEPS})

# CLI11 and nlohmann/json are headers only, so Debian's copies serve any system; they are
# copied apart from /usr/include, whose other headers are Linux's, with their package files.
foreach(headers CLI nlohmann)
    file(COPY /usr/include/${headers} DESTINATION ${PELMORA_WINDOWS_DEPS}/include)
endforeach()
foreach(package CLI11 nlohmann_json)
    file(COPY /usr/share/cmake/${package} DESTINATION ${PELMORA_WINDOWS_DEPS}/share/cmake)
endforeach()

# The picture libraries, cross-built from Debian's source packages (with Debian's patches,
# its security fixes among them), which tools/install-deps.sh windows downloads.
set(PELMORA_WINDOWS_SOURCES ${CMAKE_BINARY_DIR}/sources CACHE PATH
    "Debian's source packages of the libraries the Windows build makes itself")
find_program(PELMORA_DPKG_SOURCE dpkg-source)

# The jobs a library's own build runs: as many as make was given (it passes them on), else at
# most 3.
function(pelmora_windows_jobs out)
    set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    if(NOT jobs)
        cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
        if(jobs GREATER 3)
            set(jobs 3)
        endif()
    endif()
    set(${out} ${jobs} PARENT_SCOPE)
endfunction()

# Runs a step of a library's build, its output into the log; a failure shows the log's end.
function(pelmora_windows_step package log)
    execute_process(COMMAND ${ARGN} OUTPUT_FILE ${log} ERROR_FILE ${log}.err
                    RESULT_VARIABLE failed)
    if(failed)
        file(READ ${log}.err errors)
        file(STRINGS ${log} lines)
        list(LENGTH lines count)
        math(EXPR from "${count} > 30 ? ${count} - 30 : 0")
        list(SUBLIST lines ${from} -1 tail)
        list(JOIN tail "\n" tail)
        message(FATAL_ERROR "Building ${package} for Windows failed at: ${ARGN}\n${tail}\n"
                            "${errors}")
    endif()
endfunction()

# pelmora_windows_library(package [OWN_RECIPE] [OPTIONS cmake options...]): the source
# package built once and installed into deps/; a later configure finds its mark and does
# nothing. The recipe is the library's own CMake build, or with OWN_RECIPE the one in
# cmake/windows-library (zlib, giflib).
function(pelmora_windows_library package)
    file(GLOB dsc ${PELMORA_WINDOWS_SOURCES}/${package}_*.dsc)
    if(NOT dsc)
        message(FATAL_ERROR "No source package ${package} in ${PELMORA_WINDOWS_SOURCES}: "
                            "run tools/install-deps.sh windows")
    endif()
    list(SORT dsc COMPARE NATURAL)
    list(GET dsc -1 dsc)
    get_filename_component(version ${dsc} NAME_WLE)
    cmake_parse_arguments(PARSE_ARGV 1 arg "OWN_RECIPE" "" "OPTIONS")
    # The mark names the source and how it was built: a changed option or recipe builds anew.
    file(READ ${CMAKE_TOOLCHAIN_FILE} how)
    if(arg_OWN_RECIPE)
        file(READ ${PROJECT_SOURCE_DIR}/cmake/windows-library/CMakeLists.txt recipe)
        string(APPEND how "${recipe}")
    endif()
    string(SHA1 how "${how}${arg_OPTIONS}")
    string(SUBSTRING ${how} 0 12 how)
    set(mark ${PELMORA_WINDOWS_DEPS}/built/${version}-${how})
    if(EXISTS ${mark})
        return()
    endif()
    if(NOT PELMORA_DPKG_SOURCE)
        message(FATAL_ERROR "dpkg-source unpacks ${dsc}: run tools/install-deps.sh windows")
    endif()
    message(STATUS "Building ${version} for Windows")
    set(work ${CMAKE_BINARY_DIR}/deps-build/${package})
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    pelmora_windows_step(${package} ${work}/unpack.log
                         ${PELMORA_DPKG_SOURCE} --no-check -x ${dsc} ${work}/source)
    if(arg_OWN_RECIPE)
        set(recipe -S ${PROJECT_SOURCE_DIR}/cmake/windows-library -DLIBRARY=${package}
                   -DSOURCE=${work}/source)
    else()
        set(recipe -S ${work}/source)
    endif()
    pelmora_windows_step(${package} ${work}/configure.log
        ${CMAKE_COMMAND} ${recipe} -B ${work}/build -G "Unix Makefiles"
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_C_FLAGS_RELEASE=-O2\ -DNDEBUG
        -DCMAKE_INSTALL_PREFIX=${PELMORA_WINDOWS_DEPS} ${arg_OPTIONS})
    pelmora_windows_step(${package} ${work}/build.log
                         ${CMAKE_COMMAND} --build ${work}/build --target install)
    file(MAKE_DIRECTORY ${PELMORA_WINDOWS_DEPS}/built)
    file(TOUCH ${mark})
    file(REMOVE_RECURSE ${work})
endfunction()

set(deps ${PELMORA_WINDOWS_DEPS})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/windows-library/CMakeLists.txt)
pelmora_windows_library(zlib OWN_RECIPE)
pelmora_windows_library(giflib OWN_RECIPE)
pelmora_windows_library(libpng1.6 OPTIONS
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
    -DZLIB_INCLUDE_DIR=${deps}/include -DZLIB_LIBRARY=${deps}/lib/libz.a)
# Without SIMD, which needs nasm: its decoder gives the same pixels as the C one.
pelmora_windows_library(libjpeg-turbo OPTIONS
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    -DCMAKE_INSTALL_BINDIR=${deps}/unused/bin -DCMAKE_INSTALL_DOCDIR=${deps}/unused/doc
    -DCMAKE_INSTALL_MANDIR=${deps}/unused/man)
# ICU, for the transliteration and the character names, with its own build.
include(${PROJECT_SOURCE_DIR}/cmake/windows/Icu.cmake)
