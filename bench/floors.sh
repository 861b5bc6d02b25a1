#!/usr/bin/env bash
# The program against the floor of each job: the same work done by a plain tool or a
# small C program (bench/floors/), as ratios beside their goals. Each comparison runs in
# interleaved rounds, program then floor, so that a busy machine slows both alike; the
# ratio is the median over the rounds of program / floor.
#
#   F1 and F2: whole-process CPU time (user + sys, from the kernel's accounting of each
#   child), 40 rounds, each program in a folder of its own where its files of the round
#   before are still there, as in a user's folder; F1 also into empty folders.
#   The window, under an Xvfb server of its own: the time from the start of the process
#   to its first frame presented (both end right there when SONOFLET_EXIT_AT_FIRST_FRAME
#   is set), and the peak memory (ru_maxrss), 10 rounds, measured by a small parent of
#   their own (measure_run).
#
# To add a comparison, add a row to COMPARISONS below: a name, the program's command,
# the floor's command and the goal for the ratio.
set -euo pipefail
program=${SONOFLET_BIN:-$PWD/build-bench/src/sonoflet}
floors=${SONOFLET_FLOORS:-$PWD/build-bench/bench}
rounds=${SONOFLET_BENCH_ROUNDS:-40}
window_rounds=${SONOFLET_BENCH_WINDOW_ROUNDS:-10}
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }
[ -x "$program" ] || { echo "no program at $program (make bench builds it)"; exit 1; }
for floor in floor_files floor_window measure_run; do
  [ -x "$floors/$floor" ] || { echo "no $floor in $floors (make bench builds it)"; exit 1; }
done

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

SONOFLET="$program" FLOORS="$floors" SINES="$sines" ROUNDS="$rounds" \
  WINDOW_ROUNDS="$window_rounds" WORK="$work" python3 - <<'PY'
import os, shlex, shutil, statistics, subprocess

program, floors = os.environ["SONOFLET"], os.environ["FLOORS"]
sines, work = os.environ["SINES"], os.environ["WORK"]
rounds, window_rounds = int(os.environ["ROUNDS"]), int(os.environ["WINDOW_ROUNDS"])
f1_keys = "'F1 \"tri\" Enter Enter Enter Space \"*\" Enter F5'"

# The last field: whether each round runs in empty folders (the first run in a folder)
# instead of the folders of the round before.
COMPARISONS = [
    ("F1 length 150 vs C temp+rename",
     f"{program} --ui=headless --keys={f1_keys} 150",
     f"{floors}/floor_files",
     1.50, False),
    ("F1 as above, into empty folders",
     f"{program} --ui=headless --keys={f1_keys} 150",
     f"{floors}/floor_files",
     1.50, True),
    ("F2 22 overtones vs SoX 22 sines",
     f"{program} --ui=headless --keys-file={work}/f2.keys 150",
     f"sox -n -r 44000 -b 16 -e signed -t raw out.raw synth 30100s{sines} remix -",
     0.10, False),
]

# Neither the user's colour file nor the user's language reaches the program.
os.makedirs(f"{work}/no-config", exist_ok=True)
base_env = dict(os.environ, XDG_CONFIG_HOME=f"{work}/no-config", LC_ALL="C.UTF-8")

def cpu_seconds(command, folder):
    """User + sys time of one run of the command and its children."""
    child = subprocess.Popen(shlex.split(command), cwd=folder, env=base_env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {command}")
    return usage.ru_utime + usage.ru_stime

def verdict(ratio, goal):
    return f"goal <= {goal:.2f} ({'ok' if ratio <= goal else 'above the goal'})"

def folder(index, side, fresh, round_number):
    path = f"{work}/{side}-{index}" + (f"-{round_number}" if fresh else "")
    os.makedirs(path, exist_ok=True)
    return path

for index, (name, ours, floor, goal, fresh) in enumerate(COMPARISONS):
    def pair(round_number):
        return (cpu_seconds(ours, folder(index, "ours", fresh, round_number)),
                cpu_seconds(floor, folder(index, "floor", fresh, round_number)))
    for warm_up in range(3):  # warm the caches
        pair(-1 - warm_up)
    pairs = [pair(round_number) for round_number in range(rounds)]
    ratio = statistics.median(a / b for a, b in pairs)
    ours_ms = statistics.median(a for a, _ in pairs) * 1000
    floor_ms = statistics.median(b for _, b in pairs) * 1000
    print(f"{name:36} ratio {ratio:5.3f}  {verdict(ratio, goal)}   "
          f"medians {ours_ms:6.2f} ms / {floor_ms:6.2f} ms CPU, {rounds} rounds")

# The window, on an Xvfb server that picks its own display number.
if shutil.which("Xvfb") is None:
    print("window: skipped, Xvfb is not installed")
    raise SystemExit(0)
read_end, write_end = os.pipe()
server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                           "-nolisten", "tcp"], pass_fds=[write_end],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(write_end)
number = b""
while not number.endswith(b"\n"):
    got = os.read(read_end, 1)
    if not got:
        raise SystemExit("Xvfb did not start")
    number += got
window_env = dict(base_env, DISPLAY=":" + number.decode().strip(), SONOFLET_EXIT_AT_FIRST_FRAME="1")
window_env.pop("WAYLAND_DISPLAY", None)

def measured(command, folder):
    """Microseconds from the start to the end, CPU microseconds, peak memory in KB."""
    out = subprocess.run([f"{floors}/measure_run"] + shlex.split(command), cwd=folder,
                         env=window_env, capture_output=True, text=True, check=True).stdout
    wall_us, cpu_us, peak_kb, status = map(int, out.split())
    if status != 0:
        raise SystemExit(f"failed ({status}): {command}")
    return wall_us, cpu_us, peak_kb

try:
    ours, floor = f"{program} --ui=window", f"{floors}/floor_window"
    os.makedirs(f"{work}/window")
    for _ in range(2):
        measured(ours, f"{work}/window"), measured(floor, f"{work}/window")
    pairs = [(measured(ours, f"{work}/window"), measured(floor, f"{work}/window"))
             for _ in range(window_rounds)]
finally:
    server.terminate()
    server.wait()

def median_ratio(item):
    return statistics.median(a[item] / b[item] for a, b in pairs)

def medians(item, scale):
    return (statistics.median(a[item] for a, _ in pairs) / scale,
            statistics.median(b[item] for _, b in pairs) / scale)

ratio = median_ratio(0)
ours_ms, floor_ms = medians(0, 1000)
print(f"{'window first frame vs minimal SDL2':36} ratio {ratio:5.3f}  {verdict(ratio, 1.25)}   "
      f"medians {ours_ms:6.2f} ms / {floor_ms:6.2f} ms from the start, "
      f"CPU ratio {median_ratio(1):5.3f}, {window_rounds} rounds")
ratio = median_ratio(2)
ours_mb, floor_mb = medians(2, 1024)
print(f"{'window peak memory vs minimal SDL2':36} ratio {ratio:5.3f}  {verdict(ratio, 2.00)}   "
      f"medians {ours_mb:6.2f} MB / {floor_mb:6.2f} MB, {window_rounds} rounds")
PY
