#!/bin/sh
# Runs a command as root in a private copy of this machine: an overlay of /
# whose changes all go to STATE/upper (kept from one call to the next), with
# its own /proc, the machine's /dev and an empty /run (so no systemd and no
# udev answer there). Nothing outside STATE is changed: the package can be
# installed, upgraded, removed and purged there as on a machine of its own.
#   overlay_root.sh STATE command [argument...]
set -eu
state=$1
shift
mkdir -p "$state/upper" "$state/work" "$state/root"
# shellcheck disable=SC2016  # expanded by the inner shell
exec unshare --mount --propagation private /bin/sh -c '
    set -e
    state=$1
    shift
    mount -t overlay overlay -o "lowerdir=/,upperdir=$state/upper,workdir=$state/work" "$state/root"
    mount -t proc proc "$state/root/proc"
    mount --rbind /dev "$state/root/dev"
    mount -t tmpfs tmpfs "$state/root/run"
    exec chroot "$state/root" "$@"
' overlay_root "$state" "$@"
