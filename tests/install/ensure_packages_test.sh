#!/usr/bin/env bash
# scripts/ensure-packages as root installs what is missing without asking, so before it installs
# it names every package that comes, those the asked ones need included; installed ones are not
# asked for. dpkg-query, id and apt-get are stand-ins on the PATH.
# Usage: tests/install/ensure_packages_test.sh SCRIPTS
set -euo pipefail
scripts=${1:?usage: ensure_packages_test.sh SCRIPTS}
tools=$(mktemp -d)
trap 'rm -rf -- "$tools"' EXIT
cat >"$tools/dpkg-query" <<'STUB'
#!/bin/sh
[ "$3" = cmake ] && printf 'install ok installed'
exit 0
STUB
cat >"$tools/id" <<'STUB'
#!/bin/sh
echo 0
STUB
cat >"$tools/apt-get" <<'STUB'
#!/bin/sh
case " $* " in
*" update "*) ;;
*" -s "*)
  echo "NOTE: This is only a simulation!"
  for package in libfirst-perl libsecond-perl lintian; do
    echo "Inst $package (1.0 Debian:12/stable [all])"
    echo "Conf $package (1.0 Debian:12/stable [all])"
  done ;;
*) echo "apt-get installs: $*" ;;
esac
STUB
chmod +x "$tools"/*

output=$(PATH="$tools:$PATH" "$scripts/ensure-packages" cmake lintian)
expected="Installing with apt-get, for lintian, 3 packages:
  libfirst-perl libsecond-perl lintian
apt-get installs: install -y -qq --no-install-recommends lintian"
if [ "$output" != "$expected" ]; then
  echo "FAIL: ensure-packages said:
$output
where it should say:
$expected" >&2
  exit 1
fi
echo "ok: every package named before the install"
