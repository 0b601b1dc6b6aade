# Sourced by the benches that run on the generated corpus, from the source
# tree with $build set: `corpus NAME PROGRAM...` stops unless bench_mkcorpus
# and the programs are built, then makes the corpus in $work, a directory of
# the bench's own that goes at exit.
corpus() {
  corpus_name=$1
  shift
  for t in bench_mkcorpus "$@"; do
    [ -x "$build/bin/$t" ] || { echo "build $build/bin/$t first" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/ranfold-$corpus_name.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  "$build/bin/bench_mkcorpus" "$work" >/dev/null
}
