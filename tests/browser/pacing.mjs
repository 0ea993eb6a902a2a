// How evenly the game's frames come in a page: the intervals between the frames presented
// in headless chromium, over a stretch of the title and then of a match. The frame timer
// wants one every 11 ms.
//
//   node tests/browser/pacing.mjs SITE_FOLDER [SECONDS] [WIDTHxHEIGHT]
//
// (default 20 s each, in a viewport of 800x600, where the canvas is not scaled; 1280x800
// shows it scaled.)
// Prints the frames a second and the median, 99th percentile and longest interval (ms) of
// each stretch, and the main thread's time per frame: in the page's script, and in all its
// tasks (drawing included).
import { launch, openPage, serveSite, sleep, frameIntervals, pacing } from "./lib.mjs";

const [site, seconds = "20", viewport = "800x600"] = process.argv.slice(2);
const [width, height] = viewport.split("x").map(Number);
if (!site || !(width > 0 && height > 0)) {
  console.error("usage: node tests/browser/pacing.mjs SITE_FOLDER [SECONDS] [WIDTHxHEIGHT]");
  process.exit(2);
}
const stretchMs = Number(seconds) * 1000;

const server = await serveSite(site);
const chromium = await launch();
try {
  const { page, log } = await openPage(chromium.browser, { Width: width, Height: height });
  await page.goto(server.url);
  await page.waitForFunction(() => window.snezhkiFrames.length > 50, { timeout: 30000 });
  const measure = async (what) => {
    const from = await page.evaluate(() => performance.now());
    const before = await page.metrics();
    await sleep(stretchMs);
    const after = await page.metrics();
    const p = pacing(await frameIntervals(page, from));
    const perFrame = (key) => (((after[key] - before[key]) * 1000) / p.frames).toFixed(2);
    console.log(
      `${what}: ${p.perSecond.toFixed(1)} frames/s, intervals median ${p.median.toFixed(2)} ms, ` +
        `p99 ${p.p99.toFixed(2)} ms, longest ${p.longest.toFixed(2)} ms; main thread per frame ` +
        `${perFrame("ScriptDuration")} ms script, ${perFrame("TaskDuration")} ms in all`,
    );
  };
  await measure("title");
  await page.mouse.click(width / 2, height / 2);
  await sleep(500);
  await measure("match");
  const errors = log.filter((line) => /^(error|pageerror)/.test(line));
  if (errors.length) console.log(`the page said:\n  ${errors.join("\n  ")}`);
} finally {
  await chromium.close();
  await server.close();
}
