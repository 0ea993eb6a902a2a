#!/usr/bin/env bash
# Proves the release reproducible: makes it twice with tools/release.sh, at the same time, and
# passes only when every file of the two is the same, byte for byte.
#
#   tools/check-release.sh [OUT]      (default: build-release, in the work tree)
#
# The two releases, OUT/first and OUT/second, are made of the work tree as it is: HEAD where
# nothing has changed, else a commit of the work tree, HEAD's child, that names no branch (the
# repository keeps it as a loose object until git gc); of a tree without a repository (the
# release's source, unpacked), a commit in a repository of its own. Each run has a clone of
# its own in a temporary folder, and its own build folders; they share nothing but the
# libraries' caches.
# They differ in every way a build's surroundings can:
#
#                      first               second
#   folders            <tmp>/first/...     <tmp>/second/a/longer/way/... (checkout and builds)
#   time               now                 397 days, 7 hours and 13 minutes on (faketime)
#   time zone          UTC                 UTC+13:45
#   umask              022                 002
#   locale             C.UTF-8             ru_RU.UTF-8 (made from glibc's sources where the
#                                          system lacks it), else another the system has
#   jobs               nproc               a quarter of them, at least one
#
# On a difference, prints the first lines of what Debian's diffoscope finds in each file that
# differs, and fails. On success, each file's SHA-256. The runs' own output is in
# OUT/first.log and OUT/second.log. Needs faketime and diffoscope (tools/deps.sh test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-release}")
cd "$root"
say() { echo "check-release: $*" >&2; }
for tool in faketime diffoscope git; do
  command -v "$tool" >/dev/null || { say "$tool is missing (tools/deps.sh test installs it)"; exit 1; }
done
mkdir -p "$out"
rm -rf "$out/first" "$out/second" "$out/first.log" "$out/second.log"
base=$(mktemp -d "${TMPDIR:-/tmp}/snezhki-check-release.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$base"
}
trap cleanup EXIT

# --- What to release ---------------------------------------------------------------------
# The work tree, untracked files included (but for those git ignores), through an index of
# our own; the commit takes HEAD's authors and times, so the same work tree makes the same one.
repository=$root
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  commit=$(git rev-parse HEAD)
  index=$base/index
  cp "$(git rev-parse --git-path index)" "$index"
  GIT_INDEX_FILE=$index git add -A
  tree=$(GIT_INDEX_FILE=$index git write-tree)
  if [ "$tree" != "$(git rev-parse 'HEAD^{tree}')" ]; then
    commit=$(GIT_AUTHOR_NAME=$(git log -1 --format=%an) GIT_AUTHOR_EMAIL=$(git log -1 --format=%ae) \
             GIT_AUTHOR_DATE=$(git log -1 --format=%aD) GIT_COMMITTER_NAME=$(git log -1 --format=%cn) \
             GIT_COMMITTER_EMAIL=$(git log -1 --format=%ce) GIT_COMMITTER_DATE=$(git log -1 --format=%cD) \
             git commit-tree "$tree" -p HEAD -m "The work tree of $(git rev-parse --short HEAD), not committed")
    say "the work tree has changes: releasing them as commit $commit, HEAD's child"
  fi
else
  # A tree without its repository, such as the release's source unpacked: a repository of its
  # own in the temporary folder, the tree its one commit, at the time its files bear (the
  # commit's, in the release's tarball).
  repository=$base/repository
  when=@${SOURCE_DATE_EPOCH:-$(stat -c %Y CMakeLists.txt)}
  git init -q "$repository"
  export GIT_DIR=$repository/.git GIT_WORK_TREE=$root
  git add -A
  commit=$(GIT_AUTHOR_NAME=snezhki GIT_AUTHOR_EMAIL=snezhki@localhost GIT_AUTHOR_DATE=$when \
           GIT_COMMITTER_NAME=snezhki GIT_COMMITTER_EMAIL=snezhki@localhost GIT_COMMITTER_DATE=$when \
           git commit-tree "$(git write-tree)" -m "The tree in $root")
  git update-ref HEAD "$commit"
  unset GIT_DIR GIT_WORK_TREE
  say "no repository here: releasing the tree as commit $commit of a repository of its own"
