// Figures of the web build, against the native headless program doing the same in the same run:
//   - the download: the program (.wasm and .js) gzipped, and every byte the page fetched before the
//     title's first frame (the site is served uncompressed here, as the static server does);
//   - the time from navigation to the title's first frame and to a level's gameReady in headless chromium
//     (a phone, software WebGL), against the native headless program from its start to the same points,
//     over the same path (title, Play, building 1, start), each the median of RUNS runs.
//   node tests/web/bench.mjs SITE HOST_BUILD [RUNS]
// Prints "bench NAME value=V floor=F ratio=R goal=G" lines (times in ms, sizes in KiB).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { launchPhone, sleep } from "./browser.mjs";
import { serve } from "../../web/serve.mjs";

const [site, host, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const line = (name, value, floor, goal) =>
  console.log(`bench ${name} value=${value.toFixed(1)} floor=${floor === null ? "none" : floor.toFixed(1)} ` +
    `ratio=${floor === null ? "none" : (value / floor).toFixed(2)} goal=${goal}`);

// The path both programs play: the times at which the title showed and the level was ready.
async function browserRun() {
  let bytes = 0;
  let counting = true;
  const { server, url } = await serve(site, { log: (entry) => { if (counting) bytes += Number(entry.split(" ").pop()); } });
  const phone = await launchPhone();
  const { page, game } = phone;
  try {
    const start = Date.now();
    await page.goto(url);
    await game.until(() => game.visible("**.index_play"), 60000, "the title");
    const title = Date.now() - start;
    counting = false;
    const titleBytes = bytes;
    await game.tap("engine:app.index.index_play");
    await game.until(() => game.visible("**.building1"), 20000, "the map");
    await sleep(300);
    await game.tap("**.building1");
    await game.until(() => game.visible("**.bubble.startButton"), 20000, "the start button");
    await game.tap("**.bubble.startButton");
    const before = game.lines().length;
    await game.until(() => game.logged("[GA]: /loadsuccess", before), 60000, "the level's gameReady");
    const ready = Date.now() - start;
    const slices = (await page.evaluate(() => window.game.stats())).workerSlices;
    return { title, ready, titleBytes, slices };
  } finally {
    await phone.close();
    server.close();
  }
}

function nativeRun() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "dressup-bench-"));
  const stats = (name) => path.join(work, name + ".json");
  const script = path.join(work, "bench.script");
  fs.writeFileSync(script, [
    "until visible:engine:**.index_play 60000", `stats ${stats("title")}`,
    "tapname engine:app.index.index_play", "until visible:engine:**.building1 20000", "wait 300",
    "tapname engine:**.building1", "until visible:engine:**.bubble.startButton 20000",
    "tapname engine:**.bubble.startButton", "until log:[GA]: /loadsuccess 60000", `stats ${stats("ready")}`, "quit", ""].join("\n"));
  const start = Date.now();
  execFileSync(path.join(host, "bin/dressup"), ["--app-dir", path.join(host, "app"), "--headless", "--screen", "1170x2532",
    "--storage-dir", path.join(work, "storage"), "--script", script], { stdio: ["ignore", "ignore", "inherit"] });
  const total = Date.now() - start;
  const read = (name) => JSON.parse(fs.readFileSync(stats(name), "utf8")).realTimeMs;
  // realTimeMs counts from the runner's start; the program's own start-up before it is added.
  const title = read("title"), ready = read("ready");
  const startup = Math.max(0, total - ready);
  fs.rmSync(work, { recursive: true, force: true });
  return { title: title + startup, ready: ready + startup };
}

const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
const program = gz("dressup.wasm") + gz("dressup.js");
const browser = [], native = [];
for (let i = 0; i < runs; ++i) {
  browser.push(await browserRun());
  native.push(nativeRun());
}
line("web_program_gzip_kib", program / 1024, null, "none");
line("web_bytes_before_title_kib", median(browser.map((r) => r.titleBytes)) / 1024, null, "none");
line("web_title_first_frame_ms", median(browser.map((r) => r.title)), median(native.map((r) => r.title)), "3");
line("web_level_ready_ms", median(browser.map((r) => r.ready)), median(native.map((r) => r.ready)), "3");
// Decoding and bundle reading run on the page's thread in slices (no threads without cross-origin
// isolation): the longest job and the longest slice are how long the page was held at most.
line("web_longest_job_ms", median(browser.map((r) => r.slices.longestJobMs)), null, "none");
line("web_longest_slice_ms", median(browser.map((r) => r.slices.longestSliceMs)), null, "none");
console.log(`browser runs: ${JSON.stringify(browser)}`);
console.log(`native runs: ${JSON.stringify(native)}`);
