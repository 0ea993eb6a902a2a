# The libraries of a cross build (Windows, the web), built from Debian's own source packages
# into one prefix that is cached outside the work tree under a key; sourced by
# tools/windows-deps.sh and tools/web-deps.sh, which say what to build and how.
#
# The caller sets these, defines build_libraries and then calls source_prefix_main "$@":
#   deps_name          its name in messages ("windows-deps")
#   deps_default_cache CACHE_ROOT unless one is given
#   sources            the source packages, in the order they are built
#   dev_package        source package -> the -dev package whose installed version it takes
#   host_packages      Debian packages the build needs on this machine
#   compiler_packages  what compiles the libraries: a new version of any makes a new prefix
#   key_files          files (from the work tree's root) whose contents are part of the key
#   licence_files      source package -> its licence files, from its own tree
# build_libraries builds every library into $stage from $work_src/<source package>, mostly
# with build_library (and build_text_libraries) after setting cmake_common, the arguments every library's configure step
# gets; step, say and the variables jobs, work_src and stage are at its service.
#
# The command line (source_prefix_main's arguments): [--print-prefix] [CACHE_ROOT]
#   CACHE_ROOT      where everything goes. Keep it outside the work tree.
#   --print-prefix  builds nothing and installs nothing: prints the path of the finished
#                   prefix and exits 0, or exits 1 when there is none yet.
#   JOBS            (environment) parallel compile jobs; default nproc.
#
# Prints the prefix's path, and nothing else, on standard output; progress, the time of each
# step and errors go to standard error.
#
# The versions are those of the Linux -dev packages installed here (libsdl2-dev, ...), so
# every build uses the same code; where such a package is not installed, or its version has
# left the archive, the newest version of bookworm (with its updates and security fixes) is
# taken instead. The prefix is CACHE_ROOT/prefix-KEY, where KEY covers those versions, the
# compilers' versions and the key files (this file among them); a finished prefix with the
# same key is used as it is, in a second or two. Only a finished one has that name: the build
# goes to a temporary folder that is renamed at the very end.
#
# The prefix holds, beside include/ and lib/ (with CMake packages in lib/cmake/):
#   deps-versions.txt            one line per source package: name=version;
#   share/licenses/PACKAGE/      each library's licence and Debian's copyright file.
# CACHE_ROOT also keeps the downloaded sources (downloads/), the private apt state (apt/) and
# the logs of the last build (logs/, with timings.txt).
#
# Installs the missing host packages with apt-get (through sudo when not root). The sources
# come through apt-get's own verification of Debian's signed index, with a configuration of
# our own (CACHE_ROOT/apt): the machine's apt sources are neither used nor changed.

source_prefix_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

say() { echo "$deps_name: $*" >&2; }

# Installed packages: version and source package version by name, from one dpkg-query.
declare -A installed=() installed_source=()
look_up_installed() {  # look_up_installed PACKAGE...
  local name want ok state version source_version
  installed=() installed_source=()
  while read -r name want ok state version source_version; do
    [ "$want $ok $state" = 'install ok installed' ] || continue
    installed[$name]=$version
    installed_source[$name]=$source_version
  done < <(dpkg-query -W -f='${Package} ${Status} ${Version} ${source:Version}\n' "$@" 2>/dev/null ||
           true)
}

# Microseconds since the epoch, whatever the locale's decimal sign.
now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
seconds_since() {  # seconds_since START_US -> "12.3"
  local d=$(($(now_us) - $1))
  printf '%d.%d' $((d / 1000000)) $((d / 100000 % 10))
}

timings=''  # logs/timings.txt once a build starts; until then the lines wait here:
timing_lines=()
report_time() {  # report_time LABEL START_US
  local line
  line=$(printf '  %-28s %6s s' "$1" "$(seconds_since "$2")")
  echo "$line" >&2
  timing_lines+=("$line")
  [ -z "$timings" ] || echo "$line" >>"$timings"
}

