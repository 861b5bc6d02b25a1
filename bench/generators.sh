#!/usr/bin/env bash
# Whole-process times of the three generators at length 150 (30,100 samples), side by
# side with SoX synthesising the same number of samples to a raw file.
#   F1 and F3: at most half the time of SoX.   F2 with 22 overtones: under 50 ms.
set -euo pipefail
program=${SONOFLET_BIN:-$PWD/build-bench/src/sonoflet}
command -v hyperfine >/dev/null || { echo "hyperfine is not installed"; exit 1; }
command -v sox >/dev/null || { echo "sox is not installed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

overtones='F2 "ov" Enter'
for n in $(seq 1 22); do overtones+=" \"$n\" Enter \"$(awk "BEGIN{print 1/$n}")\" Enter Enter Enter"; done
overtones+=' Space "*" Enter F5'
printf '%s\n' "$overtones" >f2.keys

hyperfine --shell=none --warmup 5 --runs 40 --export-json times.json \
  -n sox "sox -n -r 44000 -b 16 -e signed -t raw out.raw synth 30100s triangle 440" \
  -n f1 "$program --ui=headless --keys='F1 \"tri\" Enter Enter Enter Space \"*\" Enter F5' 150" \
  -n f3 "$program --ui=headless --clock=12:00:00.00 --keys='F3 \"noise\" Enter Space \"*\" Enter F5' 150" \
  -n f2 "$program --ui=headless --keys-file=f2.keys 150" \
  -n start "$program --ui=headless --keys=F5 150" >/dev/null

python3 - times.json <<'PY'
import json, sys
runs = {r["command"]: r["mean"] * 1000 for r in json.load(open(sys.argv[1]))["results"]}
sox = runs["sox"]
for name, label in (("f1", "F1 basic shapes"), ("f3", "F3 white noise")):
    ratio = runs[name] / sox
    verdict = "ok" if ratio <= 0.5 else "SLOWER than half of SoX"
    print(f"{label:18} {runs[name]:7.2f} ms   SoX {sox:6.2f} ms   ratio {ratio:5.2f} (<= 0.50: {verdict})")
print(f"{'start and exit':18} {runs['start']:7.2f} ms   (the program with no patch: its share of the above)")
f2 = runs["f2"]
print(f"{'F2 22 overtones':18} {f2:7.2f} ms   (< 50 ms: {'ok' if f2 < 50 else 'TOO SLOW'})")
PY
