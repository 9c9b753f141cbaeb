# Copyright (c) 2026 The KINWEFT developers
# SPDX-License-Identifier: MIT
#
# Sourced by the tests/windows/*_wine.sh scripts with their arguments
# WINDOWS_BUILD SOURCE_DIR LINUX_BUILD: sets win, src and linux to those
# folders, made absolute, and checks that WINEPREFIX names the Wine prefix.
win=$(cd "${1:?usage: $0 WINDOWS_BUILD SOURCE_DIR LINUX_BUILD}" && pwd)
src=$(cd "${2:?}" && pwd)
linux=$(cd "${3:?}" && pwd)
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
