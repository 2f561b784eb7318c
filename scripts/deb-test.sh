#!/usr/bin/env bash
# Tries the Debian package on a fresh Debian 12 minbase system, as a player
# would: builds it (scripts/deb.sh), installs it with apt into a chroot made
# with debootstrap (apt alone resolves its dependencies), starts the game as
# its menu entry's Exec line says under Xvfb and looks for its window, opens
# a problem file through xdg-open and sees the game take it, checks that the
# game registered nothing in the player's home, then removes and purges the
# package and checks that no file of it is left.
#
# Needs root. --no-build takes the package already in build-deb/.
# SHELFY_CHROOT_SEED=DIR copies a pristine minbase chroot (cp -a) instead of
# running debootstrap; SHELFY_KEEP_CHROOT=1 keeps the work folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "deb-test.sh: needs root (debootstrap, chroot, mounts)" >&2
  exit 1
fi
if [ "${1:-}" != "--no-build" ]; then
  scripts/deb.sh
else
  scripts/setup.sh --deb
fi
arch=$(dpkg --print-architecture)
version=$(dpkg-parsechangelog -S Version)
deb=$PWD/build-deb/shelfy_${version}_${arch}.deb
[ -f "$deb" ] || { echo "deb-test.sh: no package at $deb" >&2; exit 1; }

work=$(mktemp -d /var/tmp/shelfy-deb-test.XXXXXX)
root=$work/root
out=$PWD/build-deb/deb-test
rm -rf "$out"
mkdir -p "$out"
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  # Never delete through a mount that is still there.
  if grep -q " $root" /proc/mounts; then
    echo "deb-test.sh: mounts left under $root; not deleting it" >&2
  elif [ -z "${SHELFY_KEEP_CHROOT:-}" ]; then
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

failures=0
step() { echo "== $*"; }
ok() { echo "   ok: $*"; }
fail() {
  echo "   FAIL: $*"
  failures=$((failures + 1))
}
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

if [ -n "${SHELFY_CHROOT_SEED:-}" ]; then
  step "copying the minbase chroot in $SHELFY_CHROOT_SEED"
  cp -a "$SHELFY_CHROOT_SEED" "$root"
else
  step "debootstrap --variant=minbase bookworm"
  if ! debootstrap --variant=minbase bookworm "$root" >"$work/debootstrap.log" 2>&1; then
    tail -20 "$work/debootstrap.log"
    exit 1
  fi
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A /dev, /tmp and /run of the chroot's own: nothing of the machine's shows
# through, and deleting the chroot can never reach them.
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t tmpfs -o mode=755,size=16m devtmp "$root/dev" && mounted+=("$root/dev")
for node in "null c 1 3" "zero c 1 5" "full c 1 7" "random c 1 8" "urandom c 1 9" "tty c 5 0"; do
  set -- $node
  mknod -m 666 "$root/dev/$1" "$2" "$3" "$4"
done
mkdir -m 1777 "$root/dev/shm"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && mounted+=("$root/dev/shm")
mount -t tmpfs -o mode=1777 tmp "$root/tmp" && mounted+=("$root/tmp")
mount -t tmpfs -o mode=755 run "$root/run" && mounted+=("$root/run")

step "apt-get update in the chroot"
in_root apt-get update -qq

step "apt-get install ./$(basename "$deb") (dependencies resolved by apt)"
cp "$deb" "$root/tmp/"
before_packages=$(in_root dpkg-query -W -f='${Package}\n' | sort)
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$out/install.log" 2>&1 || {
  tail -30 "$out/install.log"
  exit 1
}
added=$(comm -13 <(echo "$before_packages") <(in_root dpkg-query -W -f='${Package}\n' | sort) | wc -l)
echo "   apt installed shelfy and $((added - 1)) packages it needs or recommends"
status=$(in_root dpkg-query -W -f='${Status}' shelfy)
[ "$status" = "install ok installed" ] && ok "shelfy is installed" || fail "shelfy's status is '$status'"

step "the program on the command line, before anything else is installed"
answer=$(in_root /usr/games/shelfy --version) && [ "$answer" = "shelfy $version" ] &&
  ok "shelfy --version: $answer" || fail "shelfy --version answered '$answer'"
