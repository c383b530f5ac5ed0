# Sourced by the build scripts: how many jobs a build (and tools/test.sh's ctest) runs.
# BUSWAY_JOBS=N sets it; a script's own --jobs N, where it has one, wins. Default: every core.
# Sets busway_jobs, or exits 2 naming what was wrong.
busway_set_jobs() {
  local value="$1" from="$2"
  if ! [[ "$value" =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): $from is a number of build jobs (1 or more), not '$value'" >&2
    exit 2
  fi
  busway_jobs="$value"
}
busway_set_jobs "${BUSWAY_JOBS:-$(nproc)}" BUSWAY_JOBS
