#!/bin/sh
# The steps of `make install` and `make uninstall` around CMake's copy of the files.
#   setup.sh prepare PREFIX LIST    before the copy: writes to LIST the folders the installation
#                                   will create (they do not exist yet), one a line
#   setup.sh installed PREFIX LIST  launchers in PREFIX/bin, the component registered for this
#                                   user, the desktop's MIME and application databases brought
#                                   up to date; LIST is kept with the installation
#   setup.sh uninstall PREFIX       the registration (only when it names this copy) and every
#                                   file of the installation removed, the folders it created
#                                   removed when empty, databases brought up to date
# The registry is the user's ($ZEPHRA_REGISTRY_DIR, else $XDG_CONFIG_HOME/brimble-zephra/registry,
# else ~/.config/brimble-zephra/registry).
set -eu

usage="usage: setup.sh prepare|installed|uninstall PREFIX [LIST]"
action=${1:?$usage}
prefix=${2:?$usage}
prefix=${prefix%/}
home="$prefix/lib/brimble-zephra"
component="$home/PlaquetZephra.so"
share="$prefix/share"

registry_folder() {
    if [ -n "${ZEPHRA_REGISTRY_DIR:-}" ]; then
        echo "${ZEPHRA_REGISTRY_DIR%/}"
    elif [ -n "${XDG_CONFIG_HOME:-}" ] && [ "${XDG_CONFIG_HOME#/}" != "$XDG_CONFIG_HOME" ]; then
        echo "${XDG_CONFIG_HOME%/}/brimble-zephra/registry"
    else
        echo "$HOME/.config/brimble-zephra/registry"
    fi
}

# Whether the registry's entry for the component names this installation's library.
registered_here() {
    hive="$(registry_folder)/HKEY_CLASSES_ROOT.reg"
    [ -f "$hive" ] && grep -qF "@=\"$component\"" "$hive"
}

update_databases() {
    if [ -d "$share/mime/packages" ] && command -v update-mime-database >/dev/null 2>&1; then
        update-mime-database "$share/mime" >/dev/null 2>&1 || true
    fi
    if [ -d "$share/applications" ] && command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database "$share/applications" >/dev/null 2>&1 || true
    fi
}

# Removes what update-mime-database generated when no package of any program is left, and the
# desktop database when no desktop entry is left: only then are they ours alone.
drop_empty_databases() {
    if [ -d "$share/mime" ] && [ -z "$(ls -A "$share/mime/packages" 2>/dev/null)" ]; then
        rm -rf "$share/mime"
    fi
    if [ -d "$share/applications" ] &&
        [ -z "$(find "$share/applications" -name '*.desktop' 2>/dev/null | head -n 1)" ]; then
        rm -f "$share/applications/mimeinfo.cache"
    fi
}

# Folders an installation may create, deepest first.
leaf_folders() {
    printf '%s\n' "$prefix/bin" "$home" "$share/applications" \
        "$share/icons/hicolor/scalable/apps" "$share/mime/packages"
}

case "$action" in
prepare)
    list=${3:?$usage}
    : >"$list"
    leaf_folders | while read -r folder; do
        while [ "$folder" != "$prefix" ] && [ ! -e "$folder" ]; do
            grep -qxF "$folder" "$list" || echo "$folder" >>"$list"
            folder=$(dirname "$folder")
        done
    done
    ;;
installed)
    list=${3:?$usage}
    mkdir -p "$prefix/bin"
    for program in BrimbleZephra zephra; do
        if [ -x "$home/$program" ]; then
            ln -sfn "../lib/brimble-zephra/$program" "$prefix/bin/$program"
        fi
    done
    cp "$list" "$home/.created-folders"
    "$home/zephra" register "$component"
    update_databases
    echo "Installed Brimble Zephra in $prefix; component registered in $(registry_folder)"
    ;;
uninstall)
    created=$(cat "$home/.created-folders" 2>/dev/null || true)
    if [ -x "$home/zephra" ] && registered_here; then
        "$home/zephra" unregister "$component" || true
    fi
    for program in BrimbleZephra zephra; do
        link="$prefix/bin/$program"
        if [ -L "$link" ] && [ "$(readlink "$link")" = "../lib/brimble-zephra/$program" ]; then
            rm -f "$link"
        fi
    done
    rm -rf "$home"
    rm -f "$share/applications/brimble-zephra.desktop" \
          "$share/icons/hicolor/scalable/apps/brimble-zephra.svg" \
          "$share/mime/packages/brimble-zephra.xml"
    update_databases
    drop_empty_databases
    # Deepest first, so a parent is empty by the time its turn comes.
    printf '%s\n' "$created" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- |
        while read -r folder; do
            [ -n "$folder" ] && rmdir "$folder" 2>/dev/null || true
        done
    echo "Removed Brimble Zephra from $prefix"
    ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
