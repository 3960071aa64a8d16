#!/bin/sh
# make install into a scratch prefix, with a scratch registry and home: the installed component
# is registered and lists its templates from the read-only installation; make uninstall then
# leaves the prefix and the registry's class keys as they were before.
#   install_test.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1
build=$2
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
mkdir -p "$prefix" "$scratch/home"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config"
export ZEPHRA_REGISTRY_DIR="$scratch/registry"
fail() { echo "FAIL: $*" >&2; exit 1; }

make -s -C "$source" install BUILD="$build" PREFIX="$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "make install"; }

home="$prefix/lib/brimble-zephra"
for file in PlaquetZephra.so libzephraplatform.so zephra Sample/sample.htm help/index.html \
            help/search-index.js Classic_PlaquetServer.Zephra.wgt translations/brimble-zephra_de.qm \
            translations/brimble-zephra-component_de.qm; do
    [ -f "$home/$file" ] || fail "not installed: $file"
done
for file in share/applications/brimble-zephra.desktop \
            share/icons/hicolor/scalable/apps/brimble-zephra.svg \
            share/mime/packages/brimble-zephra.xml; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
grep -q "^Exec=\"$prefix/bin/BrimbleZephra\" %f$" "$prefix/share/applications/brimble-zephra.desktop" ||
    fail "desktop entry does not start $prefix/bin/BrimbleZephra"
grep -q "MimeType=application/x-brimble-zephra-widget;" \
    "$prefix/share/applications/brimble-zephra.desktop" || fail "desktop entry without the MIME type"
[ -L "$prefix/bin/zephra" ] || fail "no launcher for zephra"
# The menu script, its minified form and that form's source map, beside the component.
for file in zephracore.js zephracore.min.js zephracore.min.js.map; do
    [ -f "$home/$file" ] || fail "menu script not installed: $file"
done
if [ -x "$build/bin/BrimbleZephra" ]; then
    [ -x "$home/BrimbleZephra" ] && [ -L "$prefix/bin/BrimbleZephra" ] || fail "editor not installed"
fi
grep -qF "@=\"$home/PlaquetZephra.so\"" "$ZEPHRA_REGISTRY_DIR/HKEY_CLASSES_ROOT.reg" ||
    fail "component not registered"

# The installed copy works from its own folder through the launcher, read-only included.
chmod -R a-w "$home"
"$prefix/bin/zephra" templates >"$scratch/templates.txt" || fail "zephra templates"
grep -q "Classic" "$scratch/templates.txt" || fail "templates not listed"
chmod -R u+w "$home"

make -s -C "$source" uninstall PREFIX="$prefix" >"$scratch/uninstall.log" 2>&1 ||
    { cat "$scratch/uninstall.log" >&2; fail "make uninstall"; }
left=$(find "$prefix" -mindepth 1)
[ -z "$left" ] || fail "left behind: $left"
if grep -q "PlaquetServer.Zephra\|$home" "$ZEPHRA_REGISTRY_DIR/HKEY_CLASSES_ROOT.reg" 2>/dev/null; then
    fail "registration left behind"
fi

# Another copy's registration survives an uninstall.
make -s -C "$source" install BUILD="$build" PREFIX="$prefix" >"$scratch/install.log" 2>&1 ||
    fail "second make install"
"$build/bin/zephra" register "$build/bin/PlaquetZephra.so" >/dev/null
make -s -C "$source" uninstall PREFIX="$prefix" >"$scratch/uninstall.log" 2>&1 ||
    fail "second make uninstall"
grep -qF "$build/bin/PlaquetZephra.so" "$ZEPHRA_REGISTRY_DIR/HKEY_CLASSES_ROOT.reg" ||
    fail "the other copy's registration was removed"
[ -z "$(find "$prefix" -mindepth 1)" ] || fail "second uninstall left files"

# Installing twice into one prefix, then uninstalling once, leaves nothing behind.
for round in 1 2; do
    make -s -C "$source" install BUILD="$build" PREFIX="$prefix" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log" >&2; fail "make install, round $round"; }
done
make -s -C "$source" uninstall PREFIX="$prefix" >"$scratch/uninstall.log" 2>&1 ||
    fail "uninstall after two installs"
left=$(find "$prefix" -mindepth 1)
[ -z "$left" ] || fail "two installs, one uninstall left: $left"

# What the author keeps in the installed folder (a widget, a template saved there by an older
# version) is no file of the installation: it stays, and so does the folder holding it.
make -s -C "$source" install BUILD="$build" PREFIX="$prefix" >"$scratch/install.log" 2>&1 ||
    fail "make install with the author's files"
[ -f "$home/.install-manifest" ] || fail "no manifest kept with the installation"
echo mine >"$home/My_PlaquetServer.Zephra.wgt"
mkdir -p "$home/My Widget"
echo mine >"$home/My Widget/shop.wgt"
make -s -C "$source" uninstall PREFIX="$prefix" >"$scratch/uninstall.log" 2>&1 ||
    fail "make uninstall with the author's files"
[ "$(cat "$home/My_PlaquetServer.Zephra.wgt")" = mine ] || fail "the author's template was deleted"
[ "$(cat "$home/My Widget/shop.wgt")" = mine ] || fail "the author's widget was deleted"
[ ! -e "$home/PlaquetZephra.so" ] && [ ! -e "$home/help/index.html" ] || fail "installed files left"
[ ! -e "$prefix/bin" ] || fail "empty bin folder left"
rm -rf "$prefix/lib"

# A zephra in PREFIX/bin that is not ours is neither replaced nor removed.
mkdir -p "$prefix/bin"
printf '#!/bin/sh\necho theirs\n' >"$prefix/bin/zephra"
if make -s -C "$source" install BUILD="$build" PREFIX="$prefix" >"$scratch/install.log" 2>&1; then
    fail "install replaced a zephra that is not ours"
fi
grep -qF "$prefix/bin/zephra is not ours" "$scratch/install.log" ||
    { cat "$scratch/install.log" >&2; fail "the refusal does not name the file"; }
[ "$(cat "$prefix/bin/zephra")" = "$(printf '#!/bin/sh\necho theirs')" ] || fail "their zephra changed"
[ ! -e "$prefix/lib" ] || fail "a refused install copied files"
rm -rf "$prefix/bin"

# Through a PREFIX that is a link, the registration names the resolved library; uninstall through
# the same link removes it.
ln -s "$prefix" "$scratch/linked"
make -s -C "$source" install BUILD="$build" PREFIX="$scratch/linked" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "make install through a link"; }
make -s -C "$source" uninstall PREFIX="$scratch/linked" >"$scratch/uninstall.log" 2>&1 ||
    fail "make uninstall through a link"
if grep -qF "$prefix/lib" "$ZEPHRA_REGISTRY_DIR/HKEY_CLASSES_ROOT.reg" 2>/dev/null; then
    fail "registration of the removed library left behind"
fi
[ -z "$(find "$prefix" -mindepth 1)" ] || fail "uninstall through a link left files"

echo "install and uninstall: ok"