in_root /usr/games/shelfy --help | head -1 | grep -q '^Usage: shelfy' && ok "shelfy --help prints its usage" || fail "shelfy --help"
set +e
err=$(in_root /usr/games/shelfy --no-such-option 2>&1 >/dev/null)
code=$?
set -e
[ "$code" = 2 ] && [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] &&
  ok "an unknown option: status 2, one line: $err" || fail "an unknown option gave status $code and: $err"

step "the test's own tools: Xvfb, xdotool, xwd; a player account"
in_root apt-get install -y -q --no-install-recommends xvfb xauth xdotool x11-apps >"$out/tools.log" 2>&1 || {
  tail -30 "$out/tools.log"
  exit 1
}
in_root useradd -m -s /bin/bash player

# The player's session: network, process and mount namespaces of its own,
# so that its X server shares no display number with the machine's and it
# sees only its own processes.
cat >"$root/tmp/session.sh" <<'SESSION'
#!/bin/bash
set -u
failures=0
ok() { echo "   ok: $*"; }
fail() { echo "   FAIL: $*"; failures=$((failures + 1)); }
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
exec 3>/tmp/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 600); do [ -s /tmp/display ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 /tmp/display)
trap 'kill $xvfb 2>/dev/null' EXIT

# The window whose name matches, once it shows (one minute at most, so that
# a game that never opens one does not hang the check).
window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits until the game and the desktop tools it may start beside itself
# have ended (names cut at 15 characters; an ended orphan nobody reaps
# counts as ended).
settle() {
  local busy
  for _ in $(seq 300); do
    busy=$(awk '/^Name:/ { name = $2 }
      /^State:/ && $2 != "Z" && name ~ /^(shelfy|xdg-open|xdg-mime|mimetype|update-mime-dat|update-desktop-|gio)$/ { print name }' \
      /proc/[0-9]*/status 2>/dev/null)
    [ -z "$busy" ] && return 0
    sleep 0.1
  done
  return 1
}

entry=/usr/share/applications/com.corvanel.Shelfy.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
echo "   the menu entry says: Exec=$exec_line"
# No file: the field codes go, as a launcher drops them.
command=$(printf '%s' "$exec_line" | sed 's/ *%[fFuU]//g')
$command >/tmp/game-menu.log 2>&1 &
game=$!
if id=$(window '^Shelfy for Windows$'); then
  ok "started from the menu entry, its window shows: '$(xdotool getwindowname "$id")' ($(xdotool getwindowgeometry "$id" | sed -n 's/ *Geometry: //p'))"
  sleep 1
  xwd -root -silent >/tmp/menu-start.xwd
else
  fail "no game window within a minute; the game said: $(cat /tmp/game-menu.log)"
fi
kill -TERM "$game" 2>/dev/null
wait "$game"
echo "   the game ended on SIGTERM with status $?"
settle || fail "something the game started is still running"

# A problem file: a board one move from cleared.
problem=$HOME/renshu.shf
{
  printf 'SHF\006'
  for _ in 1 2; do printf '\000\000\000\000\000No Name\000\000\000'; done
  printf '\015\013'
  for _ in $(seq 34); do printf '\014'; done
} >"$problem"
echo "   the problem file's type: $(xdg-mime query filetype "$problem"), opened by: $(xdg-mime query default application/x-shelfy-problem)"
xdg-open "$problem" >/tmp/xdg-open.log 2>&1 &
opener=$!
if id=$(window '^renshu\.shf - Shelfy for Windows'); then
  pid=$(xdotool getwindowpid "$id")
  ok "xdg-open started the game with the file: $(tr '\0' ' ' </proc/"$pid"/cmdline)"
  ok "the game took the problem: its window is '$(xdotool getwindowname "$id")'"
  sleep 1
  xwd -root -silent >/tmp/xdg-open.xwd
  kill -TERM "$pid"
else
  fail "no window with the problem open within a minute; xdg-open said: $(cat /tmp/xdg-open.log)"
fi
wait "$opener"
settle || fail "something the game started is still running"

# Registration is the package's business: nothing of the game's in the
# menu, the types, the icons or the defaults of the player.
registered=$(cd "$HOME" && find .local/share/applications .local/share/mime .local/share/icons .config/mimeapps.list \
  .local/share/applications/mimeapps.list 2>/dev/null)
if [ -z "$registered" ]; then
  ok "nothing registered in the player's home; what the game keeps there: $(cd "$HOME" && find . -type f ! -name '.bash*' ! -name '.profile' ! -name renshu.shf | sort | tr '\n' ' ')"
else
  fail "registered in the player's home: $registered"
fi
exit "$failures"
SESSION
chmod 755 "$root/tmp/session.sh"

step "the player's desktop: Xvfb, the menu entry's command, xdg-open"
set +e
unshare --net --pid --fork --mount chroot "$root" /bin/sh -c 'mount -t proc proc /proc && exec "$@"' session \
  /usr/sbin/runuser -u player -- /usr/bin/env -i HOME=/home/player USER=player LOGNAME=player \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/runtime-player \
  /tmp/session.sh
session=$?
set -e
[ "$session" = 0 ] || failures=$((failures + session))
for shot in menu-start xdg-open; do
  if [ -f "$root/tmp/$shot.xwd" ]; then
    cp "$root/tmp/$shot.xwd" "$out/"
    command -v convert >/dev/null && convert "xwd:$out/$shot.xwd" "$out/$shot.png" 2>/dev/null && echo "   screenshot: $out/$shot.png"
  fi
done

# Every path of the package, and which of them another package shares.
listing=$(in_root dpkg-query -L shelfy)
snapshot() {
  # Contents and modes of everything but what changes by itself (logs, apt's
  # and dpkg's own books) and the player's home.
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./tmp -o -path ./run \
    -o -path ./var/log -o -path ./var/cache/apt -o -path ./var/lib/apt -o -path ./home/player \
    -o -path ./var/cache/debconf -o -path ./var/cache/ldconfig \
    -o \( -path './var/lib/dpkg/*' ! -path './var/lib/dpkg/info' ! -path './var/lib/dpkg/info/*' \) \) -prune \
    -o -printf '%y %m %p\n' | sort)
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./tmp -o -path ./run \
    -o -path ./var/log -o -path ./var/cache -o -path ./var/lib -o -path ./home \) -prune \
    -o -type f -print0 | sort -z | xargs -0 md5sum)
}

