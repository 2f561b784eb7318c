#!/usr/bin/env bash
# Builds the Debian package of the game into build-deb/ and checks it with
# lintian (any error fails). The package is built from a copy of the files
# git knows (committed or not), so no build folder of the work tree goes in.
# SHELFY_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --deb
out=$PWD/build-deb
version=$(dpkg-parsechangelog -S Version)
src=$out/shelfy-$version
rm -rf "$out"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

# Whatever debian/control asks for beyond what the set-up installed.
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! (cd "$src" && dpkg-checkbuilddeps >/dev/null 2>&1); then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends "$src"
fi

(cd "$src" && DEB_BUILD_OPTIONS="parallel=${SHELFY_JOBS:-$(nproc)}" dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || {
  tail -40 "$out/build.log"
  echo "deb.sh: the package build failed (whole log: $out/build.log)" >&2
  exit 1
}
changes=$(ls "$out"/shelfy_"$version"_*.changes)
echo "Built:"
(cd "$out" && ls -1 ./*.deb)
echo "lintian:"
lintian --fail-on error --tag-display-limit 0 "$changes"
echo "lintian: no error"
