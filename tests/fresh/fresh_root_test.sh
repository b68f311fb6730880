#!/usr/bin/env bash
# The README's commands on a fresh Debian machine, as a new user runs them: a root made by
# debootstrap (minbase: no compiler, no Qt, no git), a clone of this checkout's HEAD in it, and
# the commands read from the README itself, run as root with a clean environment.
#   - both releases: the run command installs what the program needs, builds it and opens the
#     window, which must show the reference image pixel for pixel; C must end the command with
#     exit code 0;
#   - trixie also: the Debian package built here (on the host's release) installs with apt and
#     opens the same way; then the test command passes (its sanitizer and fuzz passes are left
#     to the host).
#
# usage: fresh_root_test.sh RELEASE SOURCE_DIR BUILD_DIR STIMULUS_DIR SCREEN_MATCH
#   RELEASE       bookworm or trixie
#   BUILD_DIR     the host's build, whose Debian package is installed in the trixie root
#   STIMULUS_DIR  the fourteen images as `tintmeter-stimuli export` writes them
# The pristine roots are kept in TINTMETER_ROOT_CACHE (default /var/cache/tintmeter/roots) and
# copied for every run, so each run starts from a machine that has never seen the project.
# Exits 77 (skipped) when not run as root, which debootstrap and chroot need.
set -euo pipefail

release=$1
source_dir=$2
build=$3
stimuli=$4
screen_match=$5

if [[ $(id -u) -ne 0 ]]; then
    echo "skipped: making and entering a root needs root"
    exit 77
fi

source "$source_dir/tests/e2e/harness.sh"

roots=/var/tmp # on disk: a root with Qt and a build in it outgrows a tmpfs /tmp
started=$SECONDS

elapsed() { echo "$((SECONDS - started)) s"; }

# Made once and kept (pristine_root.sh, which CI may have started early).
"$source_dir/tests/fresh/pristine_root.sh" "$release" || fail "debootstrap $release"
pristine=${TINTMETER_ROOT_CACHE:-/var/cache/tintmeter/roots}/$release
mirror=$("$source_dir/tests/fresh/pristine_root.sh" --mirror)

box=$(mktemp -d "$roots/tintmeter-fresh-$release.XXXXXX")
root=$box/root

# Nothing may be deleted while the host's /dev, /proc or X socket directory is mounted inside:
# rm would go through the bind mount. What cannot be unmounted is left in place, and said so.
unmount_root() {
    local mount
    for mount in $(findmnt -rn -o TARGET | grep -F "$root/" | sort -r); do
        umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true
    done
    if findmnt -rn -o TARGET | grep -qF "$root/"; then
        echo "warning: $box still has mounts; left in place" >&2
    else
        rm -rf "$box"
    fi
}
# harness.sh's cleanup stops the X server; the root is put away after it.
trap 'cleanup; unmount_root' EXIT

cp -a "$pristine" "$root"
cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

# A clone as a user makes one: the committed HEAD, nothing of this checkout's build or changes.
git clone --quiet --no-hardlinks "$source_dir" "$root/root/tintmeter"
git -C "$root/root/tintmeter" checkout --quiet --detach "$(git -C "$source_dir" rev-parse HEAD)"

# The two commands exactly as the README's first code block gives them, comments dropped.
mapfile -t commands < <(awk '/^```/ {if (inside) exit; inside = 1; next}
                              inside {sub(/[ \t]*#.*/, ""); if ($0 != "") print}' \
    "$root/root/tintmeter/README.md")
((${#commands[@]} == 2)) || fail "the README's first code block holds ${#commands[@]} commands, not 2"
run_command=${commands[0]}
test_command=${commands[1]}

start_x 1600x1200x24

# A login shell's environment and nothing of this one's; DISPLAY names the host's X server,
# whose socket the root shares.
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# Starts a command of the root that opens the window, and waits for the window for as long as
# the command runs (it may install and build first). The command's output is the program log.
start_in_root() {
    local what=$1
    shift
    in_root DISPLAY="$DISPLAY" bash -c "$*" >"$work/program.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    window=
    while [[ -z $window ]]; do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            local code=0
            wait "$app_pid" || code=$?
            tail -n 30 "$work/program.log" >"$work/tail.log"
            mv "$work/tail.log" "$work/program.log"
            fail "$what ended with exit code $code before any window appeared"
        fi
        sleep 2
        window=$(xdotool search --onlyvisible --classname tintmeter 2>/dev/null | head -n1 || true)
    done
    echo "ok: $what: the window appeared ($(elapsed))"
}

# The window shows the reference image pixel for pixel, and C ends what opened it with exit 0.
prove_window() {
    local what=$1
    origin=$(display_origin 1)
    expect_shown "$reference" "$what: the reference image on screen"
    xdotool key c
    expect_exit_code_0 "$what: C ends it"
}

start_in_root "$release: $run_command" "cd /root/tintmeter && $run_command"
prove_window "$release: $run_command"

if [[ $release == trixie ]]; then
    # The package as this machine builds it, for the release the host runs.
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack"; }
    deb=$(find "$work/deb" -maxdepth 1 -name 'tintmeter_*.deb' | head -n1)
    [[ -n $deb ]] || fail "cpack made no package"
    cp "$deb" "$root/root/"
    in_root bash -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /root/$(basename "$deb")" \
        >"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log" >&2; fail "apt-get install $(basename "$deb")"; }
    echo "ok: $(basename "$deb") installed with apt ($(elapsed))"
    start_in_root "the installed package" tintmeter
    prove_window "the installed package"

    # The sanitizer and fuzz passes, the same code built twice more, run on the host alone:
    # with them the root would take CI past its time. So do the web tests: their driver comes
    # from the npm registry, which this network reaches only through a certificate authority the
    # host trusts and a fresh root does not, and the two browsers would add some 6 minutes of
    # installing and 9 of tests. The root still builds the pages.
    in_root TINTMETER_TEST_SANITIZERS=0 TINTMETER_TEST_WEB=0 bash -c "cd /root/tintmeter && $test_command" \
        >"$work/test.log" 2>&1 ||
        { tail -n 80 "$work/test.log" >&2; fail "$release: $test_command"; }
    grep -E '^[0-9]+% tests passed|tests passed,' "$work/test.log" | sed "s/^/ok: $release: /"
    echo "ok: $release: $test_command passed ($(elapsed))"
fi
