#!/usr/bin/env bash
# The installed tree as a host receives it: `cmake --install` into a temporary prefix,
# then one check per call, read from the installed files.
#   install_test.sh install  BUILD PREFIX
#   install_test.sh files    PREFIX
#   install_test.sh elf      PREFIX BUILD SAMPLE
#   install_test.sh man      PREFIX BUILD
#   install_test.sh parts    BUILD WORK EXAMPLES
#   install_test.sh example  cmake|pkg-config PREFIX EXAMPLES WORK SAMPLE
#   install_test.sh version  PREFIX WORK VERSION
# EXAMPLE_CC, EXAMPLE_FLAGS and EXAMPLE_LIBS (the example's compiler, its compile and
# link flags, and libraries to link last: the sanitizers of the build under test) may be set.
set -euo pipefail
export LC_ALL=C

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The dynamic section entry (SONAME, RUNPATH, NEEDED) of an ELF file, one a line.
dynamic() {
  readelf -d "$1" | sed -n "s/.*($2) *[^\[]*\[\(.*\)\]$/\1/p"
}

cmd_install() {
  local build=$1 prefix=$2
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
}

# Every installed file and link, against the list a host is promised.
cmd_files() {
  local prefix=$1
  local expected="bin/xfert2 f
include/qvhost.h f
include/qvrxfrt2.h f
lib/cmake/qvrxfrt2/qvrxfrt2Config.cmake f
lib/cmake/qvrxfrt2/qvrxfrt2ConfigVersion.cmake f
lib/cmake/qvrxfrt2/qvrxfrt2HostTargets-CONFIG.cmake f
lib/cmake/qvrxfrt2/qvrxfrt2HostTargets.cmake f
lib/cmake/qvrxfrt2/qvrxfrt2Targets-CONFIG.cmake f
lib/cmake/qvrxfrt2/qvrxfrt2Targets.cmake f
lib/libqvplatform.so f
lib/libqvrflat.so f
lib/libqvrkw.so f
lib/libqvrufx.so f
lib/libqvrxfrt2.so l libqvrxfrt2.so.1
lib/libqvrxfrt2.so.1 l libqvrxfrt2.so.1.0.0
lib/libqvrxfrt2.so.1.0.0 f
lib/pkgconfig/qvrxfrt2-host.pc f
lib/pkgconfig/qvrxfrt2.pc f
share/man/man1/xfert2.1 f
share/qvrxfrt2/t2.kw f"
  # The per-configuration target files carry the build type's name in lower case.
  local actual
  actual=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P %y %l\n' |
           sed -e 's/ $//' -e 's/Targets-[a-z]*\.cmake/Targets-CONFIG.cmake/' | sort)
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the installed files differ from the expected list (< expected, > installed)"
  fi
  [ -s "$prefix/share/qvrxfrt2/t2.kw" ] || fail "the installed keyword file is empty"
  echo "installed files ok"
}