# step LABEL COMMAND...: runs COMMAND (a function too, under set -e) with its output in
# logs/LABEL.log and reports its time; when it fails, shows the end of the log and stops.
step() {
  local label=$1 log t0 status
  shift
  log=$logs/${label// /-}.log
  mkdir -p "$logs"
  t0=$(now_us)
  set +e
  (set -e; "$@") >"$log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    say "$label failed (status $status); the end of $log:"
    tail -n 40 "$log" >&2
    exit 1
  fi
  report_time "$label" "$t0"
}

# build_library LABEL SOURCE [CMAKE OPTIONS...]: configures, builds and installs one library
# with CMake into $stage, with cmake_common and the options given.
build_library() {
  local label=$1 src=$work_src/$2 build=$work/build/$2
  shift 2
  step "$label configure" cmake -S "$src" -B "$build" "${cmake_common[@]}" "$@"
  step "$label build" cmake --build "$build" -j "$jobs"
  step "$label install" cmake --install "$build"
}

# FreeType with nothing from outside (without zlib it takes its own copy, for .gz fonts), and
# SDL2_ttf on it (Debian's source has no bundled FreeType and HarfBuzz): the same on every
# system.
build_text_libraries() {
  build_library FreeType freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build_library SDL2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
}

source_prefix_main() {
  local print_only=0 cache_arg='' started
  while [ $# -gt 0 ]; do
    case "$1" in
      --print-prefix) print_only=1 ;;
      -h | --help) source_prefix_usage ;;
      -*) say "unknown option $1"; source_prefix_usage ;;
      *) [ -z "$cache_arg" ] || source_prefix_usage; cache_arg=$1 ;;
    esac
    shift
  done

  cache=${cache_arg:-$deps_default_cache}
  mkdir -p "$cache"
  cache=$(cd "$cache" && pwd)
  jobs=${JOBS:-$(nproc)}
  logs=$cache/logs
  started=$(now_us)

  # ---- host packages ---------------------------------------------------------------------
  look_up_installed "${host_packages[@]}" "${compiler_packages[@]}" "${dev_package[@]}"
  if [ $print_only -eq 0 ]; then
    local missing=() p t0
    for p in "${host_packages[@]}"; do
      [ -n "${installed[$p]:-}" ] || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
      say "installing ${missing[*]}"
      t0=$(now_us)
      local sudo=()
      [ "$(id -u)" -eq 0 ] || sudo=(sudo)
      export DEBIAN_FRONTEND=noninteractive
      "${sudo[@]}" apt-get update -qq >&2
      "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
      report_time 'host packages' "$t0"
      look_up_installed "${host_packages[@]}" "${compiler_packages[@]}" "${dev_package[@]}"
    fi
  fi

  # ---- versions and the prefix's name ----------------------------------------------------
  declare -gA version=()
  local s
  for s in "${sources[@]}"; do
    version[$s]=${installed_source[${dev_package[$s]}]:-}
  done

  # The quick way, without the network: the installed versions' prefix is there.
  local all_known=1
  for s in "${sources[@]}"; do [ -n "${version[$s]}" ] || all_known=0; done
  if [ $all_known -eq 1 ]; then
    prefix=$(prefix_name)
    ! finished "$prefix" || hand_out "$prefix"
  fi

  # From here on one run at a time per cache: whoever waited may find the prefix finished.
  exec 9>"$cache/lock"
  if ! flock -n 9; then
    say "waiting for another run in $cache"
    flock 9
  fi

  # The private apt configuration: deb-src entries only, its state and cache in CACHE_ROOT/apt.
  local apt_dir=$cache/apt
  apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
               -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  # As root, apt downloads as its own user, who may not enter CACHE_ROOT (~ is private).
  [ "$(id -u)" -ne 0 ] || apt_options+=(-o "APT::Sandbox::User=root")
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/sources.list.d/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  step 'apt index' apt-get "${apt_options[@]}" update

  # Each version as the archive has it: the installed one where it is still there, else the
  # newest.
  local available newest v
  for s in "${sources[@]}"; do
    mapfile -t available < <(apt-cache "${apt_options[@]}" showsrc --only-source "$s" |
                             sed -n 's/^Version: //p' | sort -u)
    [ ${#available[@]} -gt 0 ] || { say "the archive has no source package $s"; exit 1; }
    newest=${available[0]}
    for v in "${available[@]}"; do
      ! dpkg --compare-versions "$v" gt "$newest" || newest=$v
    done
    if [ -z "${version[$s]}" ]; then
      say "${dev_package[$s]} is not installed: taking $s $newest, the newest"
      version[$s]=$newest
    elif ! printf '%s\n' "${available[@]}" | grep -qxF -- "${version[$s]}"; then
      say "$s ${version[$s]} of the installed ${dev_package[$s]} has left the archive:" \
          "taking $newest, the newest"
      version[$s]=$newest
    fi
  done
  prefix=$(prefix_name)
  ! finished "$prefix" || hand_out "$prefix"
  if [ $print_only -eq 1 ]; then
    say "no finished prefix for these versions in $cache yet (tools/$deps_name.sh builds it)"
    exit 1
  fi

  # ---- sources ---------------------------------------------------------------------------
  # Whatever a killed build left behind: we hold the lock, so none of it is in use.
  rm -rf "$cache"/build.* "$cache"/prefix-*.partial
  find "$logs" -name '*.log' ! -name apt-index.log -delete
  timings=$logs/timings.txt
  printf '%s\n' "${timing_lines[@]}" >"$timings"
  say "building $prefix from:"
  for s in "${sources[@]}"; do say "  $s ${version[$s]}"; done

  work=$(mktemp -d "$cache/build.XXXXXX")
  work_src=$work/src
  stage=$prefix.partial
  downloads=$cache/downloads
  mkdir -p "$stage" "$downloads"

  step 'download sources' fetch_sources
  step 'unpack sources' unpack_sources
  # Downloads of versions no longer in use go.
  local f name used
  for f in "$downloads"/*; do
    name=${f##*/}
    used=0
    for s in "${sources[@]}"; do
      case "$name" in
        "${s}_$(file_version "$s")."* | "${s}_$(upstream_version "$s").orig"*) used=1 ;;
      esac
    done
    [ $used -eq 1 ] || rm -f "$f"
  done

  # ---- builds ----------------------------------------------------------------------------
  # pkg-config sees the prefix alone, never the Linux host's .pc files.
  export PKG_CONFIG_LIBDIR=$stage/lib/pkgconfig PKG_CONFIG_PATH=''
  build_libraries

  # ---- what the prefix says about itself -------------------------------------------------
  for s in "${sources[@]}"; do echo "$s=${version[$s]}"; done >"$stage/deps-versions.txt"
  step 'licences' collect_licences
  step 'relocate' relocate

  # The stamp last, then the name: a prefix with this name is always a finished one.
  key_text >"$stage/.finished"
  rm -rf "$prefix"
  mv -T "$stage" "$prefix"
  rm -rf "$work"

  # Older prefixes go, except the one used last before this (another branch may still want
  # it).
  local others old
  mapfile -t others < <(find "$cache" -mindepth 2 -maxdepth 2 -path "$cache/prefix-*/.finished" \
                          -printf '%T@ %h\n' | sort -rn | cut -d' ' -f2- | grep -vxF -- "$prefix" || true)
  for old in "${others[@]:1}"; do rm -rf "$old"; done
  for old in "$cache"/prefix-*; do
    [ "$old" = "$prefix" ] || finished "$old" || rm -rf "$old"
  done

  report_time 'total' "$started"
  say "$(du -sh "$prefix" | cut -f1) in $prefix"
  echo "$prefix"
}

