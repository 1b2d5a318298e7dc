#!/bin/sh
# Builds the Debian package with cpack into a temporary directory and checks
# it with dpkg-deb: its name, version, section, homepage and maintainer; its
# dependencies, derived by dpkg-shlibdeps from the libraries the programs link
# (versioned, and naming Qt's widgets library); the files inside, with their
# modes; that the packaged runner runs; and, when built, that the Python
# package lies in Debian's dist-packages and imports there.
# Usage: debpackage.sh BUILD_DIR APP_ID VERSION HOMEPAGE GUIDE_FROM_BINDIR [PYTHON]
set -eu
build=$1
id=$2
version=$3
homepage=$4
guide_from_bindir=$5
python=${6:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "Debian package: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack failed"; }
set -- "$out"/soliton_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    fail "cpack did not write one soliton_*.deb in $out"
fi
deb=$1

field() {
    dpkg-deb --field "$deb" "$1"
}
expect_field() {
    [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', not '$2'"
}
expect_field Package soliton
expect_field Version "$version"
expect_field Section science
expect_field Homepage "$homepage"
field Maintainer | grep -q '<.*@.*>' || fail "Maintainer '$(field Maintainer)' has no address"
field Description | grep -q 'kink' || fail "the description does not say what the program shows"

# dpkg-shlibdeps writes each library's package with its lowest version.
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libavcodec59 libavformat59 libzip4; do
    case ", $depends" in
    *", $library (>= "*) ;;
    *) fail "Depends '$depends' has no versioned $library" ;;
    esac
done

# Each file as "mode owner path": the programs executable by all, everything
# owned by root.
dpkg-deb --contents "$deb" | awk '{ print $1, $2, $NF }' >"$out/contents.txt"
for program in soliton soliton-run; do
    grep -qx -- "-rwxr-xr-x root/root \./usr/bin/$program" "$out/contents.txt" ||
        fail "/usr/bin/$program is not in the package as an executable of root"
done
for file in "/usr/share/applications/$id.desktop" \
    "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "/usr/share/metainfo/$id.metainfo.xml" \
    /usr/share/man/man1/soliton-run.1.gz \
    /usr/share/doc/soliton/copyright; do
    grep -qx -- "-rw-r--r-- root/root \.$file" "$out/contents.txt" || fail "$file is not in the package"
done

# The programs are stripped for the package; the runner still runs.
dpkg-deb --extract "$deb" "$out/root"
"$out/root/usr/bin/soliton-run" --help >/dev/null || fail "the packaged soliton-run does not run"

# The guide, where the packaged program looks for it, with every picture.
guide=$(cd "$out/root/usr/bin/$guide_from_bindir" 2>/dev/null && pwd) || fail "the package has no guide"
[ "${guide#"$out/root"}" = /usr/share/soliton/guide ] || fail "the guide is at ${guide#"$out/root"}"
grep -qx -- "-rw-r--r-- root/root \./usr/share/soliton/guide/index.html" "$out/contents.txt" ||
    fail "/usr/share/soliton/guide/index.html is not in the package"
for picture in $(grep -o '<img src="[^"]*"' "$guide/index.html" | sed 's/<img src="//; s/"$//'); do
    grep -qx -- "-rw-r--r-- root/root \./usr/share/soliton/guide/$picture" "$out/contents.txt" ||
        fail "the guide's picture $picture is not in the package"
done
if [ -n "$python" ]; then
    case ", $depends," in
    *", python3-numpy,"*) ;;
    *) fail "Depends '$depends' has no python3-numpy" ;;
    esac
    grep -q -- "-rw-r--r-- root/root \./usr/lib/python3/dist-packages/soliton/_soliton\.cpython-.*\.so$" \
        "$out/contents.txt" || fail "the Python module is not in /usr/lib/python3/dist-packages/soliton"
    PYTHONPATH=$out/root/usr/lib/python3/dist-packages "$python" -c 'import soliton; help(soliton.Chain)' \
        >/dev/null || fail "the packaged Python package does not import"
fi