# SONAME and RUNPATH from the installed binaries: relative to each file, nothing of the
# build tree, and enough for the loader without LD_LIBRARY_PATH, also once the tree has
# been moved elsewhere, where xfert2 then transfers a sample.
cmd_elf() {
  local prefix=$1 build=$2 sample=$3
  local lib=$prefix/lib
  [ "$(dynamic "$lib/libqvrxfrt2.so.1.0.0" SONAME)" = libqvrxfrt2.so.1 ] ||
    fail "SONAME of libqvrxfrt2.so.1.0.0 is '$(dynamic "$lib/libqvrxfrt2.so.1.0.0" SONAME)'"
  local f runpath want
  for f in bin/xfert2 lib/libqvrxfrt2.so.1.0.0 lib/libqvrflat.so lib/libqvrkw.so \
           lib/libqvplatform.so lib/libqvrufx.so; do
    runpath=$(dynamic "$prefix/$f" RUNPATH)
    case $f in bin/*) want='$ORIGIN/../lib' ;; *) want='$ORIGIN' ;; esac
    [ "$runpath" = "$want" ] || fail "RUNPATH of $f is '$runpath', not '$want'"
    if readelf -d "$prefix/$f" | grep -F -q "$build"; then fail "$f names the build tree"; fi
  done
  [ "$(dynamic "$prefix/bin/xfert2" NEEDED | grep -c '^libqvrflat.so$')" = 1 ] ||
    fail "xfert2 does not need libqvrflat.so"
  local moved=$prefix-moved
  rm -rf "$moved"
  cp -a "$prefix" "$moved"
  local where
  for f in bin/xfert2 lib/libqvrxfrt2.so.1; do
    where=$(env -u LD_LIBRARY_PATH ldd "$moved/$f")
    if echo "$where" | grep -q 'not found'; then fail "ldd $f: $where"; fi
    local flat
    flat=$(echo "$where" | sed -n 's/^[[:space:]]*libqvrflat\.so => \(.*\) (0x.*/\1/p')
    [ -n "$flat" ] && [ "$(readlink -f "$flat")" = "$(readlink -f "$moved/lib/libqvrflat.so")" ] ||
      fail "$f of the moved tree does not load its own libqvrflat.so: $where"
  done
  local libdir
  libdir=$(PKG_CONFIG_PATH="$moved/lib/pkgconfig" pkg-config --variable=libdir qvrxfrt2)
  [ "$(readlink -f "$libdir")" = "$(readlink -f "$moved/lib")" ] ||
    fail "pkg-config of the moved tree names $libdir"
  # The moved xfert2 runs a transfer with the keyword file of its own tree by default.
  (cd "$moved" && env -u LD_LIBRARY_PATH bin/xfert2 transfer "$sample" --db moved.db -q \
     --log moved.log) || fail "the moved xfert2 cannot transfer $sample"
  if grep -q 'Failed BSearch' "$moved/moved.log"; then fail "the moved xfert2 read no keyword file"; fi
  [ "$(sqlite3 "$moved/moved.db" 'SELECT count(*) FROM client')" = 3 ] ||
    fail "the moved xfert2 did not store the sample's three clients"
  rm -rf "$moved"
  echo "SONAME and RUNPATH ok"
}

# The man page: a section for each subcommand's help, and nothing of the build tree.
cmd_man() {
  local page=$1/share/man/man1/xfert2.1 build=$2
  local sections
  sections=$(sed -n 's/^\.SH "\(XFERT2 .*\)"$/\1/p' "$page")
  [ "$sections" = "XFERT2 TRANSFER
XFERT2 COUNT
XFERT2 KEYWORDS BUILD
XFERT2 KEYWORDS LIST
XFERT2 DUMP" ] || fail "the man page's subcommand sections are: $sections"
  grep -q '^Usage: xfert2 transfer \[OPTIONS\] EXTRACTION' "$page" || fail "no usage line for transfer"
  if grep -F -q "$build" "$page"; then fail "the man page names the build tree"; fi
  echo "man page ok"
}

# One component at a time: the library alone is found without its host targets, which
# a request for the host component then misses; the host component alone adds them.
cmd_parts() {
  local build=$1 work=$2 examples=$3
  local prefix=$work/parts
  rm -rf "$prefix" "$work/parts-probe"
  cmake --install "$build" --prefix "$prefix" --component library >/dev/null
  [ ! -e "$prefix/lib/libqvrflat.so" ] && [ ! -e "$prefix/bin/xfert2" ] ||
    fail "the library component installs more than the library"
  mkdir -p "$work/parts-probe"
  cat >"$work/parts-probe/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(probe NONE)
find_package(qvrxfrt2 REQUIRED)
message(STATUS "host component found: ${qvrxfrt2_host_FOUND}")
if(NOT TARGET qvrxfrt2::qvrxfrt2 OR TARGET qvrxfrt2::host)
  message(FATAL_ERROR "wrong targets")
endif()
find_package(qvrxfrt2 COMPONENTS host)
if(qvrxfrt2_FOUND)
  message(FATAL_ERROR "the host component was found without being installed")
endif()
CMAKE
  cmake -S "$work/parts-probe" -B "$work/parts-probe/build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/parts-probe/library.log" 2>&1 || { cat "$work/parts-probe/library.log" >&2; fail "library alone"; }
  cmake --install "$build" --prefix "$prefix" --component host >/dev/null
  [ -e "$prefix/lib/libqvrflat.so" ] && [ -e "$prefix/include/qvhost.h" ] || fail "the host component"
  rm -rf "$work/parts-probe/build"
  cmake -S "$examples" -B "$work/parts-probe/build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/parts-probe/both.log" 2>&1 || { cat "$work/parts-probe/both.log" >&2; fail "library and host"; }
  echo "components ok"
}

# The example host built against the installed tree one way, then run on a sample
# transfer into a fresh database.
cmd_example() {
  local how=$1 prefix=$2 examples=$3 work=$4 sample=$5
  local dir=$work/$how
  rm -rf "$dir"
  mkdir -p "$dir/build" "$dir/run"
  local cc=${EXAMPLE_CC:-cc} flags=${EXAMPLE_FLAGS:-} libs=${EXAMPLE_LIBS:-}
  # The installed headers compile as plain C99 without a warning.
  local warnings="-std=c99 -Wall -Wextra -Wpedantic -Werror"
  case $how in
    cmake)
      cmake -S "$examples" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$warnings $flags" -DCMAKE_EXE_LINKER_FLAGS="$flags $libs" \
        >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; fail "configure"; }
      cmake --build "$dir/build" >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; fail "build"; }
      ;;
    pkg-config)
      PKG_CONFIG_PATH="$prefix/lib/pkgconfig" make -f "$examples/Makefile" -C "$dir/build" \
        SRCDIR="$examples" CC="$cc" CFLAGS="$warnings $flags" LDFLAGS="$flags" LDLIBS="$libs" \
        >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; fail "build"; }
      ;;
    *) fail "unknown way $how" ;;
  esac
  # The program must find its libraries by itself.
  local status=0
  (cd "$dir/run" && env -u LD_LIBRARY_PATH "$dir/build/transfer_host" "$sample" \
     "$prefix/share/qvrxfrt2/t2.kw" clients.db) >"$dir/run.out" 2>"$dir/run.err" || status=$?
  [ $status = 0 ] || { cat "$dir/run.out" "$dir/run.err" >&2; fail "transfer_host exited with $status"; }
  local summary
  summary=$(tail -n 1 "$dir/run.out")
  [ "$summary" = "4 clients in $sample: 3 transferred, 1 not transferred (result 0)" ] ||
    fail "summary line: $summary"
  [ "$(grep -c '^transferred: account and name [0-9]' "$dir/run.out")" = 3 ] ||
    fail "three transferred clients were not reported: $(cat "$dir/run.out")"
  [ "$(sqlite3 "$dir/run/clients.db" 'SELECT count(*) FROM client')" = 3 ] ||
    fail "the database does not hold the three clients"
  [ "$(sqlite3 "$dir/run/clients.db" 'SELECT count(*) FROM member_record WHERE record = 0')" = 6 ] ||
    fail "the permanent records of the year and the next are not stored"
  # Keywords missing from the definitions are logged so: the installed keyword file was read.
  if grep -q 'Failed BSearch' "$dir/run.out"; then fail "keyword definitions missing: $(cat "$dir/run.out")"; fi
  echo "example host built through $how: $summary"
}

