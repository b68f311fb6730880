#!/usr/bin/env bash
# Installs, with apt, whatever the build (and, with --test, the test suite) needs and this
# machine lacks. Runs apt only when something is missing, so a second call costs nothing.
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    qt6-l10n-tools qt6-tools-dev           # the window's translations: lrelease, qt_add_lupdate
    qt6-wayland                            # the window on a Wayland desktop
    fonts-dejavu-core fonts-ipafont-gothic # the window's fonts: Latin, Japanese
    dpkg-dev file                          # cpack -G DEB works out the package's library dependencies
    libboost-dev libeigen3-dev liblbfgspp-dev # the threshold tool's numerics (header-only)
)
test_packages=(
    libgtest-dev
    xvfb xauth xdotool x11-utils imagemagick evilwm # end-to-end tests on a real X server
    librsvg2-bin desktop-file-utils appstream lintian # icons, desktop entry, package
    binutils-mingw-w64-x86-64                         # compiles the Windows resources
    clang                                             # the fuzz test (libFuzzer, below)
    llvm                                              # reads objects of other platforms
    strace x11-xserver-utils                          # privacy trace, key auto-repeat rate
    dbus-x11                                          # privacy trace: a bus D-Bus could start
    weston locales                                    # the window on Wayland; a Japanese locale
    libbenchmark-dev                                  # the threshold tool's benchmark
    dbus-daemon at-spi2-core python3-pyatspi          # a screen reader's view, over AT-SPI
    debootstrap                                       # fresh roots for the README's commands (CI)
    git                                               # the Windows package's source stamp
    r-cran-lme4                                       # the mixed model checked against glmer
)
# The browser edition's tests: the two browsers they drive headless, python3 for a Firefox
# profile's page zoom (sqlite3), and R, which runs the plugin's analysis as docs/jspsych.md gives
# it. Left out where those tests are (TINTMETER_TEST_WEB=0).
web_test_packages=(chromium firefox-esr python3 r-base-core)

wanted=("${build_packages[@]}")
testing_web=false
if [[ "${1:-}" == "--test" ]]; then
    wanted+=("${test_packages[@]}")
    if [[ ${TINTMETER_TEST_WEB:-1} != 0 ]]; then
        wanted+=("${web_test_packages[@]}")
        testing_web=true
    fi
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
updated=false

# Installs those of the named packages that are not installed yet.
install_missing() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0
    echo "Installing: ${missing[*]}"
    if ! $updated; then
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        updated=true
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

install_missing "${wanted[@]}"

if [[ "${1:-}" == "--test" ]]; then
    # libFuzzer and the sanitizer runtimes come in a package per clang release
    # (libclang-rt-14-dev on Debian 12, libclang-rt-19-dev on Debian 13), so the name is taken
    # from the clang++ the fuzz build will run.
    clang_version=$(clang++ -dumpversion)
    install_missing "libclang-rt-${clang_version%%.*}-dev"

    # Node and npm drive the browsers in the web tests. Debian's, unless this machine has a Node
    # of its own already: one installed from elsewhere brings its own npm, which Debian's npm
    # package conflicts with.
    if $testing_web; then
        node_packages=()
        command -v node >/dev/null || node_packages+=(nodejs)
        command -v npm >/dev/null || node_packages+=(npm)
        install_missing "${node_packages[@]}"
    fi
fi
