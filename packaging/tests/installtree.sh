#!/bin/sh
# Installs the build tree into a temporary DESTDIR with the prefix /usr, as
# the Debian package lays it out, and checks what lands there: both programs,
# runnable; the desktop entry, icon and metainfo under one application id and
# pointing at each other, as AppStream checks the tree; the manual page,
# rendering cleanly and listing exactly the options soliton-run --help lists;
# the licence; the guide where the installed program looks for it, whole;
# the Python package, importable by Debian's Python from dist-packages below
# /usr and from lib/python3.X/site-packages below any other prefix, its help
# shown.
# Usage: installtree.sh BUILD_DIR APP_ID GUIDE_FROM_BINDIR [PYTHON]
set -eu
build=$1
id=$2
guide_from_bindir=$3
python=${4:-}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
    echo "installed tree: $*" >&2
    exit 1
}

DESTDIR=$root/dest cmake --install "$build" --prefix /usr >"$root/install.log" 2>&1 ||
    { cat "$root/install.log" >&2; fail "cmake --install failed"; }
usr=$root/dest/usr

for program in soliton soliton-run; do
    if [ ! -f "$usr/bin/$program" ] || [ ! -x "$usr/bin/$program" ]; then
        fail "bin/$program missing or not executable"
    fi
    if ldd "$usr/bin/$program" | grep 'not found'; then
        fail "bin/$program needs a library that is not found"
    fi
done

desktop=$usr/share/applications/$id.desktop
icon=$usr/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$usr/share/metainfo/$id.metainfo.xml
manual=$usr/share/man/man1/soliton-run.1.gz
copyright=$usr/share/doc/soliton/copyright
for file in "$desktop" "$icon" "$metainfo" "$manual" "$copyright"; do
    [ -s "$file" ] || fail "${file#"$usr"/} missing or empty"
done

# The launcher starts the installed window program and shows the installed
# icon; AppStream finds the desktop entry the metainfo names.
grep -qx 'Exec=soliton' "$desktop" || fail "the desktop entry does not run soliton"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not show the icon $id"
appstreamcli validate-tree --no-net --strict "$root/dest" >&2 ||
    fail "AppStream finds faults in the installed tree"
grep -q '^MIT License' "$copyright" || fail "the copyright file is not the MIT licence"

# The program looks for the guide at GUIDE_FROM_BINDIR from its own directory;
# every picture the page shows is there beside it.
guide=$usr/bin/$guide_from_bindir
[ -s "$guide/index.html" ] || fail "the guide is not at bin/$guide_from_bindir/index.html"
pictures=$(grep -o '<img src="[^"]*"' "$guide/index.html" | sed 's/<img src="//; s/"$//')
[ -n "$pictures" ] || fail "the guide shows no pictures"
for picture in $pictures; do
    [ -s "$guide/$picture" ] || fail "the guide's picture $picture is not installed"
done

"$usr/bin/soliton-run" --help >"$root/help.txt" || fail "soliton-run --help failed"
grep -q '^Usage: soliton-run' "$root/help.txt" || fail "soliton-run --help prints no usage"

# groff -ww warns of every fault in the page's markup.
zcat "$manual" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>"$root/groff.txt"
[ ! -s "$root/groff.txt" ] || { cat "$root/groff.txt" >&2; fail "the manual page has markup faults"; }

# The options each text lists, each once: --help's lines that begin with an
# option after two blanks (deeper lines continue a description), the page's
# .TP entries (where a minus is written \-).
grep -Eo '^  --[a-z][a-z-]*' "$root/help.txt" | tr -d ' ' | sort -u >"$root/help-options.txt"
zcat "$manual" | awk 'previous == ".TP" && /^\.BI? \\-\\-/ { print $2 } { previous = $0 }' |
    sed 's/\\-/-/g' | sort -u >"$root/manual-options.txt"
[ -s "$root/help-options.txt" ] || fail "soliton-run --help lists no options"
diff "$root/help-options.txt" "$root/manual-options.txt" >&2 ||
    fail "soliton-run --help (<) and its manual page (>) list different options"

if [ -n "$python" ]; then
    PYTHONPATH=$usr/lib/python3/dist-packages "$python" -c 'import soliton; help(soliton.Chain)' >"$root/pyhelp.txt" ||
        fail "the installed Python package does not import"
    grep -q 'class Chain' "$root/pyhelp.txt" || fail "help(soliton.Chain) shows no Chain"
    DESTDIR=$root/local cmake --install "$build" --prefix /opt/soliton >"$root/install.log" 2>&1 ||
        { cat "$root/install.log" >&2; fail "cmake --install --prefix /opt/soliton failed"; }
    version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
    PYTHONPATH=$root/local/opt/soliton/lib/python$version/site-packages "$python" -c 'import soliton; soliton.Chain(precision="double").step()' ||
        fail "the Python package installed below another prefix does not import from site-packages"
fi
