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

// Serves Folder at Port (0: a free one); resolves with { url, close, requests }, where
// requests counts what was asked for, by path.
export async function serveSite(Folder, Port = 0) {
  const root = resolve(Folder);
  const requests = new Map();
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
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-cache",
      });
      response.end(request.method === "HEAD" ? undefined : body);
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
