// Debian's chromium as a phone, driven through puppeteer-core: software WebGL, a fresh profile, touches sent
// through the DevTools protocol, and a reader of the page's window.game (tree, stats, console lines, stores)
// that finds objects by the headless runner's paths.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const CONTENT_HEIGHT = 800;
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const USER_AGENT =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const results = [];
export async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push(true);
    console.log(`ok   ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e.message}`);
    throw e;
  }
}
export function report() {
  const passed = results.filter((r) => r).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  return results.length && passed === results.length ? 0 : 1;
}

// cameraOrigin: the site whose camera question the player answers with "allow" (see setCamera).
export async function launchPhone({ downloads = null, cameraOrigin = null,
  executable = process.env.CHROMIUM || "/usr/bin/chromium" } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "dressup-chromium-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--no-default-browser-check",
    "--autoplay-policy=user-gesture-required",
    // A fake front camera; the player's answer to the camera question is the permission set below.
    "--use-fake-device-for-media-stream"];
  // The sandbox needs an unprivileged user; CI runs as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: executable, headless: true, userDataDir: profile, args,
    protocolTimeout: 120000 });
  const permissions = await browser.target().createCDPSession();
  // The player's answer to the site's camera question from now on: "granted" or "denied".
  const setCamera = (setting) => permissions.send("Browser.setPermission",
    { permission: { name: "camera" }, setting, origin: cameraOrigin });
  if (cameraOrigin) await setCamera("granted");
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: USER_AGENT });
  const errors = [];
  page.on("console", (m) => { if (m.type() === "error") errors.push("console: " + m.text()); });
  page.on("pageerror", (e) => errors.push("page: " + e.message));
  const touch = await page.createCDPSession();

  const finished = [];
  let waiting = null;
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
    const names = new Map();
    session.on("Browser.downloadWillBegin", (e) => names.set(e.guid, e.suggestedFilename));
    session.on("Browser.downloadProgress", (e) => {
      if (e.state !== "completed") return;
      finished.push(path.join(downloads, names.get(e.guid)));
      if (waiting) waiting();
    });
  }
  async function nextDownload(timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    while (!finished.length) {
      if (Date.now() > deadline) throw new Error("no download arrived");
      await Promise.race([new Promise((r) => (waiting = r)), sleep(200)]);
    }
    return finished.shift();
  }

  const game = new GameReader(page, touch);
  return {
    browser, page, game, errors, nextDownload, setCamera,
    close: async () => { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); },
  };
}

// Objects by path: "engine:" or "native:" (or neither: both layers), then dotted names or skin parts from the
// layer's root down; "#I" is the I-th child, "**" any run of objects. The first effectively visible match in
// drawing order counts, as in the headless runner.
function matches(root, pattern) {
  const segs = pattern.split(".");
  const found = new Set();
  const visit = (node, index, i) => {
    const seg = segs[i];
    if (seg === "**") {
      if (i + 1 < segs.length) visit(node, index, i + 1);
      node.children.forEach((c, k) => visit(c, k, i));
      return;
    }
    if (seg !== node.name && seg !== node.part && seg !== `#${index}`) return;
    if (i === segs.length - 1) found.add(node);
    else node.children.forEach((c, k) => visit(c, k, i + 1));
  };
  root.children.forEach((c, k) => visit(c, k, 0));
  const ordered = [];
  const walk = (n) => { if (found.has(n)) ordered.push(n); n.children.forEach(walk); };
  walk(root);
  return ordered;
}

class GameReader {
  constructor(page, touch) {
    this.page = page;
    this.touch = touch;
    this.current = null;
    this.log = [];
  }

  async refresh() {
    const state = await this.page.evaluate(() =>
      window.game && window.game.running ? { tree: window.game.tree(), lines: window.game.console() } : null);
    this.current = state && state.tree;
    this.log = state ? state.lines : [];
  }

  find(pattern) {
    if (!this.current) return [];
    const colon = pattern.indexOf(":");
    const layers = colon > 0 ? [pattern.slice(0, colon)] : ["engine", "native"];
    const rest = colon > 0 ? pattern.slice(colon + 1) : pattern;
    return layers.flatMap((l) => (this.current[l] ? matches(this.current[l], rest) : []));
  }
  exists(pattern) { return this.find(pattern).length > 0; }
  visible(pattern) { return this.find(pattern).some((n) => n.visible); }
  lines() { return this.log; }
  logged(text, from = 0) { return this.log.slice(from).some((l) => l.includes(text)); }
  // The photo's size: the stage as drawn, which at a phone's portrait shape fills the canvas. (The
  // stage's content may reach past it, so its tree bounds are no measure.)
  async stageSize() {
    return this.page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      return [canvas.width, canvas.height];
    });
  }

  async until(condition, timeoutMs, what) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      await this.refresh();
      if (this.current && condition()) return;
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  // The centre of the first visible match, in CSS pixels (the tree gives canvas pixels).
  async pointOf(pattern) {
    await this.refresh();
    const node = this.find(pattern).find((n) => n.visible);
    if (!node) throw new Error(`nothing visible at ${pattern}`);
    return this.centre(node);
  }
  // Whether the centre of the first visible match lies on the canvas.
  onScreen(pattern) {
    const node = this.find(pattern).find((n) => n.visible);
    if (!node) return false;
    const [x, y, w, h] = node.bounds;
    const [cw, ch] = [this.current.native.bounds[2], this.current.native.bounds[3]];
    return x + w / 2 >= 0 && x + w / 2 < cw && y + h / 2 >= 0 && y + h / 2 < ch;
  }
  centre(node) {
    const [x, y, w, h] = node.bounds;
    return { x: (x + w / 2) / 3, y: (y + h / 2) / 3 };
  }

  async touchAt(type, point) {
    const touchPoints = type === "touchEnd" ? [] : [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.touch.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async tap(pattern) {
    const p = await this.pointOf(pattern);
    await this.touchAt("touchStart", p);
    await sleep(50);
    await this.touchAt("touchEnd", p);
    await sleep(100);
  }
  async drag(from, dx, dy, ms) {
    await this.touchAt("touchStart", from);
    const steps = Math.max(2, Math.round(ms / 16));
    for (let i = 1; i <= steps; ++i) {
      await this.touchAt("touchMove", { x: from.x + (dx / 3) * (i / steps), y: from.y + (dy / 3) * (i / steps) });
      await sleep(16);
    }
    await this.touchAt("touchEnd", { x: from.x + dx / 3, y: from.y + dy / 3 });
    await sleep(100);
  }
  // A drag by DX, DY stage units (the game's design units: its content is 800 high) from the first visible
  // object drawing texture NAME.
  async dragTexture(name, dx, dy, ms) {
    await this.refresh();
    const all = this.drawing(name);
    if (!all.length) throw new Error(`no visible object draws ${name}`);
    const unit = this.current.engine.bounds[3] / CONTENT_HEIGHT;
    await this.drag(this.centre(all[0]), dx * unit, dy * unit, ms);
  }

  // The visible objects drawing texture NAME, in drawing order.
  drawing(name) {
    const all = [];
    const walk = (n) => { if (n.visible && n.texture === name) all.push(n); n.children.forEach(walk); };
    if (this.current) {
      walk(this.current.engine);
      walk(this.current.native);
    }
    return all;
  }

  async launchCount() {
    const stores = await this.page.evaluate(() => window.game.stores());
    let count = 0;
    for (const store of Object.values(stores))
      if (store && store.values && typeof store.values.playTimes === "number") count = Math.max(count, store.values.playTimes);
    return count;
  }
}
