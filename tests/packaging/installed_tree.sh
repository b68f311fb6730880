# Checks shared by the install test and the package test: an installed tree under PREFIX holds
# exactly the program's files, and the desktop menu and software centres can use them.
# Sourced; the caller runs with `set -euo pipefail`.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# check_installed_tree PREFIX APP_ID VERSION ICON_SIZE...
check_installed_tree() {
    local prefix=$1 app_id=$2 version=$3
    shift 3
    local sizes=("$@")

    local expected=(
        bin/tintmeter
        bin/tintmeter-threshold
        "share/applications/$app_id.desktop"
        share/doc/tintmeter/changelog.gz
        share/doc/tintmeter/copyright
        share/icons/hicolor/scalable/apps/tintmeter.svg
        share/man/man1/tintmeter-threshold.1.gz
        share/man/man1/tintmeter.1.gz
        "share/metainfo/$app_id.metainfo.xml"
    )
    local size
    for size in "${sizes[@]}"; do
        expected+=("share/icons/hicolor/${size}x$size/apps/tintmeter.png")
    done
    # Anything more (a test program, a build tool, a header) has no business being installed.
    diff -u <(printf '%s\n' "${expected[@]}" | sort) \
        <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
        fail "installed files differ from the expected list (- expected, + installed)"

    [[ -x $prefix/bin/tintmeter ]] || fail "bin/tintmeter is not executable"
    [[ -x $prefix/bin/tintmeter-threshold ]] || fail "bin/tintmeter-threshold is not executable"
    # Each program has its own manual page.
    local page
    for page in tintmeter tintmeter-threshold; do
        zcat "$prefix/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1 " ||
            fail "$page.1.gz is not the manual page of $page"
    done
    # The installed tool runs from the tree on its own and answers.
    printf 'NNNNNYNYNYYYY\nNNNNNNYNYYYYY\n' | "$prefix/bin/tintmeter-threshold" --samples 100 |
        grep -q '^threshold (50 % Y)   level ' || fail "the installed tintmeter-threshold fits nothing"

    local desktop=$prefix/share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    # The menu finds the program and its icon by these names; both must exist in the tree.
    local exec icon
    exec=$(sed -n 's/^Exec=//p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -x $prefix/bin/$exec ]] || fail "Exec=$exec is not an installed program"
    for size in "${sizes[@]}"; do
        [[ -f $prefix/share/icons/hicolor/${size}x$size/apps/$icon.png ]] ||
            fail "Icon=$icon has no ${size}x$size picture"
    done
    [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
        fail "Icon=$icon has no scalable picture"
    grep -qx 'Categories=Education;Science;' "$desktop" || fail "categories"
    grep -q '^Name\[ja\]=' "$desktop" || fail "no Japanese name"
    # The installed program carries its translations within it, and for each language it speaks
    # the menu and the software centres have a name and a summary (English being the entries'
    # own language, untagged).
    local languages language
    languages=$("$prefix/bin/tintmeter" --help | sed -n 's/^ *\(ja, .*\)$/\1/p' | tr -d ',')
    [[ $languages == "ja de en es fr" ]] ||
        fail "the installed tintmeter speaks \"$languages\", not ja de en es fr"
    for language in ${languages/en/}; do
        for key in Name GenericName Comment Keywords; do
            grep -q "^$key\[$language\]=" "$desktop" || fail "the desktop entry has no $key[$language]"
        done
    done

    # validate-tree also checks that the metadata's launchable names an installed desktop file.
    appstreamcli validate-tree --no-net "$prefix" ||
        fail "appstreamcli rejects the installed metadata"
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
    grep -q "<release version=\"$version\"" "$metainfo" || fail "metadata lacks release $version"
    grep -q '<screenshot type="default">' "$metainfo" || fail "metadata has no screenshot"
    for language in ${languages/en/}; do
        for element in name summary; do
            grep -q "<$element xml:lang=\"$language\">" "$metainfo" ||
                fail "the metadata has no $element in $language"
        done
    done

    # One licence in all three places: the source's LICENSE, the package's copyright file (in
    # Debian's name for it, its text indented) and the metadata (in SPDX's name).
    grep -qx '  <project_license>MIT</project_license>' "$metainfo" || fail "metadata's project_license"
    local copyright=$prefix/share/doc/tintmeter/copyright licence
    licence=$(dirname "${BASH_SOURCE[0]}")/../../LICENSE
    diff -u <(sed -n '/^Permission is hereby granted/,$p' "$licence") \
        <(sed -n '/^License: Expat$/,/^$/ {/^License:/d; s/^ //; s/^\.$//; p}' "$copyright") ||
        fail "the copyright file's Expat text differs from LICENSE"
}
