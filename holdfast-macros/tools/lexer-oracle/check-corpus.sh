#!/bin/sh
# Compares the C++ lexer with rustc on the standard library's sources: token trees, then
# token positions (about a minute). Needs rustc (1.88 or later for positions), python3 and
# the repository's tools/rust-corpus (or another corpus tool's path in RUST_CORPUS).
#   tools/lexer-oracle/check-corpus.sh BUILD_DIR     (BUILD_DIR holds the CMake build's lex_dump)
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
corpus_tool=${RUST_CORPUS:-$here/../../../tools/rust-corpus}
work=$(mktemp -d /tmp/lexer-oracle.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$corpus_tool" extract "$work/corpus" >/dev/null
python3 "$here/compare.py" --lex-dump "$build/lex_dump" --work "$work/tokens" "$work/corpus"
python3 "$here/compare.py" --lex-dump "$build/lex_dump" --work "$work/positions" --positions "$work/corpus"
