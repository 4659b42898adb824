#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the project's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.hpp' '*.h')
bad=$(echo "$files" | xargs clang-format --dry-run 2>&1 | grep -oE '^[^:]+\.(cpp|hpp|h):' | sort -u || true)
if [ -n "$bad" ]; then
  echo "These files differ from .clang-format (run: clang-format -i FILE):"
  echo "$bad" | tr -d ':' | sed 's/^/  /'
  exit 1
fi
echo "format: $(echo "$files" | wc -l) files match .clang-format"
