#!/bin/sh
# The programs carry the C++ library (when the build says so: STATIC=ON) and
# hand none of its symbols to the modules they load, whose own shared C++
# library must bind to itself; with it or without, the boundary test's
# program, linked as they are, trades values and exceptions with a module.
#   programs.sh BIN_DIR STATIC
set -eu
bin=$1 static=$2
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}
for p in ranfold ranfold-export ranfold-thumbnailer module-boundary; do
  f=$bin/$p
  [ -x "$f" ] || { fail "$f is not built"; continue; }
  needed=$(readelf -d "$f" | grep NEEDED)
  case $needed in
    *libstdc++*) [ "$static" != ON ] || fail "$p needs the shared C++ library: $needed" ;;
    *) [ "$static" = ON ] || fail "$p was linked without the shared C++ library in a build that keeps it" ;;
  esac
  case $needed in
    *libgcc_s*) ;;
    *) fail "$p does not use the shared unwinder (libgcc_s), which its modules' exceptions need" ;;
  esac
  if [ "$static" = ON ]; then
    # Defined C++ symbols in the dynamic table would take the modules'
    # references to their own C++ library.
    defined=$(readelf --dyn-syms -W "$f" | awk '$7 != "UND" && $8 ~ /^_Z/ { print $8 }' | head -5)
    [ -z "$defined" ] || fail "$p exports C++ symbols to its modules: $defined"
  fi
done
"$bin/module-boundary" || fail "values or exceptions do not cross between a program and its module"
exit $failed