source_prefix_usage() {
  echo "usage: tools/$deps_name.sh [--print-prefix] [CACHE_ROOT]" >&2
  exit 2
}

# The key covers the sources, and what compiles them.
key_text() {
  local s p
  for s in "${sources[@]}"; do echo "$s=${version[$s]}"; done
  for p in "${compiler_packages[@]}"; do echo "$p=${installed[$p]:-}"; done
  (cd "$source_prefix_root" && sha256sum "${key_files[@]}" tools/source-prefix.sh)
}
prefix_name() { echo "$cache/prefix-$(key_text | sha256sum | cut -c1-16)"; }
finished() { [ -f "$1/.finished" ]; }
hand_out() {  # prints the prefix and ends; the stamp's time says when it was last used
  touch "$1/.finished"
  echo "$1"
  exit 0
}

# The file names of a source package: NAME_VERSION.dsc, NAME_VERSION.debian.tar.xz (both
# without the epoch) and NAME_UPSTREAM.orig.tar.* (the version without the Debian revision).
file_version() { echo "${version[$1]#*:}"; }
upstream_version() { local v; v=$(file_version "$1"); echo "${v%-*}"; }

# apt skips the files it already has in downloads/.
fetch_sources() {
  local s wanted=()
  for s in "${sources[@]}"; do wanted+=("$s=${version[$s]}"); done
  cd "$downloads"
  apt-get "${apt_options[@]}" source --download-only --only-source "${wanted[@]}"
}
# With Debian's patches applied. The .dsc signatures are not checked (that needs
# debian-keyring): apt has already checked each file's hash against the signed index.
unpack_sources() {
  local s
  mkdir -p "$work_src"
  for s in "${sources[@]}"; do
    dpkg-source --no-check -x "$downloads/${s}_$(file_version "$s").dsc" "$work_src/$s"
  done
}

# Each library's licence as its authors wrote it, and Debian's copyright file, which also
# covers the code they bundle (FreeType's zlib copy, for one).
collect_licences() {
  local s f dir
  for s in "${sources[@]}"; do
    dir=$stage/share/licenses/$s
    mkdir -p "$dir"
    cp "$work_src/$s/debian/copyright" "$dir/copyright"
    for f in ${licence_files[$s]}; do cp "$work_src/$s/$f" "$dir/"; done
  done
  # SDL2 and SDL2_ttf install their own copies under their own names.
  rm -rf "$stage/share/licenses/SDL2" "$stage/share/licenses/SDL2_ttf"
}

# The installed files (.pc, sdl2-config, some CMake files) name the temporary folder; they
# are to name the final one.
relocate() {
  { grep -rlIF -- "$stage" "$stage" || true; } | while read -r f; do
    echo "$f"
    FROM=$stage TO=$prefix perl -pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/g' "$f"
  done
  if grep -rlF -- "$stage" "$stage"; then
    echo "these files still name $stage"
    return 1
  fi
}
