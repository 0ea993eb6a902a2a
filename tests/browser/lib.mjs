// What the browser tests share: Debian's chromium driven by puppeteer-core (which never
// downloads a browser), the site served on 127.0.0.1, frames counted as the page presents
// them, and pixels of screenshots.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { PNG } from "pngjs";

export { serveSite } from "../../tools/web/serve.mjs";

// What puppeteer adds to chromium's arguments so that a tab in the background keeps its pace;
// a browser as players have it throttles a hidden page's timers to once a second.
export const backgroundThrottlingOff = [
  "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding",
  "--disable-backgrounding-occluded-windows",
];

// Debian's chromium, headless, with a profile of its own (the page's storage lives there, so
// Profile may be given to keep it between launches). WebGL without a GPU is SwiftShader, which
// chromium will only use when asked (SwiftShader); without it the page has no WebGL, as on a
// player's machine without a GPU. Throttled: a hidden page is throttled as players' browsers
// do it (puppeteer turns that off).
// Language: the languages the browser prefers (chromium's --lang; headless chromium takes them
// from --accept-lang alone).
export async function launch({ Profile, Args = [], Throttled = false, SwiftShader = true, Language = "" } = {}) {
  const profile = Profile || (await mkdtemp(join(tmpdir(), "snezhki-browser-")));
  const args = [
    ...(SwiftShader ? ["--enable-unsafe-swiftshader"] : []),
    ...(Language ? [`--lang=${Language}`, `--accept-lang=${Language}`] : []),
    // This machine's network is closed: chromium's own connections would only be refused.
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--no-first-run",
    ...Args,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // as root, or none
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args,
    ignoreDefaultArgs: Throttled ? backgroundThrottlingOff : [],
  });
  return {
    browser,
    profile,
    close: async () => {
      await browser.close();
      if (!Profile) await rm(profile, { recursive: true, force: true });
    },
  };
}

// Runs in the page before its own scripts: every frame the game presents is one upload of its
// picture (putImageData into a 2D canvas, texSubImage2D into WebGL), timed and counted in
// window.snezhkiFrames. Of a WebGL upload of RGB565 pixels, the last one's source is kept in
// window.snezhkiUpload: a view of the program's memory, which holds that picture until the
// game draws the next frame.
export function countFrames() {
  window.snezhkiFrames = [];
  const note = () => window.snezhkiFrames.push(performance.now());
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    note();
    return put.apply(this, args);
  };
  for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
    const upload = proto.texSubImage2D;
    proto.texSubImage2D = function (...args) {
      note();
      if (args.length === 9 && args[7] === this.UNSIGNED_SHORT_5_6_5) {
        window.snezhkiUpload = { width: args[4], height: args[5], pixels: args[8] };
      }
      return upload.apply(this, args);
    };
  }
}

// Runs in the page before its own scripts: WebGL names its renderer as a graphics device's,
// whatever draws it, so that the page takes its WebGL way, as it does on a machine with a GPU
// (it passes over WebGL that SwiftShader draws in software, as here).
export function claimGraphicsDevice() {
  const named = WebGLRenderingContext.prototype.getParameter;
  WebGLRenderingContext.prototype.getParameter = function (name) {
    return name === 0x9246 || name === this.RENDERER ? "A graphics device" : named.call(this, name);
  };
}

// A page that keeps what its console says and every page error. In a window of its own with
// Window, so that it stays in view beside the others (a page behind another tab is hidden,
// and a hidden page shows no frames).
export async function openPage(browser, { Width = 800, Height = 600, Touch = false, Window = false } = {}) {
  const page = await browser.newPage(Window ? { type: "window" } : undefined);
  await page.setViewport({ width: Width, height: Height, hasTouch: Touch, isMobile: Touch });
  const log = [];
  page.on("console", (message) => log.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => log.push(`pageerror: ${error.message}`));
  await page.evaluateOnNewDocument(countFrames);
  return { page, log };
}

export const sleep = (Ms) => new Promise((done) => setTimeout(done, Ms));

