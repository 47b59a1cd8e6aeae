# Sourced by scripts/package and scripts/test-arm64: the Debian 12 roots in which the
# arm64 package is made and tried, kept outside the tree and reused.
#
#   cross      an amd64 root with arm64 multiarch: the cross compilers, the host tools as
#              amd64, the build dependencies of debian/control as arm64; also the
#              compositor and the screenshot tools, which need not be arm64
#   arm64.tar  a pristine minimal arm64 root; each use unpacks a clean copy of it
#   archives   the packages downloaded for the arm64 roots, so that a copy is installed
#              from the cache when the network is not there
#
# Root only (debootstrap, chroot, mounts); arm64 programs run through binfmt_misc and
# qemu-user-static, registered with the F flag so that the interpreter works in a chroot.

roots_dir=${BRIMWALL_ROOTS:-${TMPDIR:-/var/tmp}/brimwall-roots}
cross_root=$roots_dir/cross
arm64_tar=$roots_dir/arm64.tar
archives=$roots_dir/archives

# What the cross root holds besides the build dependencies: the packaging tools, the
# headless compositor with its screenshot and text-reading tools, and what the cross-built
# suite starts as programs (amd64 is fine for those).
cross_packages=(
  build-essential crossbuild-essential-arm64 dpkg-dev debhelper fakeroot lintian ccache git
  phoc grim tesseract-ocr dbus-daemon openssl fonts-dejavu-core desktop-file-utils appstream
)

roots_say() { echo "arm64: $*" >&2; }

# The Debian mirror this machine's apt uses.
roots_mirror() {
  local m
  m=$(sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)
  [ -n "$m" ] || m=$(sed -n 's/^deb \([^ ]*\/debian\) bookworm .*/\1/p' /etc/apt/sources.list 2>/dev/null | head -1)
  echo "${m:-http://deb.debian.org/debian}"
}

# Why arm64 programs cannot run here, or nothing when they can.
roots_binfmt_problem() {
  [ "$(id -u)" = 0 ] || { echo "needs root (debootstrap, chroot, binfmt_misc)"; return; }
  command -v qemu-aarch64-static >/dev/null && command -v update-binfmts >/dev/null \
    || { echo "qemu-user-static and binfmt-support are not installed"; return; }
  local fs=/proc/sys/fs/binfmt_misc mounted= problem=
  if [ ! -e "$fs/status" ]; then
    mount -t binfmt_misc binfmt_misc "$fs" 2>/dev/null || { echo "binfmt_misc cannot be mounted"; return; }
    mounted=1
  fi
  [ -e "$fs/qemu-aarch64" ] || update-binfmts --import qemu-aarch64 >/dev/null 2>&1 || true
  grep -qx enabled "$fs/qemu-aarch64" 2>/dev/null || update-binfmts --enable qemu-aarch64 >/dev/null 2>&1 || true
  if ! grep -qx enabled "$fs/qemu-aarch64" 2>/dev/null; then
    problem="the arm64 interpreter cannot be registered"
  elif ! grep -q '^flags:.*F' "$fs/qemu-aarch64"; then
    problem="the arm64 interpreter is registered without the F flag"
  fi
  # The registration stays in the kernel; a mount left in a chroot's /proc would keep
  # whoever made that chroot from unmounting it.
  [ -z "$mounted" ] || umount "$fs" 2>/dev/null || true
  [ -n "$problem" ] && echo "$problem"
  [ -n "$problem" ] || roots_propagation_problem
}

# Mounts in the roots are made in a mount namespace of their own, private, so that none
# reaches this system's tree. Where "/" is no mount point (in a chroot) it cannot be made
# private; that is only safe where no mount is shared to begin with.
roots_propagation=private
[ "$(id -u)" != 0 ] || unshare -m --propagation private true 2>/dev/null || roots_propagation=unchanged
roots_propagation_problem() {
  if [ "$roots_propagation" = unchanged ] && grep -q ' shared:' /proc/self/mountinfo; then
    echo "mounts here are shared, and a namespace of its own cannot make them private"
  fi
}

# Runs a command in ROOT, in a mount namespace of its own (nothing stays mounted after
# it), with /proc, /dev, a fresh /dev/shm and /tmp, and the given extra binds:
#   roots_run ROOT [--bind HOSTDIR ROOTDIR]... -- COMMAND...
roots_run() {
  local root=$1; shift
  local binds=()
  while [ "$1" = --bind ]; do binds+=("$2" "$3"); shift 3; done
  [ "$1" = -- ] && shift
  unshare -m --propagation "$roots_propagation" bash -c '
    set -e
    root=$1; shift
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    while [ "$1" != -- ]; do mkdir -p "$root$2"; mount --bind "$1" "$root$2"; shift 2; done
    shift
    exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  ' roots-run "$root" "${binds[@]}" -- "$@"
}

# apt inside a root, quiet, with the shared package cache. Every run on this machine
# shares that cache and apt fails at once on its lock, so runs side by side take turns.
roots_apt() {
  local root=$1; shift
  mkdir -p "$archives/partial"
  local fd rc=0
  exec {fd}>"$roots_dir/archives.lock"
  flock "$fd"
  roots_run "$root" --bind "$archives" /var/cache/apt/archives -- \
    env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 -o Dpkg::Options::=--force-unsafe-io "$@" \
    || rc=$?
  exec {fd}>&-
  return "$rc"
}

