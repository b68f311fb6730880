#!/usr/bin/env bash
# Builds tintmeter for 64-bit Windows on this Debian 12 machine and packs it into
# BUILD_DIR/tintmeter-1.0.0.0-win64.zip (BUILD_DIR defaults to build-windows).
#
#   scripts/windows.sh [--fetch-only | --qt-only] [BUILD_DIR]
#
# Installs with apt what it lacks; builds a static Qt (Core, Gui, Widgets, the Windows platform
# plugin) from Debian's own qt6-base source once, into a cache outside the checkout
# (TINTMETER_WINDOWS_CACHE, default /var/cache/tintmeter) that later runs reuse; builds the
# tools that run at build time for this machine; cross-builds the program and the stimulus tool
# against the cached Qt; lays out the folder and the zip. --qt-only stops once the cache holds Qt.
# --fetch-only stops once the packages are installed and Qt's source is in the cache: what is
# left is compiling, which needs no network and no apt (CI starts Qt's build that way beside
# other work that uses apt, which allows one user at a time).
set -euo pipefail

qt_only=0
fetch_only=0
case "${1:-}" in
--qt-only) qt_only=1 && shift ;;
--fetch-only) fetch_only=1 && shift ;;
esac
build_dir=$(realpath -m "${1:-$(dirname "$0")/../build-windows}")
cd "$(dirname "$0")/.."
source_dir=$PWD

qt_version=6.4.2
qt_source_package=qt6-base
cache=${TINTMETER_WINDOWS_CACHE:-/var/cache/tintmeter}
qt_prefix=$cache/qt-$qt_version-win64-static
qt_stamp=$qt_prefix/.built-with

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
apt_get() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=600 "$@"
}

packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 # the cross compilers and windres
    cmake ninja-build perl xz-utils                      # Qt's own build
    qt6-base-dev qt6-base-dev-tools                      # the host Qt: moc, rcc, uic for both builds
    zip                                                  # the package
    wine64 xvfb xauth xdotool x11-utils imagemagick      # the proof under Wine (tests/windows/)
)

