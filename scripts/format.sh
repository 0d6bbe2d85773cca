#!/usr/bin/env bash
# Formats C++ sources with the tree's .clang-format: the files given, else every tracked source.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if (($#)); then
  clang-format -i "$@"
else
  git ls-files '*.cpp' '*.h' | xargs clang-format -i
fi