# debootstrap into DIR for ARCH, with this machine's sources, services kept from
# starting, and the package lists read.
roots_bootstrap() {
  local dir=$1 arch=$2
  local log=$roots_dir/debootstrap-$arch.log
  rm -rf "$dir"
  mkdir -p "$archives/partial"
  # In a mount namespace of its own too: what it mounts in the new root goes with it.
  if ! unshare -m --propagation "$roots_propagation" debootstrap --arch="$arch" --variant=minbase \
      --cache-dir="$archives" bookworm "$dir" "$(roots_mirror)" >"$log" 2>&1; then
    roots_say "debootstrap $arch failed (log: $log)"
    tail -n 5 "$log" >&2
    return 1
  fi
  rm -f "$dir/etc/apt/sources.list"
  # Only Debian's own sources: the roots are Debian 12 as a phone has it.
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -qE '^URIs: *[^ ]*/debian(-security)?/?$' "$f" 2>/dev/null && cp "$f" "$dir/etc/apt/sources.list.d/"
  done
  [ -n "$(ls "$dir/etc/apt/sources.list.d/" 2>/dev/null)" ] \
    || echo "deb $(roots_mirror) bookworm main" >"$dir/etc/apt/sources.list"
  printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
  chmod 755 "$dir/usr/sbin/policy-rc.d"
  cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

# A stamp of what a root was made from; a change makes it be brought up to date.
roots_stamp() {
  { printf '%s\n' "${cross_packages[@]}"; cat "$1/debian/control" "$1/scripts/install-deps"; } | sha256sum | cut -d' ' -f1
}

# The arm64 side of what the native build and tests need (scripts/install-deps): its
# libraries and QML modules, which the cross-built suite needs as well; the compilers'
# own runtimes are left out.
roots_suite_packages() {
  local names
  names=$(sed -n '/^packages=(/,/^)/p' "$1/scripts/install-deps" | sed 's/#.*//; s/packages=(//; s/)//' | tr -s ' \n' '\n' \
    | grep -v '^$' | grep -v '^libclang')
  # shellcheck disable=SC2086
  roots_run "$cross_root" apt-cache show --no-all-versions $names 2>/dev/null \
    | awk '/^Package:/ { p = $2 } /^Multi-Arch: same/ { print p ":arm64" }'
}

# Runs a command under the lock of the roots, which other runs may share.
roots_locked() {
  mkdir -p "$roots_dir"
  local fd rc=0
  exec {fd}>"$roots_dir/roots.lock"
  flock "$fd"
  "$@" || rc=$?
  exec {fd}>&-
  return "$rc"
}

# Makes or updates the cross root for the source tree SRC. Needs the network only when
# something is missing.
roots_prepare_cross() { roots_locked roots_make_cross "$@"; }
roots_make_cross() {
  local src=$1 stamp
  stamp=$(roots_stamp "$src")
  [ -f "$cross_root/.stamp" ] && [ "$(cat "$cross_root/.stamp")" = "$stamp" ] && return 0
  mkdir -p "$roots_dir"
  if [ ! -f "$cross_root/.made" ]; then
    roots_say "making the cross root (once; a few minutes)..."
    roots_bootstrap "$cross_root.new" amd64 || return 1
    roots_run "$cross_root.new" -- dpkg --add-architecture arm64
    touch "$cross_root.new/.made"
    rm -rf "$cross_root"
    mv "$cross_root.new" "$cross_root"
  else
    roots_say "bringing the cross root up to date..."
  fi
  mkdir -p "$cross_root/src-control/debian"
  cp "$src/debian/control" "$cross_root/src-control/debian/control"
  roots_apt "$cross_root" update >/dev/null || return 1
  roots_apt "$cross_root" install --no-install-recommends "${cross_packages[@]}" >"$roots_dir/cross-apt.log" 2>&1 \
    || { roots_say "installing into the cross root failed (log: $roots_dir/cross-apt.log)"; return 1; }
  roots_apt "$cross_root" build-dep --no-install-recommends -a arm64 /src-control >>"$roots_dir/cross-apt.log" 2>&1 \
    || { roots_say "the arm64 build dependencies failed (log: $roots_dir/cross-apt.log)"; return 1; }
  local suite
  mapfile -t suite < <(roots_suite_packages "$src")
  roots_apt "$cross_root" install --no-install-recommends "${suite[@]}" >>"$roots_dir/cross-apt.log" 2>&1 \
    || { roots_say "the arm64 packages of the suite failed (log: $roots_dir/cross-apt.log)"; return 1; }
  echo "$stamp" >"$cross_root/.stamp"
}

# Makes the pristine arm64 root once.
roots_prepare_arm64() { roots_locked roots_make_arm64; }
roots_make_arm64() {
  [ -s "$arm64_tar" ] && return 0
  mkdir -p "$roots_dir"
  roots_say "making the pristine arm64 root (once; a few minutes)..."
  local dir=$roots_dir/arm64.new
  roots_bootstrap "$dir" arm64 || return 1
  roots_apt "$dir" update >/dev/null || return 1
  tar -C "$dir" -cf "$arm64_tar.new" . && mv "$arm64_tar.new" "$arm64_tar"
  rm -rf "$dir"
}

# Unpacks a clean arm64 root into DIR.
roots_fresh_arm64() {
  rm -rf "$1" && mkdir -p "$1" && tar -C "$1" -xf "$arm64_tar"
}
