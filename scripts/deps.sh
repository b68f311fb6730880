#!/usr/bin/env bash
# Installs, with apt, whatever the build (and, with --test, the test suite) needs and this
# machine lacks. Runs apt only when something is missing, so a second call costs nothing.
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    qt6-wayland                            # the window on a Wayland desktop
    fonts-dejavu-core fonts-ipafont-gothic # the window's fonts: Latin, Japanese
    dpkg-dev file                          # cpack -G DEB works out the package's library dependencies
)
test_packages=(
    libgtest-dev
    xvfb xauth xdotool x11-utils imagemagick evilwm # end-to-end tests on a real X server
    librsvg2-bin desktop-file-utils appstream lintian # icons, desktop entry, package
    binutils-mingw-w64-x86-64                         # compiles the Windows resources
    clang libclang-rt-14-dev                          # the fuzz test (libFuzzer)
    llvm                                              # reads objects of other platforms
    strace x11-xserver-utils                          # privacy trace, key auto-repeat rate
    dbus-x11                                          # privacy trace: a bus D-Bus could start
    weston locales                                    # the window on Wayland; a Japanese locale
    libbenchmark-dev                                  # the threshold tool's benchmark
    dbus-daemon at-spi2-core python3-pyatspi          # a screen reader's view, over AT-SPI
    debootstrap                                       # fresh roots for the README's commands (CI)
)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
    wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