step "apt-get remove, then purge"
in_root apt-get remove -y -q shelfy >"$out/remove.log" 2>&1 || { tail -20 "$out/remove.log"; exit 1; }
# Without conffiles the removal may already have purged it.
if in_root dpkg-query -W shelfy >/dev/null 2>&1; then
  in_root apt-get purge -y -q shelfy >"$out/purge.log" 2>&1 || { tail -20 "$out/purge.log"; exit 1; }
fi
status=$(in_root dpkg-query -W -f='${Status}' shelfy 2>/dev/null || true)
case "$status" in
  "" | *not-installed) ok "dpkg knows shelfy no more ('${status:-unknown}')" ;;
  *) fail "after purge shelfy's status is '$status'" ;;
esac
left=()
while IFS= read -r path; do
  [ -n "$path" ] && [ "$path" != "/." ] || continue
  if [ -L "$root$path" ] || [ -f "$root$path" ]; then
    left+=("$path")
  elif [ -d "$root$path" ] && ! in_root dpkg-query -S "$path" >/dev/null 2>&1; then
    left+=("$path/")
  fi
done <<<"$listing"
ls "$root/var/lib/dpkg/info/" | grep -q '^shelfy\.' && left+=("/var/lib/dpkg/info/shelfy.*")
if [ ${#left[@]} -eq 0 ]; then
  ok "none of the package's $(grep -c . <<<"$listing") paths is left"
else
  fail "left behind: ${left[*]}"
fi

step "once more, with the dependencies in place: install, start, purge, compare the whole system"
snapshot >"$out/before.txt"
in_root apt-get install -y -q "/tmp/$(basename "$deb")" >"$out/install2.log" 2>&1 || { tail -20 "$out/install2.log"; exit 1; }
in_root /usr/games/shelfy --version >/dev/null || fail "the second installation does not start"
in_root apt-get purge -y -q shelfy >"$out/purge2.log" 2>&1 || { tail -20 "$out/purge2.log"; exit 1; }
snapshot >"$out/after.txt"
if diff -u "$out/before.txt" "$out/after.txt" >"$out/system.diff"; then
  ok "the system is file for file as before the installation"
else
  fail "the system differs after install and purge:"
  grep '^[-+][^-+]' "$out/system.diff" | head -20
fi

echo
if [ "$failures" = 0 ]; then
  echo "deb-test: all checks passed"
else
  echo "deb-test: $failures check(s) failed"
fi
[ "$failures" = 0 ]
