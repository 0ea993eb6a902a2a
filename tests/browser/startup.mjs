// How soon the title's first frame comes in a page, from the request of the page, on the site
// served from 127.0.0.1: with an empty cache (a new profile, no service worker yet), and warm
// (the page loaded again, the service worker serving the site it keeps).
//
//   node tests/browser/startup.mjs SITE_FOLDER [RUNS]      (default 5 runs of each)
//
// Prints each run's milliseconds, their median, and the machine's load before and after.
import { readFileSync } from "node:fs";
import { launch, openPage, serveSite } from "./lib.mjs";

const [site, runsText = "5"] = process.argv.slice(2);
if (!site) {
  console.error("usage: node tests/browser/startup.mjs SITE_FOLDER [RUNS]");
  process.exit(2);
}
const runs = Number(runsText);
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The time of the first frame presented, from the start of the navigation (performance.now()
// counts from it).
async function firstFrame(page) {
  await page.waitForFunction(() => window.snezhkiFrames.length > 0, { timeout: 30000, polling: 5 });
  return page.evaluate(() => window.snezhkiFrames[0]);
}

console.log(`load before: ${load()}`);
const server = await serveSite(site);
const cold = [];
const warm = [];
try {
  for (let run = 0; run < runs; ++run) {
    const chromium = await launch();
    try {
      const { page } = await openPage(chromium.browser, { Width: 1280, Height: 800 });
      await page.goto(server.url);
      cold.push(await firstFrame(page));
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      warm.push(await firstFrame(page));
    } finally {
      await chromium.close();
    }
  }
} finally {
  await server.close();
}
const show = (values) => values.map((v) => v.toFixed(0)).join(", ");
console.log(`first frame, empty cache: ${show(cold)} ms; median ${median(cold).toFixed(0)} ms`);
console.log(`first frame, warm (service worker): ${show(warm)} ms; median ${median(warm).toFixed(0)} ms`);
console.log(`load after: ${load()}`);
