#!/usr/bin/env bash
# Runs clang-tidy (the root .clang-tidy) on the project's own sources, using the compile
# commands of a configured build folder. Fails when any check reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
JOBS="${2:-$(nproc)}"
DB="$BUILD/compile_commands.json"
[ -f "$DB" ] || { echo "no $DB: run 'make build' first" >&2; exit 2; }
ROOT="$(pwd)"
# Each project source once (a file compiled by several targets is checked once).
mapfile -t FILES < <(python3 - "$DB" "$ROOT" <<'PY'
import json, os, sys
db, root = sys.argv[1], sys.argv[2]
own = [os.path.join(root, d) + os.sep for d in ("common", "toolkit", "frontend/src", "native/src", "app/tool")]
seen = []
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if any(path.startswith(d) for d in own) and path not in seen:
        seen.append(path)
print("\n".join(seen))
PY
)
[ ${#FILES[@]} -gt 0 ] || { echo "no project sources in $DB" >&2; exit 2; }
LOG="$(mktemp)"
trap 'rm -f "$LOG"' EXIT
printf '%s\n' "${FILES[@]}" |
  xargs -P "$JOBS" -n 4 clang-tidy -p "$BUILD" --quiet 2>/dev/null >"$LOG" || true
if grep -qE ': (warning|error):' "$LOG"; then
  cat "$LOG"
  echo "clang-tidy: $(grep -cE ': (warning|error):' "$LOG") finding(s)" >&2
  exit 1
fi
echo "clang-tidy: ${#FILES[@]} files clean"
