// The end-to-end run of the web game in a real browser: Debian's chromium, headless, on the
// site served from 127.0.0.1. Run by tests/e2e/web.sh:
//
//   node tests/browser/e2e.mjs SITE_FOLDER OUT_FOLDER TITLE_BMP
//
// TITLE_BMP is the Linux frame tool's picture of the title replay (tests/data/replays/
// title.replay): the page must show the same picture but for the falling snow. Screenshots go
// to OUT_FOLDER, one or more per step, and stay there; a failure names the step and the
// screenshots it left. No page may log an error or throw, in any step.
//
// Steps:
//   1. the page loads: the progress bar, then the title, the same as the Linux frame tool's
//      but for the snow; a browser without WebAssembly or without IndexedDB gets a plain
//      sentence instead;
//   2. a 1280 x 800 desktop viewport and a 844 x 390 phone viewport with touch: the picture is
//      whole, in the middle and 4:3, and the crosshair stands exactly where the pointer is;
//   3. a click starts a match, and a throw at a snowman scores (the score line changes);
//   4. a tap throws at the tapped point (and, on the title, starts a match);
//   5. the match runs out, the best score is stored (also when Esc ends the game at once,
//      while the page is still storing it), and a reload shows it;
//   6. two tabs: the higher score stays, although the lower one's tab saves last;
//   7. the browser started again keeps the best score; offline: with the server gone after
//      the visits, a reload starts the game;
//   8. a stored value the rules refuse: the exact desktop message in the page's dialog, which
//      holds play until OK; then a game with best score 0, the stored value kept; storage the
//      browser refuses or that is full is reported as the desktop reports a folder it cannot
//      write, and the game plays on;
//   9. full screen: Alt+Enter leaves it and enters it again, the browser's own way out is
//      followed by the game, and the frames go on;
//  10. Esc ends the game, the page says so, and a click starts it again;
//  11. a game portal: the site under a sub-path, in a cross-origin iframe of a page on another
//      site that does not allow full screen: the game plays as in a window; a click on the
//      portal's page and back keeps the frames coming and gives the game the keys (Esc ends
//      it); a throw scores; the best score survives a reload of the portal's page; offline
//      after one visit;
//  12. the same with full screen allowed: a click on the portal's page before the first click
//      on the game; full screen on that click; after the browser's way out, a click on the
//      portal's page and back, frames go on and Alt+Enter reaches the game;
//  13. (beside 11 and 12, in a browser of its own) background throttling on, as players'
//      browsers have it: the page hidden for 6 s mid-match, the clock runs on (the match ends
//      60 to 61 s after its click), no burst of frames when it comes back, and frames go on;
//  14. a first visit, to a host that says no-cache and to one that lets files be kept: the
//      host sends at most 1.1 times the bytes of the files it serves;
//  15. a new version published while a tab plays the old one: a visit runs the new version
//      after one load of the page more, the old tab plays on and gets its own version's files,
//      and once it has closed its version's cache goes;
//  16. the page for everyone: an English and a Russian browser get the page's sentences (the
//      loading text, the ended notice) and lang in their language; a phone held upright shows
//      the hint to turn it below the picture, held sideways none; a right-click on a black band
//      calls up no menu; licenses/index.html lists and links every licence, each served as
//      text; the error box keeps a margin at 320 x 480; the page's text is larger at
//      2560 x 1440.
import { appendFileSync, cpSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, symlinkSync, writeFileSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launch, openPage, serveSite, sleep, gamePixels, readBmp, decodePng, countFrames, claimGraphicsDevice, frameView, backgroundThrottlingOff } from "./lib.mjs";

const [siteFolder, out, titleBmp] = process.argv.slice(2);
if (!siteFolder || !out || !titleBmp) {
  console.error("usage: node tests/browser/e2e.mjs SITE_FOLDER OUT_FOLDER TITLE_BMP");
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const root = join(fileURLToPath(import.meta.url), "..", "..", "..");
const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1).padStart(5);
const log = (text) => console.log(`e2e-web ${seconds()}s: ${text}`);
class Failure extends Error {}
const check = (condition, text) => {
  if (!condition) throw new Failure(text);
};

// ---- Looking at the game ------------------------------------------------------------------

const sky = [123, 195, 255];  // the title picture's sky
const at = (image, x, y) => {
  const i = (image.width * y + x) * 4;
  return [image.data[i], image.data[i + 1], image.data[i + 2]];
};
const near = (a, b, tolerance = 8) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
// The title's sky at points so far apart that the crosshair (45 x 45), wherever the pointer
// is, or a flake covers one of them at most.
const skyPoints = [[400, 5], [200, 20], [600, 20], [20, 40], [790, 40], [100, 60], [400, 60], [700, 60]];
const looksLikeTitle = (image) => skyPoints.filter(([x, y]) => near(at(image, x, y), sky)).length >= skyPoints.length - 1;
// The score line's black text in the rows above the snowmen: x from Left, 140 pixels wide.
const darkMask = (image, left) => {
  const mask = [];
  for (let y = 0; y < 13; ++y) for (let x = left; x < left + 140; ++x) mask.push(Math.max(...at(image, x, y)) < 41 ? 1 : 0);
  return mask;
};
const bestMask = (image) => darkMask(image, 100);
const scoreMask = (image) => darkMask(image, 300);
const differ = (a, b) => a.reduce((n, v, i) => n + (v !== b[i] ? 1 : 0), 0);
const looksLikeMatch = (image) => !near(at(image, 400, 5), sky) && bestMask(image).some((v) => v) && scoreMask(image).some((v) => v);

// The crosshair (the catalogue's "Mouse", 45 x 45, grey 192 is see-through) is drawn
// brightening what is under it, its top-left corner at the aim point.
const mouse = readBmp(readFileSync(join(root, "assets", "pictures", "Mouse.bmp")));
const crosshairPixels = [];
for (let y = 0; y < mouse.height; ++y) for (let x = 0; x < mouse.width; ++x) if (!near(at(mouse, x, y), [192, 192, 192], 0)) crosshairPixels.push([x, y]);

