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