# One version everywhere: the project's, the export's (printed by the example host),
# the package files', xfert2 --version, the man page and the SONAME's number.
cmd_version() {
  local prefix=$1 work=$2 version=$3
  local got
  check() {
    [ "$2" = "$version" ] || fail "$1 gives '$2', the project version is '$version'"
  }
  for how in cmake pkg-config; do
    got=$(sed -n 's/^qvrxfrt2 //p' "$work/$how/run.out")
    check "XferT2_GetVersion (example host through $how)" "$got"
  done
  check "pkg-config qvrxfrt2" "$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --modversion qvrxfrt2)"
  check "pkg-config qvrxfrt2-host" \
    "$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --modversion qvrxfrt2-host)"
  check "find_package" "$(sed -n 's/^-- Found qvrxfrt2 //p' "$work/cmake/configure.log")"
  got=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix/lib/cmake/qvrxfrt2/qvrxfrt2ConfigVersion.cmake")
  check "qvrxfrt2ConfigVersion.cmake" "$got"
  got=$(env -u LD_LIBRARY_PATH "$prefix/bin/xfert2" --version)
  check "xfert2 --version" "${got#xfert2 }"
  [ "$got" = "xfert2 $version" ] || fail "xfert2 --version prints '$got'"
  got=$(sed -n 's/^\.TH XFERT2 "1" "[^"]*" "xfert2 \([^"]*\)".*/\1/p' "$prefix/share/man/man1/xfert2.1")
  check "the man page" "$got"
  got=$(dynamic "$prefix/lib/libqvrxfrt2.so.1.0.0" SONAME)
  check "the SONAME's number" "${got#libqvrxfrt2.so.}.${version#*.}"
  [ -e "$prefix/lib/libqvrxfrt2.so.$version" ] || fail "no libqvrxfrt2.so.$version"
  echo "version $version everywhere"
}

command=$1
shift
"cmd_${command//-/_}" "$@"
