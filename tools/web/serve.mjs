// A static server for the web build's site, on 127.0.0.1 alone: what tools/web.sh --serve
// plays the game with, and what the browser tests load the page from. Needs nothing but node.
//
//   node tools/web/serve.mjs FOLDER [PORT]      (PORT 0 or none: a free one)
//
// Serves the files below FOLDER and nothing else, with the types a browser wants (WebAssembly
// must come as application/wasm to be compiled while it downloads), and prints the address.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".svg": "image/svg+xml",
  ".css": "text/css; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
};

// Serves Folder at Port (0: a free one); resolves with { url, close, requests, sent }, where
// requests counts what was asked for, by path, and sent() tells the bytes of the bodies sent
// so far and of the distinct files they were. As many a host does, it tells the browser to ask
// again every time (no-cache) and gives it nothing to ask with; with Caching, as other hosts
// do, a file may be kept for ten minutes, and is not sent again while it is the same (ETag).
export async function serveSite(Folder, Port = 0, { Caching = false } = {}) {
  const root = resolve(Folder);
  const requests = new Map();
  const bodies = { bytes: 0, files: new Map() };
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      path = "";
    }
    requests.set(path, (requests.get(path) || 0) + 1);
    let file = resolve(root, "." + path);
    // Nothing outside the folder, whatever the path says.
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(404).end("not found");
      return;
    }
    try {
      let info = await stat(file);
      if (info.isDirectory()) {
        file = join(file, "index.html");
        info = await stat(file);
      }
      const body = await readFile(file);
      const headers = { "Content-Type": types[extname(file).toLowerCase()] || "application/octet-stream" };
      if (Caching) {
        headers["Cache-Control"] = "max-age=600";
        headers.ETag = `"${info.size}-${Math.round(info.mtimeMs)}"`;
        if (request.headers["if-none-match"] === headers.ETag) {
          response.writeHead(304, headers).end();
          return;
        }
      } else {
        headers["Cache-Control"] = "no-cache";
      }
      response.writeHead(200, { ...headers, "Content-Length": body.length });
      if (request.method === "HEAD") {
        response.end();
        return;
      }
      bodies.bytes += body.length;
      bodies.files.set(file, body.length);
      response.end(body);
    } catch {
      response.writeHead(404).end("not found");
    }
  });
  await new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(Port, "127.0.0.1", done);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    sent: () => ({ bytes: bodies.bytes, files: [...bodies.files.values()].reduce((sum, size) => sum + size, 0) }),
    // Ends at once, keep-alive connections and all, as a server that is switched off.
    close: () =>
      new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node tools/web/serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const site = await serveSite(folder, Number(port || 0));
  console.log(`Снежки: ${site.url} (Ctrl+C ends it)`);
}
