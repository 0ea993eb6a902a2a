// What the page costs beside the Linux game, on this machine in one run: the page in headless
// chromium at a viewport of 1280 x 800, and the Linux game in full screen on an Xvfb screen of
// 1280 x 800 with openbox, each on the title and in a match, taking turns, two rounds.
//
//   node tests/browser/measure.mjs SITE_FOLDER LINUX_GAME [SECONDS] [MODE]
//                                  (default 20 s a stretch; MODE below)
//
// For the page: the main thread's busy share (DevTools' Performance.getMetrics, TaskDuration
// and ScriptDuration over the stretch's wall time), all of chromium's processes (utime + stime
// of the browser's process tree, /proc/PID/stat), the frames presented a second, and how much
// the JavaScript heap grew a second (JSHeapUsedSize, its largest rise between collections).
// For the game: its process and the X server's. CPU is in % of one core; each place gets the
// better (lower) of its two rounds; the machine's load is printed before and after.
//
// MODE says how chromium draws, as players' browsers may:
//   "software" (default): no WebGL, as chromium is on a machine without a GPU; the page draws
//       into a 2D canvas;
//   "swiftshader": WebGL drawn in software (SwiftShader), as the end-to-end run has it, which
//       the page passes over for its 2D canvas;
//   "gpu": WebGL and the compositor on a graphics device, SwiftShader standing in for one and
//       named as one, as on a machine with a GPU: the page draws through WebGL. Here the GPU's
//       work is done on the CPU, in chromium's GPU process, so chromium's own figure says
//       nothing of a machine with a GPU; the main thread's does.
import { spawn, execFileSync } from "node:child_process";
import { mkdtemp, readFile, readdir, rm } from "node:fs/promises";
import { readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, openPage, serveSite, sleep, claimGraphicsDevice } from "./lib.mjs";

const [site, linuxGame, seconds = "20", mode = "software"] = process.argv.slice(2);
const modes = {
  software: { args: [], swiftShader: false },
  swiftshader: { args: [], swiftShader: true },
  gpu: { args: ["--use-angle=swiftshader", "--ignore-gpu-blocklist"], swiftShader: true, claim: true },
};
if (!site || !linuxGame || !modes[mode]) {
  console.error("usage: node tests/browser/measure.mjs SITE_FOLDER LINUX_GAME [SECONDS] [software|swiftshader|gpu]");
  process.exit(2);
}
const stretchMs = Number(seconds) * 1000;
const ticksPerSecond = Number(execFileSync("getconf", ["CLK_TCK"]).toString());
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");

// utime + stime of a process, in clock ticks (fields 14 and 15, after the command's name).
async function cpuTicks(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]);
}
// The process and all its descendants, as they are now.
async function processTree(root) {
  const parents = new Map();
  for (const name of await readdir("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = await readFile(`/proc/${name}/stat`, "utf8");
      parents.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}  // gone meanwhile
  }
  const tree = [root];
  for (let i = 0; i < tree.length; ++i) for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  return tree;
}
async function treeTicks(pids) {
  let sum = 0;
  for (const pid of pids) sum += await cpuTicks(pid).catch(() => 0);
  return sum;
}
const percent = (ticks, ms) => (100 * ticks) / ticksPerSecond / (ms / 1000);

// ---- The Linux game on Xvfb --------------------------------------------------------------

async function linuxScreen(work) {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const display = await new Promise((done) => xvfb.stdio[3].once("data", (d) => done(`:${String(d).trim()}`)));
  const env = { ...process.env, DISPLAY: display };
  const wm = spawn("openbox", [], { env, stdio: "ignore" });
  for (let i = 0; i < 100; ++i) {
    try {
      if (/window id/.test(execFileSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env }).toString())) break;
    } catch {}
    await sleep(100);
  }
  return { xvfb, wm, env, work };
}
async function measureLinux(screen, match) {
  const data = await mkdtemp(join(screen.work, "data-"));
  const game = spawn(linuxGame, [], { env: { ...screen.env, XDG_DATA_HOME: data }, stdio: "ignore" });
  await sleep(2000);
  if (match) execFileSync("xdotool", ["mousemove", "640", "400", "click", "1"], { env: screen.env });
  await sleep(1000);
  const g0 = await cpuTicks(game.pid), x0 = await cpuTicks(screen.xvfb.pid), t0 = Date.now();
  await sleep(stretchMs);
  const g1 = await cpuTicks(game.pid), x1 = await cpuTicks(screen.xvfb.pid), t1 = Date.now();
  execFileSync("xdotool", ["key", "Escape"], { env: screen.env });
  await new Promise((done) => game.once("exit", done));
  return { game: percent(g1 - g0, t1 - t0), x: percent(x1 - x0, t1 - t0) };
}