fi

# --- The second run's locale -------------------------------------------------------------
second_locale=ru_RU.UTF-8
locpath=''
if ! locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
  # glibc's own definition, compiled into a folder of ours (LOCPATH), as locale-gen would
  # into the system's. localedef's warnings about the definition make no locale worse.
  mkdir -p "$base/locales"
  localedef -i ru_RU -f UTF-8 "$base/locales/ru_RU.UTF-8" >/dev/null 2>&1 || true
  if [ -f "$base/locales/ru_RU.UTF-8/LC_CTYPE" ]; then
    locpath=$base/locales
  else
    second_locale=$(locale -a | grep -vix 'c\|posix\|c\.utf-\?8' | head -n1 || true)
    second_locale=${second_locale:-POSIX}
    say "no ru_RU.UTF-8 here, nor a way to make it: the second run has the locale $second_locale"
  fi
fi

jobs=$(nproc)
second_jobs=$((jobs / 4))
[ "$second_jobs" -ge 1 ] || second_jobs=1

# run NAME CHECKOUT TMP UMASK TZ LOCALE JOBS [COMMAND PREFIX...]: one release into OUT/NAME,
# in the background.
run() {
  local name=$1 checkout=$2 tmp=$3 mask=$4 zone=$5 locale=$6 jobs=$7
  shift 7
  mkdir -p "$tmp" "$(dirname "$checkout")"
  git clone -q --shared --no-checkout "$repository" "$checkout"
  git -C "$checkout" checkout -q --detach "$commit"
  (
    umask "$mask"
    [ -z "$locpath" ] || [ "$name" = first ] || export LOCPATH=$locpath
    export TMPDIR=$tmp TZ=$zone LANG=$locale LC_ALL=$locale JOBS=$jobs
    exec setsid "$@" "$checkout/tools/release.sh" "$out/$name"
  ) </dev/null >"$out/$name.log" 2>&1 &
  pids+=($!)
}
later=$((397 * 86400 + 7 * 3600 + 13 * 60))
run first "$base/first/snezhki" "$base/first/tmp" 022 UTC0 C.UTF-8 "$jobs"
run second "$base/second/a/longer/way/to/the/checkout/snezhki" "$base/second/a/longer/way/tmp" \
  002 '<+1345>-13:45' "$second_locale" "$second_jobs" faketime -f "+$later"
say "two releases of $commit: the first with $jobs jobs, the second with $second_jobs, under" \
    "$second_locale, UTC+13:45, umask 002 and faketime, $((later / 86400)) days on"
failed=0
for i in 0 1; do
  name=$([ $i -eq 0 ] && echo first || echo second)
  if ! wait "${pids[$i]}"; then
    say "the $name release failed; the end of $out/$name.log:"
    tail -n 30 "$out/$name.log" | sed 's/^/    /' >&2
    failed=1
  fi
done
pids=()
[ $failed -eq 0 ] || exit 1

# --- The comparison ----------------------------------------------------------------------
first=$(cd "$out/first" && LC_ALL=C ls -A)
second=$(cd "$out/second" && LC_ALL=C ls -A)
if [ "$first" != "$second" ]; then
  say "the two releases hold other files:"
  diff <(echo "$first") <(echo "$second") | sed 's/^/    /' >&2
  exit 1
fi
differ=()
while read -r f; do
  cmp -s "$out/first/$f" "$out/second/$f" || differ+=("$f")
done <<<"$first"
if [ ${#differ[@]} -gt 0 ]; then
  for f in "${differ[@]}"; do
    say "$f differs; diffoscope's first lines:"
    { diffoscope --no-progress "$out/first/$f" "$out/second/$f" || true; } 2>&1 | head -n 60 | sed 's/^/    /' >&2
  done
  say "not reproducible: ${differ[*]}"
  exit 1
fi
say "the two releases are the same, file for file:"
mapfile -t files <<<"$first"
(cd "$out/first" && sha256sum "${files[@]}") | sed 's/^/    /'