// A frame of another site inside a page (a game portal's iframe, URL its address), to look at
// as a page is looked at: evaluate, waitForFunction and mouse, and offset(), where the frame
// stands in the page. It is asked through a DevTools session of its own, without the user
// gesture that puppeteer's own evaluate grants the frame it touches (which would let the
// frame take the focus or enter full screen by itself). Not a target of Exclude: after a
// reload of the page, the frame that has gone.
export async function frameView(Page, Url, Exclude = []) {
  const target = await Page.browser().waitForTarget((t) => t.url() === Url && t.type() !== "page" && !Exclude.includes(t), { timeout: 30000 });
  const session = await target.createCDPSession();
  const evaluate = async (Function_, ...Args) => {
    const { result, exceptionDetails } = await session.send("Runtime.evaluate", {
      expression: `(${Function_})(...${JSON.stringify(Args)})`,
      returnByValue: true,
      awaitPromise: true,
      userGesture: false,
    });
    if (exceptionDetails) throw new Error(`in the frame: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  };
  const waitForFunction = async (Function_, { timeout = 30000, polling = 50 } = {}, ...Args) => {
    const until = Date.now() + timeout;
    while (!(await evaluate(Function_, ...Args))) {
      if (Date.now() > until) throw new Error(`the frame waited ${timeout} ms in vain for ${Function_}`);
      await sleep(polling);
    }
  };
  const offset = async () => {
    const box = await (await Page.$(`iframe[src="${Url}"]`)).boundingBox();
    return { left: box.x, top: box.y };
  };
  return { target, evaluate, waitForFunction, offset, mouse: Page.mouse, keyboard: Page.keyboard, page: Page };
}

// The intervals between the frames presented from the FromMs-th millisecond on, sorted.
export async function frameIntervals(page, FromMs = 0) {
  const times = await page.evaluate((from) => window.snezhkiFrames.filter((t) => t >= from), FromMs);
  const intervals = [];
  for (let i = 1; i < times.length; ++i) intervals.push(times[i] - times[i - 1]);
  return intervals.sort((a, b) => a - b);
}

// Median, 99th percentile and longest of sorted numbers, and how many a second they make.
export function pacing(Sorted) {
  const at = (q) => Sorted[Math.min(Sorted.length - 1, Math.max(0, Math.round(q * (Sorted.length - 1))))];
  const total = Sorted.reduce((s, v) => s + v, 0);
  return {
    frames: Sorted.length,
    median: at(0.5),
    p99: at(0.99),
    longest: Sorted[Sorted.length - 1],
    perSecond: (Sorted.length * 1000) / total,
  };
}

export function decodePng(Buffer_) {
  return PNG.sync.read(Buffer.from(Buffer_));
}

export function pixel(Png, X, Y) {
  const i = (Png.width * Y + X) * 4;
  return [Png.data[i], Png.data[i + 1], Png.data[i + 2]];
}

export function near(A, B, Tolerance = 8) {
  return A.every((value, i) => Math.abs(value - B[i]) <= Tolerance);
}

// A 24-bit bottom-up BMP (the frame tool's pictures, the game's own) as { width, height,
// data } with 4 bytes a pixel, top row first, as a canvas gives its pixels.
export function readBmp(Bytes) {
  const offset = Bytes.readUInt32LE(10);
  const width = Bytes.readInt32LE(18);
  const height = Bytes.readInt32LE(22);
  if (Bytes.readUInt16LE(28) !== 24) throw new Error("not a 24-bit BMP");
  const stride = Math.ceil((width * 3) / 4) * 4;
  const data = Buffer.alloc(width * Math.abs(height) * 4);
  for (let y = 0; y < Math.abs(height); ++y) {
    const row = offset + (height > 0 ? Math.abs(height) - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      data[i] = Bytes[row + x * 3 + 2];
      data[i + 1] = Bytes[row + x * 3 + 1];
      data[i + 2] = Bytes[row + x * 3];
      data[i + 3] = 255;
    }
  }
  return { width, height: Math.abs(height), data };
}

// The game's own 800 x 600 pixels as the page last presented them, 4 bytes a pixel: the last
// RGB565 upload into WebGL, widened as the frame tool's pictures are (the top bits repeated
// below), or, where the canvas is a 2D one (a browser without WebGL), the canvas's pixels.
// Null when neither can be had.
export async function gamePixels(page) {
  const pixels = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    let data;
    const upload = window.snezhkiUpload;
    if (upload) {
      data = new Uint8Array(upload.width * upload.height * 4);
      for (let i = 0; i < upload.width * upload.height; ++i) {
        const v = upload.pixels[i], r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        data.set([(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255], i * 4);
      }
    } else {
      const context = canvas.getContext("2d");
      if (!context) return null;
      data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    }
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return pixels && { width: 800, height: 600, data: Buffer.from(pixels, "base64") };
}
