#!/usr/bin/env bash
# make install and make uninstall, as their scripts do them, into a staging DESTDIR: uninstall
# removes every installed file and the directories install made, also after make clean took
# the build tree's manifest away and after a second install found them made, and leaves a
# directory that was there before; one from another DESTDIR leaves the install and its record.
# Usage: tests/install/uninstall_test.sh BUILD SCRIPTS
set -euo pipefail
build=${1:?usage: uninstall_test.sh BUILD SCRIPTS} scripts=${2:?}
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
prefix=/usr/local
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

install() { "$scripts/install-tree" "$build" "$prefix" "$1" "$work/record" > /dev/null; }
uninstall() { "$scripts/uninstall-tree" "$prefix" "$1" "$work/record"; }
left() { find "$1" -mindepth 1 2> /dev/null | sort || true; }

# name, what is there before the install, whether the record is lost before the uninstall,
# how many times make install ran, whether an uninstall from another DESTDIR comes first
cases=(
  "recorded:none:keep:1:no"
  "after make clean:none:lose:1:no"
  "bin was there before:bin:keep:1:no"
  "bin was there before, no record:bin:lose:1:no"
  "installed twice:none:keep:2:no"
  "installed twice, bin there before:bin:keep:2:no"
  "an uninstall from elsewhere first:none:keep:1:elsewhere"
)
for case in "${cases[@]}"; do
  IFS=: read -r name before record installs first <<< "$case"
  stage="$work/stage"
  rm -rf -- "$stage" "$work/record" "$work/elsewhere"
  [ "$before" = bin ] && mkdir -p "$stage$prefix/bin"
  for ((run = 0; run < installs; run++)); do install "$stage"; done
  installed=$(find "$stage" -type f | wc -l)
  [ "$installed" -ge 7 ] || fail "$name: install put $installed files in place"
  [ "$record" = lose ] && rm -rf -- "$work/record"
  if [ "$first" = elsewhere ]; then
    mkdir -p "$work/elsewhere"
    said=$(uninstall "$work/elsewhere")
    grep -q "under $stage$prefix, not $work/elsewhere$prefix" <<< "$said" ||
      fail "$name: it did not say where the last install went: $said"
    [ "$(find "$stage" -type f | wc -l)" -eq "$installed" ] ||
      fail "$name: an uninstall from elsewhere took files of the install"
    [ -e "$work/record" ] || fail "$name: an uninstall from elsewhere took the record"
  fi
  said=$(uninstall "$stage")
  grep -q "removed '$stage$prefix/bin/ridizudi'" <<< "$said" || fail "$name: it did not say so:
$said"
  files=$(find "$stage" -type f 2> /dev/null || true)
  [ -z "$files" ] || fail "$name: files left: $files"
  [ ! -e "$stage$prefix/share/doc/ridizudi" ] || fail "$name: the doc directory is left"
  if [ "$before" = bin ]; then
    [ -d "$stage$prefix/bin" ] || fail "$name: a directory that was there before went"
  fi
  if [ "$record" = keep ] && [ "$before" = none ]; then
    [ ! -e "$stage" ] || fail "$name: directories install made are left: $(left "$stage")"
  fi
  [ ! -e "$work/record" ] || fail "$name: the record stays"
  again=$(uninstall "$stage")
  grep -q "Nothing to remove" <<< "$again" || fail "$name: a second uninstall said: $again"
done

[ "$failures" -eq 0 ] || exit 1
echo "install and uninstall: ok"
