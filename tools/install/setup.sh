#!/bin/sh
# The steps of `make install` and `make uninstall` around CMake's copy of the files.
#   setup.sh prepare PREFIX LIST    before the copy: refuses to go on when PREFIX/bin holds a
#                                   BrimbleZephra or zephra that is not our own link; writes to
#                                   LIST the folders the installation will create (they do not
#                                   exist yet), one a line
#   setup.sh installed PREFIX LIST MANIFEST
#                                   launchers in PREFIX/bin, the component registered for this
#                                   user, the desktop's MIME and application databases brought
#                                   up to date; LIST (added to that of an earlier installation)
#                                   and the files CMake wrote (MANIFEST, its install_manifest.txt)
#                                   are kept with the installation
#   setup.sh uninstall PREFIX       the registration (only when it names this copy, compared by
#                                   resolved path) removed, then exactly the files the
#                                   installation wrote and our launchers, then the folders it
#                                   created and the folders of its files, each only when empty:
#                                   anything else (templates an author saved, widgets) stays
# The registry is the user's ($ZEPHRA_REGISTRY_DIR, else $XDG_CONFIG_HOME/brimble-zephra/registry,
# else ~/.config/brimble-zephra/registry).
set -eu

usage="usage: setup.sh prepare|installed|uninstall PREFIX [LIST [MANIFEST]]"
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

# The files of an installation: CMake's manifest, our launchers, the two lists themselves.
manifest="$home/.install-manifest"
created_list="$home/.created-folders"

# A path with every link resolved, as far as it exists.
resolved() {
    readlink -f "$1" 2>/dev/null || printf '%s\n' "$1"
}

# The library the registry's entry for the component names, resolved; "" when there is none.
registered_library() {
    hive="$(registry_folder)/HKEY_CLASSES_ROOT.reg"
    [ -f "$hive" ] || return 0
    sed -n 's/^@="\(.*PlaquetZephra\.so\)"\r*$/\1/p' "$hive" | while read -r library; do
        resolved "$library"
    done
}

# Whether the registry's entry for the component names this installation's library, through
# whatever links either path goes.
registered_here() {
    here=$(resolved "$component")
    registered_library | grep -qxF "$here"
}

# Whether PREFIX/bin/NAME is the launcher an installation of ours made.
our_link() {
    [ -L "$1" ] && [ "$(readlink "$1")" = "../lib/brimble-zephra/$2" ]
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
    for program in BrimbleZephra zephra; do
        link="$prefix/bin/$program"
        if { [ -e "$link" ] || [ -L "$link" ]; } && ! our_link "$link" "$program"; then
            echo "setup.sh: $link is not ours (not a link to ../lib/brimble-zephra/$program);" \
                "move it away or install with another PREFIX" >&2
            exit 1
        fi
    done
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
    cmake_manifest=${4:?$usage}
    mkdir -p "$prefix/bin"
    links=""
    for program in BrimbleZephra zephra; do
        link="$prefix/bin/$program"
        if [ -x "$home/$program" ]; then
            if ! our_link "$link" "$program"; then
                # prepare made sure nothing else is there; a link made meanwhile is refused too.
                ln -s "../lib/brimble-zephra/$program" "$link"
            fi
            links="$links$link
"
        fi
    done
    # Folders made by an earlier installation into this prefix stay on the list.
    { cat "$created_list" 2>/dev/null || true; cat "$list"; } | sort -u | sed '/^$/d' \
        >"$created_list.new"
    mv "$created_list.new" "$created_list"
    { cat "$manifest" 2>/dev/null || true; cat "$cmake_manifest"; echo; printf '%s' "$links"
      echo "$manifest"; echo "$created_list"; } | sed '/^$/d' | sort -u >"$manifest.new"
    mv "$manifest.new" "$manifest"
    "$home/zephra" register "$component"
    update_databases
    echo "Installed Brimble Zephra in $prefix; component registered in $(registry_folder)"
    ;;
uninstall)
    created=$(cat "$created_list" 2>/dev/null || true)
    if [ ! -f "$manifest" ]; then
        echo "setup.sh: no installation in $prefix ($manifest is missing); nothing removed" >&2
        exit 1
    fi
    if [ -x "$home/zephra" ] && registered_here; then
        "$home/zephra" unregister "$(resolved "$component")" || true
    fi
    files=$(cat "$manifest")
    # Exactly the files the installation wrote; a launcher only while it is still ours.
    printf '%s\n' "$files" | while IFS= read -r file; do
        [ -n "$file" ] || continue
        case "$file" in
        "$prefix/bin/"*)
            if our_link "$file" "${file##*/}"; then
                rm -f "$file"
            fi
            ;;
        *)
            if [ -L "$file" ] || [ -f "$file" ]; then
                rm -f "$file"
            fi
            ;;
        esac
    done
    update_databases
    drop_empty_databases
    # Folders, deepest first, each only when empty: those the installation created, and those
    # its files lay in below the installation's own folder.
    {
        printf '%s\n' "$created"
        printf '%s\n' "$files" | while IFS= read -r file; do
            folder=$(dirname "$file")
            while [ "${folder#"$home"/}" != "$folder" ]; do
                echo "$folder"
                folder=$(dirname "$folder")
            done
        done
        echo "$home"
    } | sed '/^$/d' | sort -u | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- |
        while IFS= read -r folder; do
            [ -n "$folder" ] && rmdir "$folder" 2>/dev/null || true
        done
    if [ -d "$home" ]; then
        echo "Removed Brimble Zephra from $prefix; kept $home, which holds files it did not install"
    else
        echo "Removed Brimble Zephra from $prefix"
    fi
    ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
