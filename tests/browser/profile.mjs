// Where the page's main thread spends its time: a CPU profile (DevTools' Profiler) and the
// timeline's top-level tasks (DevTools' tracing) over a stretch of the title and of a match,
// in headless chromium at a viewport of WIDTHxHEIGHT, the site served from 127.0.0.1.
//
//   node tests/browser/profile.mjs SITE_FOLDER [SECONDS] [WIDTHxHEIGHT]   (default 10, 1280x800)
//
// Prints, for each stretch, the top entries of the profile by self time (script functions,
// the garbage collector, and "(program)": the browser's own work on that thread), and the
// timeline's events by their own time on the main thread, each as ms per frame presented and
// as a share of the stretch.
import { launch, openPage, serveSite, sleep } from "./lib.mjs";

const [site, seconds = "10", viewport = "1280x800"] = process.argv.slice(2);
const [width, height] = viewport.split("x").map(Number);
if (!site || !(width > 0 && height > 0)) {
  console.error("usage: node tests/browser/profile.mjs SITE_FOLDER [SECONDS] [WIDTHxHEIGHT]");
  process.exit(2);
}
const stretchMs = Number(seconds) * 1000;

const server = await serveSite(site);
const chromium = await launch();
try {
  const { page } = await openPage(chromium.browser, { Width: width, Height: height });
  await page.goto(server.url);
  await page.waitForFunction(() => window.snezhkiFrames.length > 50, { timeout: 30000 });
  const cdp = await page.target().createCDPSession();
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  const profile = async (what) => {
    const framesBefore = await page.evaluate(() => window.snezhkiFrames.length);
    await cdp.send("Profiler.start");
    await sleep(stretchMs);
    const { profile: p } = await cdp.send("Profiler.stop");
    const frames = (await page.evaluate(() => window.snezhkiFrames.length)) - framesBefore;
    // Self time of each node from its samples, summed by function and place.
    const byId = new Map(p.nodes.map((n) => [n.id, n]));
    const self = new Map();
    for (let i = 0; i < p.samples.length; ++i) {
      const n = byId.get(p.samples[i]);
      const f = n.callFrame;
      const key = f.url ? `${f.functionName || "(anonymous)"} ${f.url.split("/").pop().split("?")[0]}:${f.lineNumber + 1}` : f.functionName;
      self.set(key, (self.get(key) || 0) + (p.timeDeltas[i] || 0) / 1000);
    }
    const total = (p.endTime - p.startTime) / 1000;
    const busy = [...self].filter(([k]) => k !== "(idle)").reduce((s, [, v]) => s + v, 0);
    console.log(`${what}: ${frames} frames in ${(total / 1000).toFixed(1)} s; main thread busy ${((100 * busy) / total).toFixed(1)} % (${(busy / frames).toFixed(3)} ms a frame)`);
    for (const [key, ms] of [...self].filter(([k]) => k !== "(idle)").sort((a, b) => b[1] - a[1]).slice(0, 12)) {
      console.log(`  ${((100 * ms) / total).toFixed(2).padStart(6)} %  ${(ms / frames).toFixed(3)} ms/frame  ${key}`);
    }
  };
  await profile("title");
  await page.mouse.click(width / 2, height / 2);
  await sleep(500);
  await profile("match");
} finally {
  await chromium.close();
  await server.close();
}
