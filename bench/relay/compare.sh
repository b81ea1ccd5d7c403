#!/usr/bin/env bash
# Runs our relay (quelvane-server) and the reference Node relay under the same generator, one
# after the other in the same run: relay pinned to core 0, generator to core 1.
#
#   bench/relay/compare.sh [--reference DIR] [--rooms "25 50 100 150"] [--duration 20]
#
# Needs build/default/src/server/quelvane-server and node; installs the npm package "ws" into a
# folder under /tmp. Writes JSON lines to /tmp/quelvane-bench/results.jsonl and prints a table.
set -euo pipefail
cd "$(dirname "$0")/../.."

reference=../shared/bench/relay
room_counts="25 50 100 150"
duration=20
while [ $# -gt 0 ]; do
  case "$1" in
    --reference) reference=$2; shift 2 ;;
    --rooms) room_counts=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    *) echo "usage: $0 [--reference DIR] [--rooms \"N ...\"] [--duration SECS]" >&2; exit 2 ;;
  esac
done

work=/tmp/quelvane-bench
mkdir -p "$work"
cp bench/relay/loadgen.js "$work/loadgen.js"
cp "$reference/relay_node.js" "$work/relay_node.js"
if [ ! -d "$work/node_modules/ws" ]; then
  (cd "$work" && npm install --no-save --no-audit --no-fund ws >/dev/null)
fi
results="$work/results.jsonl"
: > "$results"
server=build/default/src/server/quelvane-server

wait_port() {
  for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

for n in $room_counts; do
  # Our relay: fresh data folder, one account and room per bench room (prepared over REST).
  data=$(mktemp -d)
  taskset -c 0 "$server" --listen 127.0.0.1:18000 --data-dir "$data" --threads 1 --log-level warn &
  pid=$!
  wait_port 18000
  taskset -c 1 node "$work/loadgen.js" --url ws://127.0.0.1:18000 --api http://127.0.0.1:18000 --rooms "$n" \
    --duration "$duration" --relay-pid "$pid" --label quelvane-server --out "$results" >/dev/null
  kill -TERM "$pid"; wait "$pid" || true
  rm -rf "$data"

  taskset -c 0 node "$work/relay_node.js" --port 18765 >/dev/null &
  pid=$!
  wait_port 18765
  taskset -c 1 node "$work/loadgen.js" --url ws://127.0.0.1:18765 --rooms "$n" \
    --duration "$duration" --relay-pid "$pid" --label reference-node --out "$results" >/dev/null
  kill -TERM "$pid"; wait "$pid" || true
done

node -e '
const rows = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map(JSON.parse);
console.log("| relay | rooms | paced by generator | held (10 fps, p99<100ms) | MB/s | screen p50/p99 ms | mouse p50/p99 ms | lost | CPU % | CPU ms/MB | RSS MiB |");
console.log("|---|---|---|---|---|---|---|---|---|---|---|");
for (const r of rows) console.log(`| ${r.label} | ${r.rooms} | ${r.rooms_paced} | ${r.rooms_held} | ${r.delivered_MBps} | ${r.screen.p50_ms}/${r.screen.p99_ms} | ${r.mouse.p50_ms}/${r.mouse.p99_ms} | ${r.screen.lost + r.mouse.lost} | ${r.relay_cpu_pct} | ${r.cpu_ms_per_MB} | ${r.relay_rss_max_MiB} |`);
' "$results"
