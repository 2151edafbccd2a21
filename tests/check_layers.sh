#!/usr/bin/env bash
# Checks that the folders include each other only downward: tools on the library; in the
# library driver -> mapping -> record -> store -> extract and converters -> util, with
# the AFR and NOA exports on util alone; host/ beside, including nothing of src/.
#   check_layers.sh ROOT        checks the tree at ROOT; lists every include against the
#                               rule and fails when there is one
#   check_layers.sh --self-test checks that a tree with such includes fails
set -u
export LC_ALL=C

# What each library folder may include besides itself and the host's headers.
declare -A allowed=(
  [driver]="mapping record store extract converters util"
  [mapping]="record store extract converters util"
  [record]="store extract converters util"
  [store]="extract converters util"
  [extract]="converters util"
  [converters]="extract util"
  [util]=""
  [afrnoa]="util"
)
library_folders=" ${!allowed[*]} "

# Prints "file: #include ..." for every include of ROOT that breaks the rule.
violations() {
  local root=$1 file folder target line
  while IFS= read -r file; do
    folder=${file#"$root"/src/}
    folder=${folder%%/*}
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%/*}
      [ "$target" = "$folder" ] && continue
      case "$library_folders" in *" $target "*) ;; *) continue ;; esac  # a host header
      case " ${allowed[$folder]:-} " in *" $target "*) ;; *) echo "${file#"$root"/}: $line" ;; esac
    done < <(grep -h '^#include "' "$file")
  done < <(find "$root/src" -name '*.cpp' -o -name '*.h' | sort)
  # host/ stands beside the library: no folder of src/ and no path out of host/.
  while IFS= read -r file; do
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%/*}
      case "$library_folders" in *" $target "*) echo "${file#"$root"/}: $line"; continue ;; esac
      case "$line" in *'../'*) echo "${file#"$root"/}: $line" ;; esac
    done < <(grep -h '^#include "' "$file")
  done < <(find "$root/host" -name '*.cpp' -o -name '*.h' | sort)
}

check() {
  local found
  found=$(violations "$1")
  if [ -n "$found" ]; then
    echo "includes against the folders' order (driver -> mapping -> record -> store ->"
    echo "extract and converters -> util; host/ beside):"
    echo "$found"
    return 1
  fi
  echo "folder includes ok"
}

self_test() {
  local tmp status=0
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' RETURN
  mkdir -p "$tmp/src/util" "$tmp/src/store" "$tmp/src/record" "$tmp/host/qvrflat"
  printf '#include "util/text.h"\n#include "qvrflat/qvrflat.h"\n' > "$tmp/src/store/ok.cpp"
  printf '#include "store/table_mgr.h"\n' > "$tmp/src/record/ok.cpp"
  check "$tmp" > /dev/null || { echo "self-test: a tree without faults failed"; status=1; }
  local -a bad=(
    'src/util/up.cpp|#include "extract/field_text.h"'
    'src/store/round.cpp|#include "record/kw_def_table.h"'
    'host/qvrflat/src.cpp|#include "util/bytes.h"'
    'host/qvrflat/out.cpp|#include "../../src/util/bytes.h"'
  )
  local entry
  for entry in "${bad[@]}"; do
    printf '%s\n' "${entry#*|}" > "$tmp/${entry%%|*}"
    if check "$tmp" > /dev/null; then
      echo "self-test: ${entry%%|*} (${entry#*|}) was not found"
      status=1
    fi
    rm "$tmp/${entry%%|*}"
  done
  [ $status = 0 ] && echo "self-test ok"
  return $status
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
else
  check "${1:?usage: check_layers.sh ROOT | --self-test}"
fi
