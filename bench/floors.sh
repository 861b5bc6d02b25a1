#!/usr/bin/env bash
# The program against the floor of each job: the same work done by a plain tool, as
# ratios of whole-process CPU time (user + sys, from the kernel's accounting of each
# child). Each comparison runs in interleaved rounds, program then floor, so that a
# busy machine slows both alike; the ratio is the median over the rounds of
# program / floor, printed beside its goal.
#
# To add a comparison, add a row to COMPARISONS below: a name, the program's command,
# the floor's command (both run in the scratch directory, where any input files they
# need are written first) and the goal for the ratio.
set -euo pipefail
program=${SONOFLET_BIN:-$PWD/build-bench/src/sonoflet}
rounds=${SONOFLET_BENCH_ROUNDS:-40}
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
[ -x "$program" ] || { echo "no program at $program (make bench builds it)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# F2 with 22 overtones 1..22, weights 1/n, at length 150 (30,101 samples); SoX sums
# 22 sines of the same pitches over 30,100 samples.
overtones='F2 "ov" Enter'
sines=""
for n in $(seq 1 22); do
  overtones+=" \"$n\" Enter \"$(awk "BEGIN{print 1/$n}")\" Enter Enter Enter"
  sines+=" sine $((440 * n))"
done
overtones+=' Space "*" Enter F5'
printf '%s\n' "$overtones" >f2.keys

SONOFLET="$program" SINES="$sines" ROUNDS="$rounds" python3 - <<'PY'
import os, shlex, statistics, subprocess

program, sines, rounds = os.environ["SONOFLET"], os.environ["SINES"], int(os.environ["ROUNDS"])

COMPARISONS = [
    ("F2 22 overtones vs SoX 22 sines",
     f"{program} --ui=headless --keys-file=f2.keys 150",
     f"sox -n -r 44000 -b 16 -e signed -t raw out.raw synth 30100s{sines} remix -",
     0.10),
]

def cpu_seconds(command):
    """User + sys time of one run of the command and its children."""
    child = subprocess.Popen(shlex.split(command), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {command}")
    return usage.ru_utime + usage.ru_stime

for name, ours, floor, goal in COMPARISONS:
    for _ in range(3):  # warm the caches
        cpu_seconds(ours), cpu_seconds(floor)
    pairs = [(cpu_seconds(ours), cpu_seconds(floor)) for _ in range(rounds)]
    ratio = statistics.median(a / b for a, b in pairs)
    ours_ms = statistics.median(a for a, _ in pairs) * 1000
    floor_ms = statistics.median(b for _, b in pairs) * 1000
    verdict = "ok" if ratio <= goal else "above the goal"
    print(f"{name:34} ratio {ratio:5.3f}  goal <= {goal:.2f} ({verdict})   "
          f"medians {ours_ms:6.2f} ms / {floor_ms:6.2f} ms CPU, {rounds} rounds")
PY
