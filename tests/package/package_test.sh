#!/bin/sh
# Builds the Debian package from a built tree (what `make package` does, into a scratch folder)
# and looks inside it: the control data, the file list, the metadata, the maintainer scripts,
# and the packaged programs run from an unpacked copy, where the component registered for every
# user is found by a user who registered nothing.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -eu

source_dir=$1
build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/zephra-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "package_test: $*" >&2
    exit 1
}

# ---- build
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack failed"
fi
arch=$(dpkg --print-architecture)
deb="$work/out/brimble-zephra_2.1.0_$arch.deb"
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$work/out")"

# ---- control data
dpkg-deb --info "$deb" >"$work/info"
field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = brimble-zephra ] || fail "Package: $(field Package)"
[ "$(field Version)" = 2.1.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
# dpkg-shlibdeps found the system's libraries; the product's own library is inside.
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
    echo "$depends" | grep -q "\\b$library\\b" || fail "Depends lacks $library: $depends"
done
echo "$depends" | grep -qi zephra && fail "Depends names a library of the package: $depends"
for script in postinst prerm postrm; do
    grep -q " $script\$" "$work/info" || grep -q " $script " "$work/info" ||
        fail "no $script in the control archive"
done

dpkg-deb --control "$deb" "$work/control"
for script in postinst prerm postrm; do
    [ -x "$work/control/$script" ] || fail "$script is not executable"
    sh -n "$work/control/$script" || fail "$script is not valid sh"
done
grep -q 'zephra register --system' "$work/control/postinst" || fail "postinst does not register"
grep -q 'zephra unregister --system' "$work/control/prerm" || fail "prerm does not unregister"
grep -q '/var/lib/brimble-zephra/registry' "$work/control/postrm" ||
    fail "postrm does not name the system registry"

# ---- file list
dpkg-deb --contents "$deb" >"$work/contents"
# Columns: mode owner/group size date time path [-> target]
awk '{ print $6 }' "$work/contents" | sed 's|^\./|/|; s|/$||' | sort >"$work/paths"
awk '$2 != "root/root" { print }' "$work/contents" >"$work/owners"
[ ! -s "$work/owners" ] || fail "files not owned by root: $(cat "$work/owners")"
grep -v "^/usr" "$work/paths" | grep -v "^$" >"$work/outside" || true
grep "^/usr/local" "$work/paths" >>"$work/outside" || true
[ ! -s "$work/outside" ] || fail "files outside /usr: $(cat "$work/outside")"
lib=/usr/lib/brimble-zephra
for path in $lib/BrimbleZephra $lib/zephra $lib/PlaquetZephra.so $lib/libzephraplatform.so \
    $lib/zephracore.js $lib/zephracore.min.js $lib/zephracore.min.js.map \
    $lib/Ocean_PlaquetServer.Zephra.wgt $lib/help/index.html \
    $lib/help/search-index.js \
    /usr/share/applications/brimble-zephra.desktop \
    /usr/share/icons/hicolor/scalable/apps/brimble-zephra.svg \
    /usr/share/mime/packages/brimble-zephra.xml \
    /usr/share/metainfo/com.tandrel.BrimbleZephra.metainfo.xml; do
    grep -qxF "$path" "$work/paths" || fail "missing $path"
done
for program in BrimbleZephra zephra; do
    grep -qF "./usr/bin/$program -> ../lib/brimble-zephra/$program" "$work/contents" ||
        fail "/usr/bin/$program is not a link to $lib/$program"
done
# Nothing of the build: no staging or build folder named in a shipped file, no test program.
grep -q 'test_\|_fixture\|makedata' "$work/paths" && fail "test programs in the package"

# ---- what is inside
root="$work/root"
dpkg-deb --extract "$deb" "$root"
if grep -rlI -e "$build_dir/" -e _CPack_Packages "$root" >"$work/leaks"; then
    fail "files naming the build: $(cat "$work/leaks")"
fi
# The shipped widgets name the support-file folder the package installs, not one of a build machine.
for wgt in $(find "$root" -name '*.wgt'); do
    grep -a '^zephracore.class=' "$wgt" | grep -qv '^zephracore.class=/usr/lib/brimble-zephra/=' &&
        fail "$wgt names another folder: $(grep -a '^zephracore.class=' "$wgt")"
done
# The minified script's map names the script beside it, not a file of the build machine.
grep -q '"sources":\["zephracore.js"\]' "$root$lib/zephracore.min.js.map" ||
    fail "zephracore.min.js.map does not lead to zephracore.js beside it"
grep -q '^Exec="/usr/bin/BrimbleZephra" %f$' "$root/usr/share/applications/brimble-zephra.desktop" ||
    fail "desktop entry: $(grep Exec "$root/usr/share/applications/brimble-zephra.desktop")"
desktop-file-validate "$root/usr/share/applications/brimble-zephra.desktop" ||
    fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.tandrel.BrimbleZephra.metainfo.xml" ||
    fail "appstreamcli refused the metadata"
for binary in BrimbleZephra zephra PlaquetZephra.so libzephraplatform.so; do
    readelf -S "$root$lib/$binary" | grep -q "\.symtab" && fail "$binary is not stripped"
done

# The unpacked programs, as the maintainer scripts run them and as a user then meets them: the
# component registered for every user, found by one who registered nothing.
export ZEPHRA_REGISTRY_DIR="$work/user-registry"
export ZEPHRA_SYSTEM_REGISTRY_DIR="$work/system-registry"
zephra="$root$lib/zephra"
"$zephra" templates >/dev/null 2>&1 && fail "the component is found before it is registered"
"$zephra" register --system || fail "register --system failed"
[ ! -e "$ZEPHRA_REGISTRY_DIR" ] || fail "register --system wrote the user's registry"
[ "$(stat -c %a "$ZEPHRA_SYSTEM_REGISTRY_DIR/HKEY_CLASSES_ROOT.reg")" = 644 ] ||
    fail "the system hive is not readable by every user"
"$zephra" templates >"$work/templates" || fail "templates through the system registration"
grep -qF "$root$lib/Ocean_PlaquetServer.Zephra.wgt" "$work/templates" ||
    fail "templates lists: $(cat "$work/templates")"
"$zephra" unregister 2>"$work/warning" || fail "unregister of the user's own failed"
grep -q 'still registered for every user' "$work/warning" ||
    fail "unregister did not say the system registration stays: $(cat "$work/warning")"
"$zephra" unregister --system || fail "unregister --system failed"
"$zephra" templates >/dev/null 2>&1 && fail "the component is found after unregister --system"

echo "package_test: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) is sound"
