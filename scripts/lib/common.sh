# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts share, sourced by them:
#   $cache          where what is made once per machine is kept (the Windows Qt,
#                   the Debian roots): KOVRANE_CACHE, by default ~/.cache/kovrane
#   apt_archives    the archives this machine's apt sources name, "URI SUITE" a
#                   line, deb822 files (debian.sources) first, then one-line
#                   entries (options in brackets and all)

cache=${KOVRANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kovrane}

apt_archives() {
    awk '
        function flush(n, s, i) {
            if (types ~ /(^| )deb( |$)/ && uri != "") {
                n = split(suites, s, " ")
                for (i = 1; i <= n; i++) print uri, s[i]
            }
            types = uri = suites = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { $1 = ""; types = $0 }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { $1 = ""; suites = $0 }
        END { flush() }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        print $i, $(i + 1) }' /etc/apt/sources.list 2>/dev/null || true
}
