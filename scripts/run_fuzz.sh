#!/usr/bin/env bash
# Runs one fuzz target for a few seconds over its seeds: run_fuzz.sh BINARY SEED_DIR SECONDS.
# New inputs go to a scratch corpus, never into the tree; a crash leaves its input beside the
# binary (artifacts/) and fails the run.
set -euo pipefail
bin=$1 seeds=$2 seconds=$3
if [ ! -x "$bin" ]; then
  echo "$bin is not built: run make fuzz" >&2
  exit 1
fi
artifacts="$(dirname "$bin")/artifacts"
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$scratch" "$seeds"
