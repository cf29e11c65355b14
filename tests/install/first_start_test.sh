#!/usr/bin/env bash
# The README's first start, as a new user types it: its lines name the sample where make install
# and the package put it, and, after make install into a staging DESTDIR (standing for /usr/local)
# and in a home of their own, they make the first run in ~/muses; the quiet login line then
# prints the next day's screen as text, with nothing drawn.
# Usage: tests/install/first_start_test.sh BUILD SCRIPTS README
set -euo pipefail
build=${1:?usage: first_start_test.sh BUILD SCRIPTS README} scripts=${2:?} readme=${3:?}
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

sample=share/doc/ridizudi/RIDIZUDI.TXT
starts=$(sed -n 's|^    \(mkdir -p ~/muses && cp -i /.* ~/muses && ridizudi -C ~/muses\)$|\1|p' "$readme")
installed=$(grep -F " /usr/local/$sample " <<< "$starts" || true)
packaged=$(grep -F " /usr/$sample " <<< "$starts" || true)
[ -n "$installed" ] || fail "README gives no first start with the sample make install puts in place"
[ -n "$packaged" ] || fail "README gives no first start with the package's sample"
grep -qxF "./usr/$sample" "$scripts/check-package" ||
  fail "the package's listing holds no /usr/$sample"

stage="$work/stage"
"$scripts/install-tree" "$build" /usr/local "$stage" "$work/record" > /dev/null
[ -f "$stage/usr/local/$sample" ] || fail "make install puts no sample at /usr/local/$sample"

# The user's own shell, with the staged tree in the place of /usr/local.
as_user() {
  HOME="$work/home" PATH="$stage/usr/local/bin:$PATH" bash "$@" < /dev/null
}
mkdir -p "$work/home"
if [ -n "$installed" ]; then
  as_user -c "${installed//\/usr\/local\//$stage/usr/local/}" > "$work/first" 2>&1 ||
    fail "the first start failed: $(cat "$work/first")"
  grep -q "Welcome. This is the first muse" "$work/first" ||
    fail "the first start showed no first muse: $(cat "$work/first")"
  cmp -s "$stage/usr/local/$sample" "$work/home/muses/RIDIZUDI.TXT" || fail "no sample in ~/muses"
  [ -f "$work/home/muses/RIDIZUDI.LOC" ] || fail "no pointer file in ~/muses"
fi

quiet=$(sed -n 's#^    \(case \$- in \*i\*) ridizudi -C ~/muses | cat ;; esac\)$#\1#p' "$readme")
[ -n "$quiet" ] || fail "README gives no quiet login line"
if [ -n "$quiet" ] && [ -n "$installed" ]; then
  # An interactive shell, as at a login; bash tells on standard error that it has no terminal.
  as_user -ic "$quiet" > "$work/login" 2> /dev/null || fail "the quiet login line failed"
  grep -q "A road walked every morning" "$work/login" ||
    fail "the quiet login line showed no second muse: $(cat "$work/login")"
  ! grep -q $'\e' "$work/login" || fail "the quiet login line drew on the terminal"
fi

[ "$failures" -eq 0 ]