// ---- The page in chromium ------------------------------------------------------------------

async function measureIn(chromium, server, match) {
  const { page } = await openPage(chromium.browser, { Width: 1280, Height: 800 });
  if (modes[mode].claim) await page.evaluateOnNewDocument(claimGraphicsDevice);
  await page.goto(server.url);
  const way = await page.evaluate(() => new Promise((done) => setTimeout(() => done(window.snezhkiUpload ? "WebGL" : "a 2D canvas"), 2000)));
  if (!measureIn.said) console.log(`the page draws through ${way}`);
  measureIn.said = true;
  await page.waitForFunction(() => window.snezhkiFrames.length > 50, { timeout: 30000 });
  if (match) await page.mouse.click(640, 400);
  await sleep(1000);
  const cdp = await page.target().createCDPSession();
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const tree = await processTree(chromium.browser.process().pid);
  const c0 = await treeTicks(tree), m0 = await metrics(), f0 = await page.evaluate(() => window.snezhkiFrames.length), t0 = Date.now();
  // The heap's growth: its rises between samples, summed (a collection shows as a fall).
  let heap = m0.JSHeapUsedSize, grown = 0;
  while (Date.now() - t0 < stretchMs) {
    await sleep(250);
    const now = (await metrics()).JSHeapUsedSize;
    if (now > heap) grown += now - heap;
    heap = now;
  }
  const c1 = await treeTicks(tree), m1 = await metrics(), f1 = await page.evaluate(() => window.snezhkiFrames.length), t1 = Date.now();
  const wall = (t1 - t0) / 1000;
  return {
    main: (100 * (m1.TaskDuration - m0.TaskDuration)) / wall,
    script: (100 * (m1.ScriptDuration - m0.ScriptDuration)) / wall,
    chromium: percent(c1 - c0, t1 - t0),
    fps: (f1 - f0) / wall,
    heapKBs: grown / 1024 / wall,
  };
}

async function measurePage(server, match) {
  const chromium = await launch({ Args: modes[mode].args, SwiftShader: modes[mode].swiftShader });
  try {
    return await measureIn(chromium, server, match);
  } finally {
    await chromium.close();
  }
}

// ---- The run ------------------------------------------------------------------------------

console.log(`load before: ${load()}`);
console.log(`chromium: ${mode}; ${seconds} s a stretch`);
const work = await mkdtemp(join(tmpdir(), "snezhki-measure-"));
const server = await serveSite(site);
const screen = await linuxScreen(work);
const best = {};
const keep = (key, value) => {
  if (!(key in best) || value < best[key]) best[key] = value;
};
try {
  for (let round = 1; round <= 2; ++round) {
    for (const [place, match] of [["title", false], ["match", true]]) {
      const linux = await measureLinux(screen, match);
      const page = await measurePage(server, match);
      console.log(
        `round ${round} ${place}: Linux game ${linux.game.toFixed(1)} %, X server ${linux.x.toFixed(1)} %; ` +
          `page main thread ${page.main.toFixed(1)} % (script ${page.script.toFixed(1)} %), chromium ${page.chromium.toFixed(1)} %, ` +
          `${page.fps.toFixed(1)} frames/s, heap +${page.heapKBs.toFixed(0)} KB/s`,
      );
      for (const [key, value] of Object.entries({ game: linux.game, x: linux.x, ...page })) keep(`${place}.${key}`, value);
    }
  }
} finally {
  screen.wm.kill();
  screen.xvfb.kill();
  await server.close();
  await rm(work, { recursive: true, force: true });
}
for (const place of ["title", "match"]) {
  const b = (key) => best[`${place}.${key}`];
  console.log(
    `${place}, the better round: Linux game ${b("game").toFixed(1)} % + X ${b("x").toFixed(1)} %; page main thread ` +
      `${b("main").toFixed(1)} % = ${(b("main") / b("game")).toFixed(2)} x the game; chromium ${b("chromium").toFixed(1)} % = ` +
      `${(b("chromium") / (b("game") + b("x"))).toFixed(2)} x the game and X; heap +${b("heapKBs").toFixed(0)} KB/s`,
  );
}
console.log(`load after: ${load()}`);

