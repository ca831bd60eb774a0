# Shared by the benchmark scripts (sourced from /bin/sh): time one command.
#
#   best_of RUNS CLEAN COMMAND...
# runs COMMAND RUNS times, calling the shell function CLEAN before each run (to remove the
# previous run's output), and sets best (wall seconds), user (CPU seconds) and rss (peak
# resident KiB) of the fastest run: other work on the machine only ever makes a run slower.
# The command's output goes to $work/log; $work must be set.
best_of() {
  _runs=$1 _clean=$2
  shift 2
  best=; user=?; rss=?
  _i=0
  while [ $_i -lt "$_runs" ]; do
    _i=$((_i + 1))
    "$_clean"
    if [ -x /usr/bin/time ]; then
      /usr/bin/time -f '%e %U %M' -o "$work/t" "$@" > "$work/log" 2>&1 || true
      read -r _w _u _m < "$work/t"
    else
      _start=$(date +%s.%N)
      "$@" > "$work/log" 2>&1 || true
      _w=$(echo "$(date +%s.%N) - $_start" | bc); _u=?; _m=?
    fi
    if [ -z "$best" ] || [ "$(echo "$_w < $best" | bc)" = 1 ]; then best=$_w; user=$_u; rss=$_m; fi
  done
}