async function frames(page) {
  return page.evaluate(() => window.snezhkiFrames.length);
}
async function waitFrames(page, count = 3, timeout = 10000) {
  const from = await frames(page);
  await page.waitForFunction((n) => window.snezhkiFrames.length >= n, { timeout, polling: 10 }, from + count);
}
async function pixels(page) {
  const image = await gamePixels(page);
  check(image, "the page's pixels cannot be read: neither a WebGL upload nor a 2D canvas");
  return image;
}
// The canvas's rectangle on the page (for a frame's view, on the page around the frame).
async function canvasRect(page) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  if (page.offset) {
    const { left, top } = await page.offset();
    r.left += left;
    r.top += top;
  }
  return r;
}
// The point of the page that shows the game's pixel (X, Y), in the pixel's middle.
async function pagePoint(page, x, y) {
  const r = await canvasRect(page);
  return [r.left + ((x + 0.5) * r.width) / 800, r.top + ((y + 0.5) * r.height) / 600];
}
// Where the crosshair stands, looked for around (X, Y): the pointer is put (Put, a mouse move or
// a tap) on the page's point (PageX, PageY) and then elsewhere, and the place where the first
// picture is brighter than the second by the crosshair's shape is where it was drawn.
async function crosshairNear(page, x, y, pageX, pageY, put) {
  await put(pageX, pageY);
  await waitFrames(page);
  const here = await pixels(page);
  await put(...(await pagePoint(page, (x + 400) % 760, y)));
  await waitFrames(page);
  const away = await pixels(page);
  let best = { score: -1 };
  for (let dy = -6; dy <= 6; ++dy)
    for (let dx = -6; dx <= 6; ++dx) {
      let score = 0;
      for (const [px, py] of crosshairPixels) {
        const X = x + dx + px, Y = y + dy + py;
        if (X < 0 || Y < 0 || X >= 800 || Y >= 600) continue;
        const a = at(here, X, Y), b = at(away, X, Y);
        if (a[0] + a[1] + a[2] - (b[0] + b[1] + b[2]) > 40) ++score;
      }
      if (score > best.score) best = { score, x: x + dx, y: y + dy };
    }
  return best;
}
const byMouse = (page) => (x, y) => page.mouse.move(x, y);
// A finger on the screen, moved from point to point: the aim follows it as it follows the
// mouse, and the press (a snowball) and the click (a match) come only where it is put down and
// lifted, so the crosshair can be looked for on the title's sky, as the mouse's is. Its points
// go to the browser to the fraction, as a phone's do (puppeteer's own touches are whole pixels).
async function fingerOn(page) {
  const cdp = await page.target().createCDPSession();
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  return {
    down: (x, y) => touch("touchStart", [{ x, y, id: 1 }]),
    move: (x, y) => touch("touchMove", [{ x, y, id: 1 }]),
    up: () => touch("touchEnd", []),
  };
}
// The pointer put (by Put) on the middle of the game's pixel (X, Y), as the page shows it, to
// the fraction of a page pixel: the crosshair's corner is on that pixel, give or take one, at
// any size the page shows the picture at. Returns how far off it was.
async function expectAimAt(page, x, y, where, put) {
  const [pageX, pageY] = await pagePoint(page, x, y);
  const found = await crosshairNear(page, x, y, pageX, pageY, put);
  check(found.score > crosshairPixels.length / 3, `${where}: no crosshair near (${x}, ${y})`);
  check(
    Math.abs(found.x - x) <= 1 && Math.abs(found.y - y) <= 1,
    `${where}: the pointer on the page's (${pageX.toFixed(2)}, ${pageY.toFixed(2)}), the middle of the game's (${x}, ${y}), put the crosshair at (${found.x}, ${found.y})`,
  );
  return [found.x - x, found.y - y];
}
async function canvasBox(page) {
  return page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, right: innerWidth - b.right, bottom: innerHeight - b.bottom, width: b.width, height: b.height };
  });
}
// Whole in the viewport, 4:3, in the middle, filling it one way.
async function expectFitted(page, where) {
  const b = await canvasBox(page);
  const fits = [b.left, b.top, b.right, b.bottom].every((v) => v >= -0.5);
  check(fits, `${where}: the picture is not whole in the viewport: ${JSON.stringify(b)}`);
  check(Math.abs(b.width * 3 - b.height * 4) <= 4, `${where}: the picture is ${b.width} x ${b.height}, not 4:3`);
  check(Math.abs(b.left - b.right) <= 1 && Math.abs(b.top - b.bottom) <= 1, `${where}: the picture is not in the middle: ${JSON.stringify(b)}`);
  check(Math.min(b.left + b.right, b.top + b.bottom) <= 1, `${where}: the picture does not fill the viewport either way: ${JSON.stringify(b)}`);
  return b;
}
async function titleShown(page, timeout = 30000) {
  await page.waitForFunction(() => window.snezhkiFrames.length > 5, { timeout, polling: 50 });
  await waitFrames(page);
  check(looksLikeTitle(await pixels(page)), "no title picture");
}
async function clickAt(page, x, y) {
  await page.mouse.click(...(await pagePoint(page, x, y)));
}
async function waitForMatch(page) {
  for (let i = 0; i < 50; ++i) {
    await waitFrames(page, 2);
    if (looksLikeMatch(await pixels(page))) return;
  }
  throw new Failure("no hills and score line after the click");
}
// Throws snowballs where the snowmen walk, a row at a time (or one at a time with One),
// until the score line's score changes or Until (ms since the epoch) is reached.
async function throwUntilScored(page, until, one = false) {
  const before = scoreMask(await pixels(page));
  while (Date.now() < until) {
    for (const y of [190, 230, 270, 310]) {
      for (let x = 20; x <= 760; x += one ? 90 : 45) {
        await clickAt(page, x, y);
        if (one) {
          await waitFrames(page, 25);
          if (differ(scoreMask(await pixels(page)), before) > 0) return true;
        }
      }
    }
    await waitFrames(page, 30);
    if (differ(scoreMask(await pixels(page)), before) > 0) return true;
  }
  return false;
}
async function storedFiles(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("snezhki", 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const files = {};
          const request = open.result.transaction("files").objectStore("files").openCursor();
          request.onsuccess = () => {
            const cursor = request.result;
            if (!cursor) {
              open.result.close();
              resolve(files);
              return;
            }
            files[cursor.key] = new TextDecoder("latin1").decode(cursor.value);
            cursor.continue();
          };
        };
      }),
  );
}
async function storeFile(page, name, text) {
  await page.evaluate(
    (name, text) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open("snezhki", 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const transaction = open.result.transaction("files", "readwrite");
          transaction.objectStore("files").put(new TextEncoder().encode(text), name);
          transaction.oncomplete = () => {
            open.result.close();
            resolve();
          };
        };
      }),
    name,
    text,
  );
}

// ---- The run ------------------------------------------------------------------------------

const server = await serveSite(siteFolder);
const port = Number(new URL(server.url).port);
let site = server;
// A profile of the run's own, kept when the browser is started again (step 7). Every tab keeps
// pace, whether it is in front or not; two tabs that play at once (steps 5 and 6) are in two
// windows, as a hidden page shows no frames.
const profile = await mkdtemp(join(tmpdir(), "snezhki-e2e-"));
const startBrowser = () =>
  launch({
    Profile: profile,
    Args: backgroundThrottlingOff,
    Language: "ru-RU",
  });
