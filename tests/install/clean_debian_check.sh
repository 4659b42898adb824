#!/usr/bin/env bash
# The package on a clean Debian 12: a minimal system made by debootstrap, where apt must find
# every dependency the package declares; the installed program then answers --version, links
# every library, and opens its window under Xvfb as an ordinary user. Needs root, debootstrap,
# Xvfb, xdotool and Debian's mirror; takes a few minutes, so it is not part of `make test`.
#
#   sudo tests/install/clean_debian_check.sh build/velmora-pos_VERSION_amd64.deb
set -euo pipefail

deb=$(realpath "${1:?usage: clean_debian_check.sh PACKAGE.deb [FOLDER]}")
work=${2:-$(mktemp -d /tmp/velmora-debian.XXXXXX)}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=$work/root
display=:$((90 + RANDOM % 100))

mounted=()
cleanup() {
    pkill -f "Xvfb $display" 2>/dev/null || true
    for m in "${mounted[@]}"; do umount --lazy "$m" 2>/dev/null || true; done
}
trap cleanup EXIT
in_root() { chroot "$root" /bin/bash -c "$1"; }

[ -x "$root/bin/bash" ] || debootstrap --variant=minbase bookworm "$root" "$mirror" > "$work/debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
cp "$deb" "$root/tmp/velmora-pos.deb"
in_root "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/velmora-pos.deb" \
    > "$work/apt.log" 2>&1 || { tail -20 "$work/apt.log"; echo "apt could not install the package"; exit 1; }

[ "$(in_root 'velmora-pos --version')" = "Velmora POS $(dpkg-deb -f "$deb" Version)" ] || { echo "--version is wrong"; exit 1; }
missing=$(in_root 'ldd /usr/bin/velmora-pos /usr/bin/pos-invoke | grep "not found" || true')
[ -z "$missing" ] || { echo "libraries the package does not bring: $missing"; exit 1; }

# The window, as a cashier's account starts it. A chroot may not create user namespaces, so
# the engine's sandbox is off here; on a till it stays on.
Xvfb "$display" -screen 0 1400x1000x24 > "$work/xvfb.log" 2>&1 &
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounted+=("$root/tmp/.X11-unix")
in_root "id cajera > /dev/null 2>&1 || useradd -m cajera"
rm -f "$root/tmp/velmora.log"
in_root "su cajera -c 'DISPLAY=$display WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1 velmora-pos > /tmp/velmora.log 2>&1 &'"
for _ in $(seq 1 60); do
    if grep -q "POS DB inicializada correctamente" "$root/tmp/velmora.log" 2>/dev/null &&
        DISPLAY=$display xdotool search --name "Velmora POS" > /dev/null 2>&1; then
        in_root "pkill -u cajera velmora-pos" || true
        echo "clean Debian 12: the package installs and its window opens"
        exit 0
    fi
    sleep 1
done
cat "$root/tmp/velmora.log"
echo "the installed program showed no window"
exit 1
