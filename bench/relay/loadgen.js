#!/usr/bin/env node
// Load generator for the room relay (our server or any relay of the same protocol), loopback only.
//
//   node loadgen.js --url ws://127.0.0.1:8000 [--api http://127.0.0.1:8000] --rooms 50
//                   [--duration 20] [--warmup 2] [--drain 3] [--fps 10] [--size 90000]
//                   [--mouse 50] [--relay-pid PID] [--label TEXT] [--out FILE]
//
// With --api, accounts and rooms are prepared through the REST API (one account per room, so
// each room fits a one-room plan); without it, room codes are made up and the host sends a
// dummy token (relays that accept any token). Each host streams screen_data of --size bytes at
// --fps, each client sends --mouse small mouse messages a second. Prints one JSON summary line:
// delivered MB/s, p50/p99 latency per direction, lost messages, rooms holding the frame rate
// with p99 < 100 ms, and the relay's CPU and RSS sampled from /proc/PID.
'use strict';
const WebSocket = require('ws');
const fs = require('fs');
const crypto = require('crypto');
const { performance } = require('perf_hooks');

const argv = process.argv.slice(2);
const opt = (n, d) => { const i = argv.indexOf(n); return i >= 0 ? argv[i + 1] : d; };
const num = (n, d) => Number(opt(n, d));
const URL_BASE = opt('--url', 'ws://127.0.0.1:8000').replace(/\/+$/, '');
const API = opt('--api', null);
const ROOMS = num('--rooms', 10);
const DURATION = num('--duration', 20) * 1000;
const WARMUP = num('--warmup', 2) * 1000;
const DRAIN = num('--drain', 3) * 1000;
const FPS = num('--fps', 10);
const SIZE = num('--size', 90000);
const MOUSE = num('--mouse', 50);
const RELAY_PID = opt('--relay-pid', null);
const LABEL = opt('--label', '');
const OUT = opt('--out', null);

for (const u of [URL_BASE, API].filter(Boolean)) {
  const host = new URL(u).hostname;
  if (!(/^127\./.test(host) || host === 'localhost' || host === '[::1]')) {
    console.error(`refusing non-loopback target ${host}`);
    process.exit(2);
  }
}
setTimeout(() => { console.error('hard time limit'); process.exit(3); }, 600000).unref();

const now = () => performance.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const RUN = crypto.randomBytes(3).toString('hex');
const PAD = 'A'.repeat(SIZE);

function pct(values, p) {
  if (!values.length) return null;
  const a = Float64Array.from(values).sort();
  return +a[Math.min(a.length - 1, Math.floor((p / 100) * a.length))].toFixed(2);
}

async function rest(path, body) {
  const res = await fetch(API + path, { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                        body: JSON.stringify(body) });
  const json = await res.json();
  if (!res.ok) throw new Error(`${path}: ${res.status} ${json.detail}`);
  return json;
}

async function prepareRoom(i) {
  if (!API) return { code: `bench${RUN}-${i}`, token: 'bench-token' };
  const email = `bench-${RUN}-${i}@example.com`;
  const password = 'bench-password';
  await rest('/auth/register', { email, password, full_name: 'Bench' });
  const { access_token: token } = await rest('/auth/login', { email, password });
  const { room_code: code } = await rest('/room/create', { token });
  return { code, token };
}

async function pool(items, width, fn) {
  const out = [];
  let next = 0;
  await Promise.all(Array.from({ length: width }, async () => {
    while (next < items.length) { const i = next++; out[i] = await fn(items[i]); }
  }));
  return out;
}

// Reads seq and send time from the first bytes of a message without parsing the payload.
const HEAD = /"seq": (\d+), "t": ([\d.]+)/;
function head(buf) {
  const m = HEAD.exec(buf.toString('latin1', 0, Math.min(buf.length, 120)));
  return m ? { seq: Number(m[1]), t: Number(m[2]) } : null;
}

function procSample(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const rss = Number((/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8')) || [0, 0])[1]);
    return { t: now(), ticks: Number(f[11]) + Number(f[12]), rssMiB: rss / 1024 };
  } catch (_) { return null; }
}

function open(code, role, token, onMessage) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`${URL_BASE}/ws/${code}/${role}`, { perMessageDeflate: false, skipUTF8Validation: true,
                                                                 maxPayload: 64 * 1024 * 1024 });
    ws.on('open', () => {
      ws.send(JSON.stringify(role === 'host' ? { token }
        : { type: 'client_hello', machine_id: `${code}`, device_name: 'bench', platform: 'Linux' }));
      resolve(ws);
    });
    ws.on('message', (data) => onMessage(data));
    ws.on('error', reject);
  });
}