let chromium = await startBrowser();
const pages = [];
const opened = [];
async function open(options = {}) {
  const tab = await openPage(chromium.browser, { Width: 1280, Height: 800, ...options });
  pages.push(tab);
  opened.push(tab.page);
  return tab;
}
let shots = 0;
async function shot(page, name) {
  const file = join(out, `${String(++shots).padStart(2, "0")}-${name}.png`);
  await page.screenshot({ path: file });
  return file;
}
function pageErrors() {
  return pages.flatMap((tab) => tab.log.filter((line) => /^(error|pageerror)/.test(line)));
}
async function step(number, title, body) {
  const t0 = Date.now();
  try {
    await body();
  } catch (error) {
    for (const [i, page] of opened.entries()) {
      if (!page.isClosed()) await shot(page, `failed-step${number}-tab${i + 1}`).catch(() => {});
    }
    console.log(`e2e-web FAILED in step ${number} (${title}): ${error instanceof Failure ? error.message : error.stack}`);
    console.log(`e2e-web: screenshots in ${out}`);
    const said = pages.flatMap((tab) => tab.log);
    if (said.length) console.log(`e2e-web: the pages said:\n  ${said.join("\n  ")}`);
    throw error;
  }
  const errors = pageErrors();
  if (errors.length) {
    console.log(`e2e-web FAILED in step ${number} (${title}): the page logged errors:\n  ${errors.join("\n  ")}`);
    throw new Failure("page errors");
  }
  log(`${number}. ${title} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
}

let bestZero = null;  // the score line's best score as it shows 0
try {
  let { page: a } = await open({ Width: 800, Height: 600 });

  await step(1, "the page loads: the progress bar, then the title as the Linux frame tool draws it but for the snow", async () => {
    const cdp = await a.target().createCDPSession();
    // A slow line, so that the progress bar has time to be seen part of the way.
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: 1_500_000, uploadThroughput: 1_000_000 });
    await a.goto(site.url);
    await a.waitForFunction(
      () => {
        const bar = document.getElementById("bar").style.width;
        return !document.getElementById("loading").hidden && parseFloat(bar) > 0 && parseFloat(bar) < 100;
      },
      { timeout: 30000, polling: 20 },
    );
    await shot(a, "progress-bar");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await titleShown(a);
    check(await a.evaluate(() => document.getElementById("loading").hidden), "the progress bar stays over the title");
    // Where the title replay leaves the pointer.
    await a.mouse.move(700.5, 480.5);
    await waitFrames(a);
    const shown = await pixels(a);
    await shot(a, "title");
    const reference = readBmp(readFileSync(titleBmp));
    // The same pixels, but where snow falls. (The frame tool's BMP writer, SDL's, widens the
    // game's 16-bit pixels one step lower here and there than the page does.)
    const likeLinux = (image, what) => {
      let differing = 0;
      for (let y = 0; y < 600; ++y)
        for (let x = 0; x < 800; ++x) {
          const p = at(image, x, y), q = at(reference, x, y);
          if (near(p, q, 1)) continue;
          ++differing;
          // Falling snow, in one picture or the other: white flakes.
          const snow = (c) => c.every((v) => v >= 200);
          check(snow(p) || snow(q), `${what} differs from Linux's title at (${x}, ${y}): ${p} here, ${q} there`);
        }
      check(differing < 4000, `${differing} pixels of ${what} differ from Linux's title`);
      return differing;
    };
    log(`   the title is Linux's but for ${likeLinux(shown, "the title")} pixels of falling snow`);
    // Where WebGL runs on a graphics device, the game's pixels go into a WebGL texture as they
    // are: here, where WebGL is drawn in software (SwiftShader), the page takes that way only
    // when WebGL names another renderer. What the screen shows is the same title.
    {
      const { page: gpu } = await open({ Width: 800, Height: 600 });
      await gpu.evaluateOnNewDocument(claimGraphicsDevice);
      await gpu.goto(site.url);
      await titleShown(gpu);
      check(await gpu.evaluate(() => !!window.snezhkiUpload), "with a graphics device the page does not draw through WebGL");
      await gpu.mouse.move(700.5, 480.5);
      await waitFrames(gpu);
      likeLinux(await pixels(gpu), "the title through WebGL");
      const seen = decodePng(await gpu.screenshot());
      log(`   through WebGL the screen is Linux's title but for ${likeLinux(seen, "the screen through WebGL")} pixels of falling snow`);
      await shot(gpu, "title-webgl");
      await gpu.close();
    }
    // Without WebAssembly, or without IndexedDB: one plain sentence.
    const without = [
      ["webassembly", () => delete window.WebAssembly],
      ["indexeddb", () => delete window.indexedDB],
    ];
    for (const [what, script] of without) {
      const { page: old } = await open({ Width: 800, Height: 600 });
      await old.evaluateOnNewDocument(script);
      await old.goto(site.url);
      const sentence = await old.$eval("#notice-text", (p) => (p.closest("[hidden]") ? "" : p.textContent));
      check(/не может запустить/.test(sentence), `a browser without ${what} sees "${sentence}"`);
      await shot(old, `no-${what}`);
      await old.close();
    }
  });

  await step(2, "desktop and phone viewports, sideways and upright, at device scales 1 to 3: the picture whole, in the middle, 4:3; the aim within a pixel, mouse and taps", async () => {
    const points = [[100, 40], [383, 97], [650, 60], [5, 5], [517, 311], [752, 540]];
    const table = [];
    for (const [width, height, scale, touch] of [[1280, 800, 1, false], [1280, 800, 2, false], [844, 390, 3, true], [390, 844, 3, true]]) {
      // Each on a title of its own: a finger lifted is a click, which starts a match.
      await a.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch });
      await a.reload();
      await titleShown(a);
      const where = `${width} x ${height} at ${scale}`;
      const box = await expectFitted(a, where);
      for (const how of touch ? ["mouse", "finger"] : ["mouse"]) {
        const finger = await fingerOn(a);
        if (how === "finger") await finger.down(...(await pagePoint(a, 400, 550)));
        const offs = [];
        for (const [x, y] of points) offs.push(await expectAimAt(a, x, y, `${where}, ${how}`, how === "finger" ? finger.move : byMouse(a)));
        if (how === "finger") await finger.up();
        table.push(`${where} (${box.width.toFixed(1)} x ${box.height.toFixed(1)}), ${how}: ${offs.map(([dx, dy]) => `${dx >= 0 ? "+" : ""}${dx},${dy >= 0 ? "+" : ""}${dy}`).join(" ")}`);
      }
      await shot(a, `aim-${width}x${height}-${scale}`);
    }
    log(`   the crosshair's corner from the game's pixel pointed at (dx,dy), at ${points.map((p) => `(${p})`).join(" ")}:`);
    for (const row of table) log(`     ${row}`);
    await a.setViewport({ width: 1280, height: 800 });
  });

  await step(3, "a click starts a match, and a throw at a snowman scores", async () => {
    await a.setViewport({ width: 1280, height: 800 });
    await titleShown(a);
    await clickAt(a, 400, 300);
    await waitForMatch(a);
    bestZero = bestMask(await pixels(a));
    await shot(a, "match");
    await sleep(6000);  // the snowmen walk up into view
    check(await throwUntilScored(a, Date.now() + 30000), "no snowball changed the score");
    await shot(a, "scored");
  });

  await step(4, "a tap throws at the tapped point, and on the title starts a match", async () => {
    await a.setViewport({ width: 844, height: 390, hasTouch: true, isMobile: true });
    await titleShown(a);
    const [x, y] = [200, 90];
    await a.touchscreen.tap(...(await pagePoint(a, x, y)));
    await waitFrames(a, 2);
    const image = await pixels(a);
    await shot(a, "tap");
    check(!looksLikeTitle(image), "the tap on the title did not start a match");
    // The snowball, drawn round its middle at the aim point + 25, with a black outline.
    let n = 0, sx = 0, sy = 0;
    for (let Y = y - 50; Y < y + 100; ++Y)
      for (let X = Math.max(0, x - 50); X < x + 100; ++X) {
        if (Math.max(...at(image, X, Y)) < 40) {
          ++n;
          sx += X;
          sy += Y;
        }
      }
    check(n > 60, `no snowball near the tapped point (${n} outline pixels)`);
    const cx = sx / n, cy = sy / n;
    check(Math.abs(cx - (x + 25)) <= 3 && Math.abs(cy - (y + 25)) <= 3, `the snowball flies from (${cx.toFixed(1)}, ${cy.toFixed(1)}), not from the tap's (${x + 25}, ${y + 25})`);
  });

  // Steps 11 to 13 take a minute each, as step 5 does: they go on beside steps 5 to 10, each
  // in a browser and with a server of its own (step 7 stops the site's server and restarts the
  // browser), and are awaited after step 10.
  const beside = (async () => {
    // Steps 11 and 12: a game portal's page on another site (localhost) shows the site, served
    // from a sub-path of 127.0.0.1, in an iframe, with full screen not allowed and then allowed.
    // The browser keeps the iframe's storage for the portal's site, apart from the site's own.
    const portalRoot = await mkdtemp(join(tmpdir(), "snezhki-portal-"));
    mkdirSync(join(portalRoot, "site", "games"), { recursive: true });
    symlinkSync(siteFolder, join(portalRoot, "site", "games", "snezhki"));
    let portalSite = await serveSite(join(portalRoot, "site"));
    const portalPort = Number(new URL(portalSite.url).port);
    const gameUrl = `${portalSite.url}games/snezhki/`;
    mkdirSync(join(portalRoot, "host"));
    for (const [name, allow] of [["index.html", ""], ["allow.html", ' allow="fullscreen"']]) {
      writeFileSync(
        join(portalRoot, "host", name),
        `<!doctype html><html><head><meta charset="utf-8"><link rel="icon" href="data:,"><title>A portal</title></head>
  <body style="margin:0;background:#ddd"><button id="host" style="position:absolute;left:16px;top:16px;width:120px;height:40px">The portal's</button>
  <iframe src="${gameUrl}"${allow} style="position:absolute;left:200px;top:100px;width:800px;height:600px;border:0"></iframe></body></html>`,
      );
    }
    const portal = await serveSite(join(portalRoot, "host"));
    const portalUrl = portal.url.replace("127.0.0.1", "localhost");
    // A browser of the portal's player, apart from the other steps' going on meanwhile.
    const portalBrowser = await launch({ Args: backgroundThrottlingOff, Language: "ru-RU" });
    const openPortalTab = async () => {
      const tab = await openPage(portalBrowser.browser, { Width: 1280, Height: 800 });
      pages.push(tab);
      opened.push(tab.page);
      return tab;
    };
    // The portal's page, and a view of the game in it.
    async function openPortal(tab, name, previous) {
      await tab.goto(portalUrl + name);
      const game = await frameView(tab, gameUrl, previous ? [previous.target] : []);
      await titleShown(game);
      return game;
    }
    // A click on the portal's own button, then frames still come, and a press on the game at
    // the game's pixel At, which takes the keyboard focus back.
    async function hostClickAndBack(game, where, at) {
      await game.page.click("#host");
      check(!(await game.evaluate(() => document.hasFocus())), `${where}: the game keeps the focus after a click on the portal's page`);
      await waitFrames(game, 20, 3000).catch(() => {
        throw new Failure(`${where}: no frames after a click on the portal's page`);
      });
      await clickAt(game, ...at);
      await game.waitForFunction(() => document.hasFocus(), { timeout: 3000 }).catch(() => {
        throw new Failure(`${where}: a press on the game did not give it the keyboard focus back`);
      });
      await waitFrames(game, 20, 3000);
    }
    // The browser's own way out of the frame's full screen, which the game follows. Headless
    // chromium then goes on routing presses by the layout of full screen, past the frame to the
    // portal's page, until its viewport is laid out anew: a pixel taller and back does it.
    async function leaveFrameFullScreen(game) {
      await game.evaluate(() => document.exitFullscreen());
      await game.waitForFunction(() => getComputedStyle(document.getElementById("canvas")).cursor !== "none", { timeout: 5000 });
      await game.page.setViewport({ width: 1280, height: 801 });
      await game.page.setViewport({ width: 1280, height: 800 });
    }
    const gameFullScreen = (game) => game.evaluate(() => !!document.fullscreenElement);
    const cursorShown = async (game) => (await game.evaluate(() => getComputedStyle(document.getElementById("canvas")).cursor)) !== "none";
    const noticeShown = (game) => game.evaluate(() => !document.getElementById("notice").hidden);

    // Step 13 runs beside them, in a browser of its own, as players' browsers are: a hidden
    // page's timers are throttled to once a second.
    const throttled = step(13, "background throttling on, the page hidden for 6 s mid-match: the clock runs on, no burst after, frames go on", async () => {
      const browser = await launch({ Throttled: true });
      const host = await serveSite(siteFolder);
      try {
        const tab = await openPage(browser.browser, { Width: 1280, Height: 800 });
        pages.push(tab);
        opened.push(tab.page);
        const page = tab.page;
        await page.goto(host.url);
        await titleShown(page);
        // The match's length in the page's own clock: from the press to the first title seen.
        await page.evaluate(() => document.addEventListener("pointerdown", () => (window.testPressed = performance.now()), { once: true, capture: true }));
        const sinceThePress = () => page.evaluate(() => (performance.now() - window.testPressed) / 1000);
        await clickAt(page, 400, 300);
        await waitForMatch(page);
        const matchSeen = await sinceThePress();
        await sleep(4000);
        const other = await browser.browser.newPage();
        await other.bringToFront();
        check((await page.evaluate(() => document.visibilityState)) === "hidden", "the page is not hidden behind another tab");
        await sleep(6000);
        await page.bringToFront();
        const back = await page.evaluate(() => performance.now());
        await sleep(1000);
        const after = await page.evaluate((from) => window.snezhkiFrames.filter((t) => t >= from), back);
        const intervals = after.slice(1).map((t, i) => t - after[i]);
        check(after.length >= 60, `${after.length} frames in the second after the page came back`);
        check(intervals.filter((v) => v < 5).length <= 2, `a burst of frames after the page came back: ${intervals.map((v) => v.toFixed(1)).join(" ")}`);
        await shot(page, "throttled-back");
        // The match ends at the clock's 61st tick after the press, 60 to 61 s later, as on the
        // desktop, hidden seconds and all. (The seconds at which the time shown changed, for a
        // failure's message.)
        const timeShown = async () => darkMask(await pixels(page), 500).join("");
        let shown = await timeShown();
        const ticks = [];
        for (let i = 0; i < 400 && !looksLikeTitle(await pixels(page)); ++i) {
          await waitFrames(page, 5);
          if ((await timeShown()) === shown) continue;
          shown = await timeShown();
          ticks.push((await sinceThePress()).toFixed(2));
        }
        const ended = await sinceThePress();
        check(
          ended >= 60 && ended <= 62.5,
          `the match ended ${ended.toFixed(2)} s after the press, not 60 to 61 (seen ${matchSeen.toFixed(2)} s after it; the time shown changed at ${ticks.join(" ")})`,
        );
        log(`   hidden 6 s in a match; the match ended ${ended.toFixed(1)} s after the press`);
        await other.close();
      } finally {
        await browser.close();
        await host.close();
      }
    });
    throttled.catch(() => {});  // awaited after step 12, so that a failure of 11 or 12 comes first

    await step(11, "a portal's iframe without full screen: plays as in a window, frames and keys after a click on the portal, the best score kept, offline", async () => {
      const { page: tab } = await openPortalTab();
      let game = await openPortal(tab, "index.html");
      // Full screen is not the iframe's to have: the game plays as in a window from the start.
      await game.waitForFunction(() => getComputedStyle(document.getElementById("canvas")).cursor !== "none", { timeout: 5000 }).catch(() => {
        throw new Failure("the game in a frame without full screen does not play as in a window");
      });
      await hostClickAndBack(game, "on the title", [400, 300]);
      const clicked = Date.now();
      await waitForMatch(game);
      check(!(await gameFullScreen(game)), "the frame is in full screen although its page does not allow it");
      await sleep(5000);
      check(await throwUntilScored(game, Date.now() + 30000), "no snowball scored in the portal's frame");
      await hostClickAndBack(game, "in a match", [700, 100]);
      await shot(tab, "portal-after-host-click");
      const stored = async () => (await storedFiles(game))["Kivro/snow.bmp"];
      await sleep(Math.max(0, clicked + 61500 - Date.now()));
      for (let i = 0; i < 100 && !/^[1-9][0-9]*0$/.test((await stored()) || ""); ++i) await sleep(100);
      const kept = await stored();
      check(/^[1-9][0-9]*0$/.test(kept || ""), `the portal's frame stored "${kept}" after its match`);
      // The portal's page reloaded: the best score is there.
      game = await openPortal(tab, "index.html", game);
      await clickAt(game, 400, 300);
      await waitForMatch(game);
      check(differ(bestMask(await pixels(game)), bestZero) > 0, "after a reload of the portal's page the best score shown is 0");
      await shot(tab, "portal-reloaded");
      // Esc reaches the game after a click on the portal's page and back.
      await hostClickAndBack(game, "after the reload", [700, 100]);
      await game.keyboard.press("Escape");
      await game.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 5000 }).catch(() => {
        throw new Failure("Esc did not reach the game after a click on the portal's page and back");
      });
      // Offline: with the game's server gone, the portal's page reloaded starts the game.
      await portalSite.close();
      game = await openPortal(tab, "index.html", game);
      await shot(tab, "portal-offline");
      portalSite = await serveSite(join(portalRoot, "site"), portalPort);
      log(`   the portal's frame stored ${kept}, showed it after a reload, and started offline`);
      await tab.close();
    });

    await step(12, "a portal's iframe that allows full screen: full screen on the first click, frames and keys after a click on the portal", async () => {
      const { page: tab } = await openPortalTab();
      const game = await openPortal(tab, "allow.html");
      check(!(await cursorShown(game)), "the game in a frame that allows full screen does not wait for it");
      // A click on the portal's page before the game's first: the title goes on, and the first
      // press on the game starts a match in full screen.
      await hostClickAndBack(game, "on the title", [400, 300]);
      await game.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 }).catch(() => {
        throw new Failure("the first press on the game did not put the frame into full screen");
      });
      await waitForMatch(game);
      check(differ(bestMask(await pixels(game)), bestZero) > 0, "the portal's best score (step 11) is not shown");
      await waitFrames(game, 20);
      await shot(tab, "portal-full-screen");
      // The browser's own way out, a click on the portal's page and back: frames go on, and
      // Alt+Enter reaches the game, which asks for full screen again.
      await leaveFrameFullScreen(game);
      await hostClickAndBack(game, "after full screen", [700, 100]);
      await shot(tab, "portal-allowed-after-host-click");
      await game.keyboard.down("Alt");
      await game.keyboard.press("Enter");
      await game.keyboard.up("Alt");
      await game.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 }).catch(() => {
        throw new Failure("Alt+Enter did not reach the game after a click on the portal's page and back");
      });
      await waitFrames(game, 20);
      await leaveFrameFullScreen(game);
      await tab.close();
    });
    await throttled;
    await portal.close();
    await portalSite.close();
    await rm(portalRoot, { recursive: true, force: true });
    await portalBrowser.close();
  })();
  beside.catch(() => {});

  // Steps 5 and 6 share one minute: tab A plays a match to its end, scoring many; tab B (in a
  // browser without BroadcastChannel, so it hears nothing of A's store) starts its match three
  // seconds later, scores once, and saves its lower score last, on files that still say 0.
  let best = "";
  const tabB = {};
  await step(5, "the match runs out, the best score is stored, and a reload shows it", async () => {
    await a.setViewport({ width: 1280, height: 800 });
    await titleShown(a);
    const { page: b } = await open({ Window: true });
    tabB.page = b;
    await b.evaluateOnNewDocument(() => {
      delete window.BroadcastChannel;
    });
    await b.goto(site.url);
    await titleShown(b);
    const stored = async () => (await storedFiles(a))["Kivro/snow.bmp"];
    const before = await stored();
    await clickAt(a, 400, 300);
    const aStart = Date.now();
    await waitForMatch(a);
    await sleep(3000);
    await clickAt(b, 400, 300);
    await waitForMatch(b);
    await sleep(3000);
    const bScored = throwUntilScored(b, aStart + 50000, true);
    const aThrows = (async () => {
      while (Date.now() < aStart + 50000) await throwUntilScored(a, aStart + 50000);
    })();
    tabB.scored = await bScored;
    await aThrows;
    // A's match ends at its clock's 61st tick, and Esc comes at once, while the page is still
    // storing the match's save: here the tabs' lock is held meanwhile, so that the store is
    // surely still to come when the game has ended. The save is stored all the same.
    await a.evaluate(async () => {
      if (document.fullscreenElement) await document.exitFullscreen();
      await new Promise((taken) => {
        navigator.locks.request("snezhki-data", () => new Promise((release) => {
          window.releaseTestLock = release;
          taken();
        }));
      });
    });
    for (let i = 0; i < 400 && !looksLikeTitle(await pixels(a)); ++i) await waitFrames(a, 5);
    check(looksLikeTitle(await pixels(a)), "tab A's match does not end");
    await shot(a, "after-match-a");
    check((await stored()) === before, "tab A's save was stored while the test held the lock its tabs share");
    await a.bringToFront();  // the keys go to the tab in front
    await a.keyboard.press("Escape");
    await a.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 5000 });
    await a.evaluate(() => window.releaseTestLock());
    for (let i = 0; i < 200 && (await stored()) === before; ++i) await sleep(100);
    best = await stored();
    check(best !== before && /^[1-9][0-9]*0$/.test(best) && Number(best) >= 50, `tab A, ended by Esc just after its match, stored "${best}"`);
    log(`   tab A's match ended with ${best}; Esc at once, and ${best} is stored`);
    // B's match ends three seconds later; its save is stored too.
    await b.bringToFront();
    await b.waitForFunction(() => Module.snezhkiData.stored >= 1, { timeout: 20000, polling: 100 });
    await titleShown(b);
    await shot(b, "after-match-b");
    tabB.after = await stored();
    // The reload shows the best score.
    await a.reload();
    await titleShown(a);
    await clickAt(a, 400, 300);
    await waitForMatch(a);
    check(differ(bestMask(await pixels(a)), bestZero) > 0, `after the reload the best score shown is still 0 (the storage holds "${await stored()}")`);
    await shot(a, "reload-shows-best");
  });

  await step(6, "two tabs: the higher score stays, although the tab with the lower saved last", async () => {
    check(tabB.scored, "tab B scored nothing");
    check(tabB.after === best, `after tab B's save the storage holds "${tabB.after}", not tab A's ${best}`);
    // And tab B's next match shows A's score as its best: its save took it over.
    await tabB.page.reload();
    await titleShown(tabB.page);
    await clickAt(tabB.page, 400, 300);
    await waitForMatch(tabB.page);
    check(differ(bestMask(await pixels(tabB.page)), bestMask(await pixels(a))) === 0, "tab B shows another best score than tab A");
    await shot(tabB.page, "tab-b-best");
    await tabB.page.close();
  });

  await step(7, "the browser started again: the best score is there; offline: with the server gone, a reload starts the game", async () => {
    await chromium.close();
    chromium = await startBrowser();
    ({ page: a } = await open());
    await a.goto(site.url);
    await titleShown(a);
    check((await storedFiles(a))["Kivro/snow.bmp"] === best, `after the browser started again the storage holds "${(await storedFiles(a))["Kivro/snow.bmp"]}", not ${best}`);
    await clickAt(a, 400, 300);
    await waitForMatch(a);
    check(differ(bestMask(await pixels(a)), bestZero) > 0, "after the browser started again the best score shown is 0");
    await shot(a, "browser-again");
    await server.close();
    await a.reload();
    await titleShown(a);
    await shot(a, "offline");
    site = await serveSite(siteFolder, port);
  });

  await step(8, "a stored value the rules refuse: the desktop's message in a dialog, then best score 0", async () => {
    await storeFile(a, "Kivro/snow.bmp", "12x");
    await a.reload();
    await a.waitForFunction(() => document.getElementById("box").open, { timeout: 30000, polling: 50 });
    const text = await a.$eval("#box-text", (p) => p.textContent);
    check(text === "'12x' is not a valid integer value.", `the dialog says "${text}"`);
    check((await a.$eval("#box-title", (h) => h.textContent)) === "Снежки", "the dialog's title is not Снежки");
    await sleep(500);
    check((await frames(a)) === 0, "the game drew while the dialog was open");
    await shot(a, "dialog");
    await a.click("#box-ok");
    await titleShown(a);
    await clickAt(a, 400, 300);
    await waitForMatch(a);
    check(differ(bestMask(await pixels(a)), bestZero) === 0, "after the dialog the best score shown is not 0");
    await shot(a, "after-dialog");
    check((await storedFiles(a))["Kivro/snow.bmp"] === "12x", "the refused value was changed");
    // Storage the browser refuses, and storage that is full, each in a profile of its own:
    // reported as the desktop reports a file it cannot create, and the game plays on.
    const cases = [
      ["refused", () => {
        IDBFactory.prototype.open = () => {
          throw new DOMException("The user denied permission to access the database.", "SecurityError");
        };
      }, "Permission denied"],
      ["full", () => {
        IDBObjectStore.prototype.put = () => {
          throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        };
      }, "No space left on device"],
    ];
    for (const [what, script, cause] of cases) {
      const isolated = await chromium.browser.createBrowserContext();
      const page = await isolated.newPage();
      const tab = { page, log: [] };
      pages.push(tab);
      opened.push(page);
      page.on("console", (message) => tab.log.push(`${message.type()}: ${message.text()}`));
      page.on("pageerror", (error) => tab.log.push(`pageerror: ${error.message}`));
      await page.setViewport({ width: 1280, height: 800 });
      await page.evaluateOnNewDocument(script);
      await page.evaluateOnNewDocument(countFrames);
      await page.goto(site.url);
      await page.waitForFunction(() => document.getElementById("box").open, { timeout: 30000, polling: 50 });
      const message = await page.$eval("#box-text", (p) => p.textContent);
      const expected = `Cannot create file "/home/web_user/.local/share/Kivro/snow.bmp". ${cause}.`;
      check(message === expected, `storage ${what}: the dialog says "${message}", not "${expected}"`);
      await shot(page, `storage-${what}`);
      await page.click("#box-ok");
      await titleShown(page);
      await clickAt(page, 400, 300);
      await waitForMatch(page);
      // What the page told the console of it is a warning, not an error.
      tab.log = tab.log.filter((line) => !/^warn/.test(line));
      await isolated.close();
    }
  });

  await step(9, "full screen: Alt+Enter leaves it and enters it again, the browser's way out is followed, frames go on", async () => {
    const full = () => a.evaluate(() => !!document.fullscreenElement);
    const cursor = () => a.evaluate(() => getComputedStyle(document.getElementById("canvas")).cursor);
    await clickAt(a, 300, 300);  // a gesture: the full screen the game asked for comes
    await a.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
    await a.keyboard.down("Alt");
    await a.keyboard.press("Enter");
    await a.keyboard.up("Alt");
    await a.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
    await waitFrames(a, 20);
    check((await cursor()) !== "none", "in the page the pointer is hidden over the game");
    await shot(a, "window");
    await a.keyboard.down("Alt");
    await a.keyboard.press("Enter");
    await a.keyboard.up("Alt");
    await a.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 });
    await waitFrames(a, 20);
    check((await cursor()) === "none", "in full screen the pointer shows over the game");
    await shot(a, "full-screen");
    // The browser's own way out (its Esc): the game follows into its window.
    await a.evaluate(() => document.exitFullscreen());
    await a.waitForFunction(() => getComputedStyle(document.getElementById("canvas")).cursor !== "none", { timeout: 5000 });
    await waitFrames(a, 20);
    check(!(await full()), "the page went back into full screen");
  });

  await step(10, "Esc ends the game, the page says so, and a click starts it again", async () => {
    await a.keyboard.press("Escape");
    await a.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 5000 });
    const text = await a.$eval("#notice-text", (p) => p.textContent);
    check(/окончена/.test(text), `the page says "${text}"`);
    const count = await frames(a);
    await sleep(500);
    check((await frames(a)) === count, "frames go on after Esc");
    await shot(a, "ended");
    await a.mouse.click(640, 400);
    // The game starts as at first: with the stored value it refuses (step 8), its message.
    await a.waitForFunction(() => document.getElementById("box").open, { timeout: 30000, polling: 50 });
    await a.click("#box-ok");
    await titleShown(a);
    await shot(a, "started-again");
  });

  await beside;

  await step(14, "a first visit downloads each file once, from a host that says no-cache and from one that lets files be kept", async () => {
    for (const caching of [false, true]) {
      const host = await serveSite(siteFolder, 0, { Caching: caching });
      const browser = await launch();
      try {
        const tab = await openPage(browser.browser, { Width: 1280, Height: 800 });
        pages.push(tab);
        opened.push(tab.page);
        await tab.page.goto(host.url);
        await titleShown(tab.page);
        // Kept for play without a network: the worker has installed and took the page over.
        await tab.page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000, polling: 100 });
        await sleep(500);
        const { bytes, files } = host.sent();
        const what = caching ? "a host that lets files be kept" : "a host that says no-cache";
        check(bytes <= 1.1 * files, `${what} sent ${bytes} bytes for files of ${files} on a first visit`);
        log(`   ${what}: ${bytes} bytes sent for files of ${files} (${(bytes / files).toFixed(3)} x)`);
      } finally {
        await browser.close();
        await host.close();
      }
    }
  });

  await step(15, "a new version: one reload runs it, and a tab that plays the old one keeps its own files", async () => {
    // Version B of the site: page.js changed, and with it the version, as the build would make
    // it (MakeSite.cmake writes the version into index.html and sw.js).
    const versions = await mkdtemp(join(tmpdir(), "snezhki-versions-"));
    const a = join(versions, "a"), b = join(versions, "b"), current = join(versions, "current");
    cpSync(siteFolder, a, { recursive: true, dereference: true });
    cpSync(siteFolder, b, { recursive: true, dereference: true });
    const versionA = /data-version="([0-9a-f]+)"/.exec(readFileSync(join(a, "index.html"), "utf8"))[1];
    const versionB = [...versionA].reverse().join("");
    const marker = "// version B";
    appendFileSync(join(b, "page.js"), `\n${marker}\n`);
    for (const name of ["index.html", "sw.js"]) writeFileSync(join(b, name), readFileSync(join(b, name), "utf8").replaceAll(versionA, versionB));
    symlinkSync(a, current);
    const host = await serveSite(current);
    const browser = await launch({ Args: backgroundThrottlingOff });
    const runs = (page) => page.evaluate(() => document.querySelector("script[data-version]").dataset.version);
    try {
      const tabA = await openPage(browser.browser, { Width: 1280, Height: 800 });
      pages.push(tabA);
      opened.push(tabA.page);
      await tabA.page.goto(host.url);
      await titleShown(tabA.page);
      await tabA.page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000, polling: 100 });
      await clickAt(tabA.page, 400, 300);
      await waitForMatch(tabA.page);
      // B is published; a visit in another window, while A plays on.
      rmSync(current);
      symlinkSync(b, current);
      const tabB = await openPage(browser.browser, { Width: 1280, Height: 800, Window: true });
      pages.push(tabB);
      opened.push(tabB.page);
      let loads = 0;
      tabB.page.on("load", () => ++loads);
      await tabB.page.goto(host.url);
      await tabB.page.waitForFunction((v) => document.querySelector("script[data-version]")?.dataset.version === v, { timeout: 60000, polling: 100 }, versionB);
      await titleShown(tabB.page);
      const loadsToNew = loads;
      check(loadsToNew <= 2, `the new version took ${loadsToNew} loads of the page`);
      await shot(tabB.page, "new-version");
      // A still plays its own version, and what it asks for comes from that version.
      check((await runs(tabA.page)) === versionA, "the tab of the old version changed its version");
      await waitFrames(tabA.page, 20);
      check(looksLikeMatch(await pixels(tabA.page)), "the old tab's match does not go on");
      const own = await tabA.page.evaluate((v) => fetch(`page.js?v=${v}`).then((r) => r.text()), versionA);
      check(!own.includes(marker), "the old tab's page.js came from the new version");
      // Once A has closed, a page of B that starts drops A's cache.
      await tabA.page.close();
      await tabB.page.reload();
      await titleShown(tabB.page);
      const names = await tabB.page.evaluate(() => new Promise((done) => setTimeout(() => caches.keys().then(done), 1000)));
      check(!names.includes(`snezhki-${versionA}`) && names.includes(`snezhki-${versionB}`), `caches after the old tab closed: ${names}`);
      log(`   ${versionA} to ${versionB} in ${loadsToNew} loads of the page; the old tab kept its files while it was open`);
    } finally {
      await browser.close();
      await host.close();
      await rm(versions, { recursive: true, force: true });
    }
  });
  await step(16, "the page for everyone: the browser's language, a phone held upright, no menu on the bands, the licences, small and large screens", async () => {
    // An English and a Russian browser: the page's own sentences and its lang follow.
    for (const [language, lang, loading, ended] of [["en-US", "en", "Loading…", /^The game is over/], ["ru-RU", "ru", "Загрузка…", /^Игра окончена/]]) {
      const browser = await launch({ Language: language, Args: backgroundThrottlingOff });
      try {
        const tab = await openPage(browser.browser, { Width: 1280, Height: 800 });
        pages.push(tab);
        opened.push(tab.page);
        await tab.page.goto(site.url, { waitUntil: "domcontentloaded" });
        const said = await tab.page.evaluate(() => [document.documentElement.lang, document.getElementById("loading-text").textContent]);
        check(said[0] === lang && said[1] === loading, `a browser of ${language}: lang "${said[0]}", "${said[1]}" while loading`);
        await titleShown(tab.page);
        await tab.page.keyboard.press("Escape");
        await tab.page.waitForFunction(() => !document.getElementById("notice").hidden, { timeout: 5000 });
        const text = await tab.page.$eval("#notice-text", (p) => p.textContent);
        check(ended.test(text), `a browser of ${language} says "${text}" when the game has ended`);
        await shot(tab.page, `ended-${lang}`);
      } finally {
        await browser.close();
      }
    }
    // A phone held upright: the band below the picture says to turn it; held sideways, the
    // bands are too narrow, and nothing covers the picture.
    const { page: phone } = await open({ Width: 390, Height: 844, Touch: true });
    await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await phone.goto(site.url);
    await phone.waitForFunction(() => document.getElementById("box").open, { timeout: 30000, polling: 50 });
    await phone.click("#box-ok");  // the stored value step 8 left, which the rules refuse
    await titleShown(phone);
    const hint = () =>
      phone.evaluate(() => {
        const turn = document.getElementById("turn"), picture = document.getElementById("canvas").getBoundingClientRect();
        const box = turn.getBoundingClientRect();
        return { shown: !turn.hidden && box.height > 0, text: turn.textContent.trim(), top: box.top, bottom: picture.bottom };
      });
    const upright = await hint();
    check(upright.shown && /Поверните телефон/.test(upright.text), `upright, the hint is ${JSON.stringify(upright)}`);
    check(upright.top >= upright.bottom - 0.5, `upright, the hint covers the picture: ${JSON.stringify(upright)}`);
    await shot(phone, "phone-upright");
    await phone.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await waitFrames(phone);
    const sideways = await hint();
    check(!sideways.shown, `sideways, the hint shows: ${JSON.stringify(sideways)}`);
    await shot(phone, "phone-sideways");
    // A right-click on the band beside the picture calls up no menu.
    await phone.evaluate(() => window.addEventListener("contextmenu", (event) => (window.testMenuPrevented = event.defaultPrevented)));
    await phone.mouse.click(20, 200, { button: "right" });
    check((await phone.evaluate(() => window.testMenuPrevented)) === true, "a right-click on the band beside the picture calls up the browser's menu");
    // The licences: a page that lists and links every file of the folder.
    const listed = await phone.evaluate(async () => {
      const page = new DOMParser().parseFromString(await (await fetch("licenses/index.html")).text(), "text/html");
      const links = [...page.querySelectorAll("a")].map((a) => a.getAttribute("href")).filter((href) => !href.startsWith(".."));
      const fetched = await Promise.all(links.map((href) => fetch(`licenses/${href}`).then((r) => r.ok && /^text\/plain/.test(r.headers.get("Content-Type")))));
      return { links, fetched };
    });
    const files = readdirSync(join(siteFolder, "licenses"), { recursive: true })
      .filter((name) => statSync(join(siteFolder, "licenses", name)).isFile() && name !== "index.html")
      .sort();
    check(JSON.stringify([...listed.links].sort()) === JSON.stringify(files), `licenses/index.html lists ${listed.links}, the folder holds ${files}`);
    check(listed.fetched.every(Boolean), `not every licence is served as text: ${listed.links.filter((_, i) => !listed.fetched[i])}`);
    await phone.close();
    // The error box on a screen 320 pixels wide keeps a margin; on 2560 x 1440 the page's text
    // is larger than on 1280 x 800.
    const { page: small } = await open({ Width: 320, Height: 480 });
    await small.goto(site.url);
    await small.waitForFunction(() => document.getElementById("box").open, { timeout: 30000, polling: 50 });
    const box = await small.$eval("#box", (d) => { const b = d.getBoundingClientRect(); return { left: b.left, right: innerWidth - b.right, top: b.top, bottom: innerHeight - b.bottom }; });
    check(Object.values(box).every((margin) => margin >= 8), `at 320 x 480 the error box stands at ${JSON.stringify(box)} from the edges`);
    await shot(small, "dialog-320x480");
    await small.close();
    const textSize = async (width, height) => {
      const { page } = await open({ Width: width, Height: height });
      await page.goto(site.url, { waitUntil: "domcontentloaded" });
      const size = await page.evaluate(() => parseFloat(getComputedStyle(document.body).fontSize));
      return { page, size };
    };
    const ordinary = await textSize(1280, 800);
    await ordinary.page.close();
    const large = await textSize(2560, 1440);
    await large.page.waitForFunction(() => document.getElementById("box").open, { timeout: 30000, polling: 50 });
    await shot(large.page, "dialog-2560x1440");
    await large.page.click("#box-ok");
    await titleShown(large.page);
    check(large.size >= 1.25 * ordinary.size && large.size <= 32, `the page's text is ${large.size}px at 2560 x 1440, ${ordinary.size}px at 1280 x 800`);
    await shot(large.page, "desktop-2560x1440");
    await large.page.close();
    log(`   the page's text: ${ordinary.size}px at 1280 x 800, ${large.size}px at 2560 x 1440; the error box at 320 x 480 ${Math.min(...Object.values(box)).toFixed(0)}px or more from the edges`);
  });
  log("passed");
} finally {
  await chromium.close();
  await site.close().catch(() => {});
  await rm(profile, { recursive: true, force: true });
}
