// Serves the built site (build-web/site) over HTTP:
//   node web/serve.mjs [SITE] [--host H] [--port P] [--feed URL]
// Prints "serving SITE at http://HOST:PORT/" once listening. Port 0 takes a free port. Only files inside the
// site folder are served; paths are normalised and anything leaving the folder is refused. With --feed,
// requests under /feed/ go to that feed server (same origin for the page) and the site's settings point
// the game's ad, promotion and statistics hosts there, with the simulated ad networks on.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

// Sent gzipped to clients that take it (a real host compresses them too); pictures, sounds and bundles are
// compressed already. The font is the largest file the title waits for: gzip halves it.
const COMPRESSED = new Set([".html", ".js", ".mjs", ".wasm", ".json", ".webmanifest", ".svg", ".xml", ".txt", ".data",
  ".properties", ".ttc", ".ttf", ".otf"]);
const gzipped = new Map();  // path -> { stamp, body }

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".jpg": "image/jpeg", ".svg": "image/svg+xml", ".mp3": "audio/mpeg", ".xml": "text/xml",
  ".txt": "text/plain; charset=utf-8", ".properties": "text/plain; charset=utf-8", ".data": "application/octet-stream",
  ".ttc": "font/collection", ".ttf": "font/ttf", ".otf": "font/otf",
};

const FEED_KEYS = ["ad.host.cn", "ad.host.intl", "promotion.host.cn", "promotion.host.intl", "stats.host.cn",
  "stats.host.intl", "portal.host"];
// The page's own sharing (the browser's share sheet) stays on: only the ad networks are simulated.
const SIMULATED = ["sim.admob", "sim.baidu", "sim.baitong"];

// The feed's answers name its own address (pictures, links); they are rewritten to the page's /feed/, so
// every request of the page stays on its origin.
function proxy(feed, req, res, rest) {
  const target = new URL(rest, feed);
  const headers = { ...req.headers, host: target.host };
  delete headers["accept-encoding"];
  const forward = http.request(target, { method: req.method, headers }, (answer) => {
    const type = String(answer.headers["content-type"] || "");
    if (!/json|text|xml/.test(type)) {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
      return;
    }
    const parts = [];
    answer.on("data", (d) => parts.push(d));
    answer.on("end", () => {
      const own = `http://${req.headers.host}/feed`;
      const body = Buffer.from(Buffer.concat(parts).toString("utf8").split(feed.replace(/\/$/, "")).join(own));
      const out = { ...answer.headers, "content-length": body.length };
      res.writeHead(answer.statusCode, out).end(body);
    });
  });
  forward.on("error", () => res.writeHead(502).end());
  req.pipe(forward);
}

export function serve(site, { host = "127.0.0.1", port = 0, feed = null, log = () => {} } = {}) {
  const root = path.resolve(site);
  const settings = feed
    ? JSON.stringify({ set: Object.fromEntries([...FEED_KEYS.map((k) => [k, "{origin}/feed"]), ...SIMULATED.map((k) => [k, "1"]),
      ["camera.webcams", "1"]]) })
    : null;
  // Offline: every request is dropped as a lost network would, so that a test sees the service worker's
  // copies alone.
  let offline = false;
  const server = http.createServer((req, res) => {
    if (offline) {
      req.socket.destroy();
      return;
    }
    if (feed && req.url.startsWith("/feed/")) {
      proxy(feed, req, res, req.url.slice("/feed".length));
      return;
    }
    if (settings && req.url.split("?")[0] === "/site-settings.json") {
      res.writeHead(200, { "Content-Type": "application/json", "Cache-Control": "no-cache" }).end(settings);
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let target = file;
    try {
      if (fs.statSync(target).isDirectory()) target = path.join(target, "index.html");
    } catch {}
    fs.stat(target, (statError, info) => {
      if (statError || !info.isFile()) {
        log(req.method + " " + name + " 404 0");
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
        return;
      }
      // Revalidation by a tag of size and time, so a cached copy costs no download when unchanged.
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      const headers = {
        "Content-Type": TYPES[path.extname(target).toLowerCase()] || "application/octet-stream",
        "Cache-Control": "no-cache", ETag: tag, Vary: "Accept-Encoding",
      };
      if (req.headers["if-none-match"] === tag) {
        log(req.method + " " + name + " 304 0");
        res.writeHead(304, headers).end();
        return;
      }
      let body = fs.readFileSync(target);
      const ext = path.extname(target).toLowerCase();
      if (COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        let entry = gzipped.get(target);
        if (!entry || entry.tag !== tag) gzipped.set(target, (entry = { tag, body: zlib.gzipSync(body, { level: 9 }) }));
        body = entry.body;
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      log(req.method + " " + name + " 200 " + body.length);
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const a = server.address();
      const shown = a.family === "IPv6" ? `[${a.address}]` : a.address;
      resolve({ server, url: `http://${shown}:${a.port}/`, setOffline: (on) => (offline = on) });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let site = "build-web/site", host = "127.0.0.1", port = 8080, feed = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--host") host = args[++i];
    else if (args[i] === "--feed") feed = args[++i];
    else if (args[i] === "--port") port = Number(args[++i]);
    else site = args[i];
  }
  if (!fs.existsSync(path.join(site, "index.html"))) {
    console.error(`no site in ${site}: run \`make web\` first`);
    process.exit(1);
  }
  const { url } = await serve(site, { host, port, feed });
  console.log(`serving ${site} at ${url}`);
  if (host === "0.0.0.0" || host === "::") console.log("(on every network address of this machine: open it with this machine's address)");
}
