#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
# SPDX-License-Identifier: MIT
# Maps the fonts the program asks for by their Japanese Windows names onto the
# IPA fonts of the host, in the Wine prefix $WINEPREFIX: "ＭＳ ゴシック" (fixed
# width, the log's face) to IPAゴシック and "ＭＳ Ｐゴシック" (proportional) to
# IPAPゴシック (Debian package fonts-ipafont-gothic). Without it Wine falls
# back to some proportional family. Wine's FontSubstitutes key does not reach
# Qt; its Replacements key does. Through cmake/wine-run.sh, as every Wine start.
set -euo pipefail
wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../cmake" && pwd)/wine-run.sh
key='HKCU\Software\Wine\Fonts\Replacements'
bash "$wine_run" reg add "$key" /v "ＭＳ ゴシック" /t REG_SZ /d "IPAゴシック" /f >/dev/null
bash "$wine_run" reg add "$key" /v "ＭＳ Ｐゴシック" /t REG_SZ /d "IPAPゴシック" /f >/dev/null