install_packages() {
    scripts/deps.sh # what the native build of the build-time tools needs
    local missing=() package
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [[ ${#missing[@]} -eq 0 ]] && return
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# Debian's source of qt6-base, fetched through a deb-src entry for bookworm main on the mirror
# this machine already uses.
fetch_qt_source() {
    local tarball
    tarball=$(compgen -G "$cache/src/${qt_source_package}_$qt_version*.orig.tar.xz" | head -n 1 || true)
    if [[ -z "$tarball" ]]; then
        local list=/etc/apt/sources.list.d/tintmeter-bookworm-src.sources mirror
        mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
        if [[ ! -f "$list" ]]; then
            printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
                "${mirror:-http://deb.debian.org/debian}" \
                /usr/share/keyrings/debian-archive-keyring.gpg | "${sudo[@]}" tee "$list" >/dev/null
        fi
        apt_get update -qq
        mkdir -p "$cache/src"
        # Fetching a source needs no root, and leaves the files to whoever builds from them.
        (cd "$cache/src" && apt-get source --download-only -qq "$qt_source_package")
        tarball=$(compgen -G "$cache/src/${qt_source_package}_$qt_version*.orig.tar.xz" | head -n 1 || true)
        [[ -n "$tarball" ]] || { echo "no $qt_source_package $qt_version source in $cache/src" >&2; exit 1; }
    fi
    qt_source=$cache/src/qtbase-everywhere-src-$qt_version
    if [[ ! -f "$qt_source/configure" ]]; then
        tar -xf "$tarball" -C "$cache/src"
    fi
}

# Only what the program needs: Core, Gui, Widgets, the Windows platform plugin (GDI fonts, as
# Qt 6.4 draws text there by default) and the Fusion style the program sets, with the Windows
# style Qt starts on before that. Everything the program never uses is left out, which takes
# a fifth of the steps out of Qt's first build (most of CI's time on a new machine) and makes
# the package smaller: FreeType (only a non-default font engine needs it), the JPEG, GIF and ICO
# plugins, the image and text formats nobody here reads or writes, the widgets the window has
# none of, the Direct2D platform plugin and the Windows Vista style plugin, which the program
# never loads. Some must stay, as Qt 6.4.2 does not build without them: Direct2D itself (Gui
# compiles its DirectWrite font database, which the Windows plugin calls, only with it); XPM
# (without it drag and drop goes, and QApplication no longer compiles without drag and drop);
# the input dialog (the Windows style's precompiled header takes its header in whatever the
# features say). Nor the graphics view, whose absence would also take graphics effects out of
# every widget. Debian's source leaves out the tablet library's headers, hence no tablet events.
qt_configure_args=(
    -prefix "$qt_prefix" -release -static -qt-host-path /usr -xplatform win32-g++
    -nomake examples -nomake tests -no-opengl -no-dbus -no-freetype
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-testlib
    -no-feature-concurrent -no-feature-xml
    -no-feature-jpeg -no-feature-gif -no-feature-ico
    -no-feature-imageformat_ppm -no-feature-imageformat_xbm
    -no-feature-movie -no-feature-pdf -no-feature-textodfwriter
    -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-mdiarea -no-feature-dockwidget -no-feature-calendarwidget
    -no-feature-datetimeedit -no-feature-fontcombobox -no-feature-fontdialog
    -no-feature-colordialog -no-feature-filedialog -no-feature-wizard -no-feature-toolbox
    -no-feature-splashscreen -no-feature-lcdnumber -no-feature-keysequenceedit -no-feature-dial
    -no-feature-columnview -no-feature-undoview -no-feature-errormessage
    -no-feature-textbrowser -no-feature-syntaxhighlighter -no-feature-commandlinkbutton
    -no-feature-direct2d1_1 -no-feature-style-windowsvista
    -qt-zlib -qt-libpng -qt-harfbuzz -qt-pcre
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-w64-x86_64.cmake"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF
)

# The cache is reused only if it was built by this same configure line and toolchain file.
qt_recipe() {
    printf '%s\n' "${qt_configure_args[@]}"
    cat cmake/mingw-w64-x86_64.cmake
}

# The cache, made once with root's help and owned by whoever builds.
make_cache() {
    if [[ ! -d "$cache" ]]; then
        "${sudo[@]}" install -d -o "$(id -u)" -g "$(id -g)" "$cache"
    fi
}

build_qt() {
    make_cache
    exec 9>"$cache/.lock"
    flock 9 # one Qt build at a time, whoever started it
    if [[ -f "$qt_stamp" ]] && cmp -s "$qt_stamp" <(qt_recipe); then
        echo "Qt $qt_version for Windows: cached in $qt_prefix"
        return
    fi
    fetch_qt_source
    cp cmake/mingw-w64-x86_64.cmake "$cache/mingw-w64-x86_64.cmake"
    local qt_build=$cache/qt-$qt_version-win64-build
    rm -rf "$qt_prefix"
    # An interrupted build made with the same recipe picks up where it stopped: the first one
    # takes 20 minutes on 2 idle cores and hours on busy ones, and can be cut off half-way.
    if [[ -f "$qt_build/.recipe" ]] && cmp -s "$qt_build/.recipe" <(qt_recipe); then
        echo "Resuming the Qt $qt_version build for Windows in $qt_build"
    else
        rm -rf "$qt_build"
        mkdir -p "$qt_build"
        qt_recipe >"$qt_build/.recipe"
        echo "Building Qt $qt_version for Windows in $qt_build (the first time: about 20 minutes on 2 idle cores)"
    fi
    local started=$SECONDS
    (
        cd "$qt_build"
        [[ -f build.ninja ]] || nice -n 19 "$qt_source/configure" "${qt_configure_args[@]}"
        nice -n 19 cmake --build . --parallel "$(nproc)"
        nice -n 19 cmake --install .
    )
    # The licence texts travel with the cache, so a package can be laid out without the source.
    mkdir -p "$qt_prefix/licenses/3rdparty"
    cp "$qt_source"/LICENSES/* "$qt_prefix/licenses/" # SPDX-named: LGPL-3.0-only.txt, ...
    local dir
    for dir in "$qt_source"/src/3rdparty/*/; do
        local licences=("$dir"LICENSE* "$dir"COPYING* "$dir"*/LICENSE*)
        local found=()
        for f in "${licences[@]}"; do [[ -f "$f" ]] && found+=("$f"); done
        [[ ${#found[@]} -eq 0 ]] && continue
        mkdir -p "$qt_prefix/licenses/3rdparty/$(basename "$dir")"
        cp "${found[@]}" "$qt_prefix/licenses/3rdparty/$(basename "$dir")/"
    done
    rm -rf "$qt_build"
    qt_recipe >"$qt_stamp"
    echo "Qt $qt_version for Windows: built in $(((SECONDS - started) / 60)) minutes into $qt_prefix"
}

# The tools the build runs, built for this machine.
host_dir=$build_dir/host
cross_dir=$build_dir/cross
build_host_tools() {
    cmake -S "$source_dir" -B "$host_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    cmake --build "$host_dir" --target tintmeter-embed-stimuli tintmeter-icon-pixels
}

cross_build() {
    # Optimised as the native build is (-O2): GCC 12's -O3 inlines far enough into the standard
    # library to raise false -Wrestrict and -Wstringop-overflow warnings, which -Werror stops.
    cmake -S "$source_dir" -B "$cross_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DBUILD_TESTING=OFF -DTINTMETER_WERROR=ON \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DTINTMETER_HOST_TOOLS="$host_dir" -DTINTMETER_REFERENCE_IMAGE="${TINTMETER_REFERENCE_IMAGE:-}"
    cmake --build "$cross_dir" --target tintmeter tintmeter-stimuli
}

# The folder and the zip: the two programs (Qt and the compiler's run-times are inside them),
# the program's licence, Qt's licence texts and a note on what they ask. Beside them, the
# sources that Qt's licence asks a redistributor to offer with the package.
lay_out() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cross_dir/CMakeCache.txt")
    local name=tintmeter-$version-win64
    local folder=$build_dir/$name
    rm -rf "$folder" "$folder.stamp" "$build_dir/$name.zip" "$build_dir/$name-source.tar"
    mkdir -p "$folder/licences/Qt"
    local exe
    for exe in tintmeter tintmeter-stimuli; do
        x86_64-w64-mingw32-strip -o "$folder/$exe.exe" "$cross_dir/$exe.exe"
    done
    cp LICENSE "$folder/LICENSE.txt"
    cp -r "$qt_prefix/licenses/." "$folder/licences/Qt/"
    sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$qt_version/g" \
        -e "s/@QT_SOURCE@/$(basename "$(compgen -G "$cache/src/${qt_source_package}_*.dsc" | head -n 1)")/g" \
        packaging/windows/README.txt.in | sed 's/$/\r/' >"$folder/README.txt"
    (cd "$build_dir" && zip -q -r -X "$name.zip" "$name")
    # What the proof under Wine holds the package to: the sources it was built from.
    [[ -z $built_from ]] || echo "$built_from" >"$folder.stamp"

    # This program's source as built, and Debian's Qt source as built.
    local sources=$build_dir/$name-source
    rm -rf "$sources"
    mkdir -p "$sources"
    if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
        git -C "$source_dir" archive --prefix=tintmeter/ -o "$sources/tintmeter.tar.gz" HEAD
    else
        tar -C "$source_dir/.." -czf "$sources/tintmeter.tar.gz" --exclude='build*' \
            "$(basename "$source_dir")"
    fi
    cp "$cache/src/${qt_source_package}_"* "$sources/"
    tar -C "$build_dir" -cf "$build_dir/$name-source.tar" "$name-source"
    rm -rf "$sources"

    echo "Made $build_dir/$name.zip ($(du -k "$build_dir/$name.zip" | cut -f1) kB)"
    echo "and $build_dir/$name-source.tar, the sources to offer beside it."
    echo "Prove it under Wine: scripts/test.sh (its test windows.wine), or"
    echo "  ctest --test-dir build -R windows.wine --output-on-failure"
}

install_packages
if ((fetch_only)); then
    make_cache
    fetch_qt_source
    exit 0
fi
build_qt
[[ $qt_only -eq 1 ]] && exit 0
# Taken before anything is built from the sources, so that it names what the package holds.
# Outside a git checkout (2) there is nothing to stamp; any other failure stops here, as a package
# without its stamp would only fail its proof later, for no reason it could give.
stamp_code=0
built_from=$(scripts/source_stamp.sh "$source_dir") || stamp_code=$?
if ((stamp_code == 2)); then
    built_from=
elif ((stamp_code != 0)); then
    echo "windows.sh: the sources could not be stamped (scripts/source_stamp.sh: exit $stamp_code)" >&2
    exit 1
fi
build_host_tools
cross_build
lay_out