async function main() {
  const rooms = await pool(Array.from({ length: ROOMS }, (_, i) => i), 4, prepareRoom);
  const stats = { screen: { sent: 0, got: 0, lat: [] }, mouse: { sent: 0, got: 0, lat: [] } };
  let measuring = false;
  let deliveredBytes = 0;
  for (const r of rooms) {
    r.paired = 0;
    r.frames = 0;
    r.sentFrames = 0;
    r.lat = [];
    const onMsg = (dir) => (data) => {
      const h = data.length > 40 ? head(data) : null;
      if (!h) {
        if (data.toString().includes('peer_connected')) r.paired++;
        return;
      }
      const s = stats[dir];
      s.got++;
      if (h.t >= r.measureFrom) {
        const l = now() - h.t;
        s.lat.push(l);
        if (dir === 'screen') { r.lat.push(l); r.frames++; }
      }
      if (measuring) deliveredBytes += data.length;
    };
    r.host = await open(r.code, 'host', r.token, onMsg('mouse'));
    r.client = await open(r.code, 'client', r.token, onMsg('screen'));
  }
  await sleep(500);
  const live = rooms.filter((r) => r.paired >= 2);

  const t0 = now();
  const measureFrom = t0 + WARMUP;
  for (const r of rooms) r.measureFrom = measureFrom;
  let seq = 0;
  const timers = [];
  for (const r of live) {
    timers.push(setInterval(() => {
      if (r.host.readyState !== 1) return;
      const t = now();
      r.host.send(`{"type": "screen_data", "seq": ${++seq}, "t": ${t.toFixed(3)}, "data": "${PAD}", "w": 1280, "h": 720}`);
      stats.screen.sent++;
      if (t >= r.measureFrom) r.sentFrames++;
    }, 1000 / FPS));
    if (MOUSE > 0) {
      timers.push(setInterval(() => {
        if (r.client.readyState !== 1) return;
        r.client.send(`{"type": "mouse", "seq": ${++seq}, "t": ${now().toFixed(3)}, "action": "move", "x": 0.5, "y": 0.5}`);
        stats.mouse.sent++;
      }, 1000 / MOUSE));
    }
  }
  await sleep(WARMUP);
  measuring = true;
  const before = RELAY_PID ? procSample(RELAY_PID) : null;
  let rssMax = before ? before.rssMiB : 0;
  const sampler = setInterval(() => {
    const s = RELAY_PID && procSample(RELAY_PID);
    if (s) rssMax = Math.max(rssMax, s.rssMiB);
  }, 250);
  await sleep(DURATION);
  measuring = false;
  const after = RELAY_PID ? procSample(RELAY_PID) : null;
  clearInterval(sampler);
  for (const t of timers) clearInterval(t);
  await sleep(DRAIN);
  for (const r of rooms) { r.host.terminate(); r.client.terminate(); }

  const secs = DURATION / 1000;
  const cpuPct = before && after ? (100 * (after.ticks - before.ticks) / 100) / ((after.t - before.t) / 1000) : null;
  const mbps = deliveredBytes / 1e6 / secs;
  // A room is held when the generator kept its frame rate, every frame arrived, and p99 < 100 ms.
  const held = live.filter((r) => r.sentFrames >= 0.95 * FPS * secs && r.frames >= r.sentFrames &&
                                  pct(r.lat, 99) !== null && pct(r.lat, 99) < 100);
  const paced = live.filter((r) => r.sentFrames >= 0.95 * FPS * secs).length;
  const summary = {
    label: LABEL, rooms: ROOMS, rooms_live: live.length, rooms_paced: paced, rooms_held: held.length,
    delivered_MBps: +mbps.toFixed(2),
    screen: { sent: stats.screen.sent, lost: stats.screen.sent - stats.screen.got,
              p50_ms: pct(stats.screen.lat, 50), p99_ms: pct(stats.screen.lat, 99) },
    mouse: { sent: stats.mouse.sent, lost: stats.mouse.sent - stats.mouse.got,
             p50_ms: pct(stats.mouse.lat, 50), p99_ms: pct(stats.mouse.lat, 99) },
    relay_cpu_pct: cpuPct === null ? null : +cpuPct.toFixed(1),
    relay_rss_max_MiB: RELAY_PID ? +rssMax.toFixed(1) : null,
    cpu_ms_per_MB: cpuPct === null || mbps === 0 ? null : +((cpuPct * 10) / mbps).toFixed(2),
  };
  const line = JSON.stringify(summary);
  console.log(line);
  if (OUT) fs.appendFileSync(OUT, line + '\n');
  process.exit(0);
}

main().catch((e) => { console.error(e); process.exit(1); });
