// Figures of the web build, against the native headless program doing the same in the same run:
//   - the download: the program (.wasm and .js) gzipped, and every byte the page fetched before the
//     title's first frame (gzipped where the server compresses, as a static host does);
//   - the time from navigation to the title's first frame and to a level's gameReady in headless chromium
//     (a phone, software WebGL), against the native headless program from its start to the same points,
//     over the same path (title, Play, building 1, start), each the median of RUNS runs;
//   - where the page's time went on that path: fetching, compiling, the program's start, the preload
//     animation (which the player watches whatever the rest costs), the work after it, the jobs on the
//     page's thread (picture and module decoding) and the longest tasks, and the level's entry;
//   - the same start on a phone network (PHONE_NETWORK below), where the bytes matter most, and a second
//     visit, which the service worker serves;
//   - every part as the median of RUNS runs, each part on its own (the parts of one median run need not
//     add up exactly).
//   node tests/web/bench.mjs SITE HOST_BUILD [RUNS]
// Prints "bench NAME value=V floor=F ratio=R goal=G" lines (times in ms, sizes in KiB), then the breakdown.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { launchPhone, sleep } from "./browser.mjs";
import { serve } from "../../web/serve.mjs";

const [site, host, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);
// A modest phone connection: 10 Mbit/s down, 3 up, 40 ms round trip.
const PHONE_NETWORK = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 3e6 / 8 };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const line = (name, value, floor, goal) =>
  console.log(`bench ${name} value=${value.toFixed(1)} floor=${floor === null ? "none" : floor.toFixed(1)} ` +
    `ratio=${floor === null ? "none" : (value / floor).toFixed(2)} goal=${goal}`);

// Installed in the page before its own script: the page's console lines and touches on its clock, its
// long tasks (the browser's "longtask" entries: 50 ms and more on the page's thread) and its frames.
function recordPage() {
  const seen = (window.__bench = { lines: [], touches: [], longTasks: [] });
  const log = console.log.bind(console);
  console.log = (...args) => { seen.lines.push([performance.now(), String(args[0])]); log(...args); };
  addEventListener("touchstart", () => seen.touches.push(performance.now()), true);
  new PerformanceObserver((list) => { for (const e of list.getEntries()) seen.longTasks.push([e.startTime, e.duration]); })
    .observe({ type: "longtask", buffered: true });
}

async function pageRecord(page) {
  return page.evaluate(() => ({
    ...window.__bench,
    start: window.game.stats().pageStart,
    resources: performance.getEntriesByType("resource").map((e) => ({
      name: new URL(e.name).pathname, start: e.startTime, end: e.responseEnd, bytes: e.transferSize })),
  }));
}

// The start's parts on the page's clock (ms since navigation) from what the page recorded.
function startParts(rec) {
  const res = (suffix) => rec.resources.find((r) => r.name.endsWith(suffix));
  const wasm = res("/dressup.wasm"), data = res("/dressup.data"), module = res("/main.dmod");
  const font = rec.resources.find((r) => r.name.startsWith("/app/fonts/"));
  const s = rec.start;
  const before = (t) => rec.longTasks.filter(([at]) => at < t);
  return {
    programFetched: Math.max(wasm.end, res("/dressup.js").end),
    dataFetched: data.end,
    fontFetched: font ? font.end : -1,
    compiled: s.programStart - Math.max(wasm.end, data.end),
    programStart: s.programStart,
    toAnimation: s.animationStart - s.programStart,
    moduleFetch: module ? module.end - module.start : -1,
    moduleFetched: module ? module.end : -1,
    animation: s.animationEnd - s.animationStart,
    afterAnimation: s.titleShown - s.animationEnd,
    toEngineFrame: s.titleFrame - s.animationEnd,
    title: s.titleShown,
    jobsBeforeTitle: s.jobsBeforeTitle.totalMs,
    longestJobBeforeTitle: s.jobsBeforeTitle.longestJobMs,
    longTasksBeforeTitle: before(s.titleShown).reduce((sum, [, d]) => sum + d, 0),
    longestTaskBeforeTitle: Math.max(0, ...before(s.titleShown).map(([, d]) => d)),
    bytesBeforeTitle: rec.resources.filter((r) => r.end <= s.titleShown).reduce((sum, r) => sum + r.bytes, 0),
  };
}

// The path both programs play: the start, then Play, building 1 and the level's start button.
async function browserRun({ network = null, secondVisit = false } = {}) {
  const { server, url } = await serve(site, {});
  const phone = await launchPhone();
  const { page, game } = phone;
  try {
    // A player's browser is running already: its graphics process is up before the game's page opens.
    await page.evaluate(() => document.createElement("canvas").getContext("webgl").getParameter(0x1F00));
    await page.evaluateOnNewDocument(recordPage);
    if (secondVisit) {
      // The first visit, until its service worker has cached the program and the first screens.
      await page.goto(url);
      await game.until(() => game.visible("**.index_play"), 60000, "the title");
      await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 60000 });
      await sleep(2000);
    }
    if (network) {
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", network);
    }
    const started = Date.now();
    await page.goto(url);
    await game.until(() => game.visible("**.index_play"), 120000, "the title");
    if (network || secondVisit) {
      await page.waitForFunction(() => window.game.stats().pageStart.titleShown >= 0, { timeout: 5000 });
      return startParts(await pageRecord(page));
    }
    await game.tap("engine:app.index.index_play");
    await game.until(() => game.visible("**.building1"), 20000, "the map");
    await sleep(300);
    await game.tap("**.building1");
    await game.until(() => game.visible("**.bubble.startButton"), 20000, "the start button");
    const slicesBefore = (await page.evaluate(() => window.game.stats())).workerSlices;
    const resourcesBefore = await page.evaluate(() => performance.getEntriesByType("resource").length);
    await game.tap("**.bubble.startButton");
    const before = game.lines().length;
    await game.until(() => game.logged("[GA]: /loadsuccess", before), 60000, "the level's gameReady");
    const slicesAfter = (await page.evaluate(() => window.game.stats())).workerSlices;
    const rec = await pageRecord(page);
    const tap = rec.touches[rec.touches.length - 1];
    const ready = rec.lines.find(([at, text]) => at > tap && text.includes("[GA]: /loadsuccess"))[0];
    const levelFiles = rec.resources.slice(resourcesBefore).filter((r) => r.name.startsWith("/app/"));
    const levelTasks = rec.longTasks.filter(([at]) => at >= tap && at < ready);
    return {
      ...startParts(rec),
      ready,
      entry: ready - tap,
      entryFetch: levelFiles.length ? Math.max(...levelFiles.map((r) => r.end)) - tap : 0,
      entryBytes: levelFiles.reduce((sum, r) => sum + r.bytes, 0),
      entryJobs: slicesAfter.totalMs - slicesBefore.totalMs,
      entryLongestTask: Math.max(0, ...levelTasks.map(([, d]) => d)),
      longestJob: slicesAfter.longestJobMs,
      wall: Date.now() - started,
    };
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

// The files the page fetches while the program starts (page.js's list).
function lateFiles() {
  const list = /const LATE_FILES = (\[[^\]]*\]);/.exec(fs.readFileSync(path.join(site, "page.js"), "utf8"));
  return list ? JSON.parse(list[1]).map((name) => "app/" + name) : [];
}

// The server compresses a file the first time it is asked for it; a static host has done so beforehand.
async function warmServer() {
  const { server, url } = await serve(site, {});
  for (const file of ["dressup.wasm", "dressup.js", "dressup.data", "app/main.dmod", ...lateFiles()])
    await fetch(url + file, { headers: { "accept-encoding": "gzip" } }).then((r) => r.arrayBuffer());
  server.close();
}

const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
const program = gz("dressup.wasm") + gz("dressup.js");
await warmServer();
const browser = [], native = [], phone = [], second = [];
for (let i = 0; i < runs; ++i) {
  browser.push(await browserRun());
  native.push(nativeRun());
  phone.push(await browserRun({ network: PHONE_NETWORK }));
  second.push(await browserRun({ secondVisit: true }));
}
const medians = (list) => Object.fromEntries(Object.keys(list[0]).map((k) => [k, median(list.map((r) => r[k]))]));
const phoneNetwork = medians(phone), secondVisit = medians(second);
const m = (key) => median(browser.map((r) => r[key]));

line("web_program_gzip_kib", program / 1024, null, "none");
line("web_bytes_before_title_kib", m("bytesBeforeTitle") / 1024, null, "none");
line("web_title_first_frame_ms", m("title"), median(native.map((r) => r.title)), "3");
line("web_level_ready_ms", m("ready"), median(native.map((r) => r.ready)), "3");
// The preload animation plays in real time in the page (24 pictures at 12 per second) and in virtual time in
// the headless program: the title's first frame less the animation is what loading costs the player.
line("web_title_less_animation_ms", m("title") - m("animation"), null, "none");
line("web_title_phone_network_ms", phoneNetwork.title, null, "none");
line("web_title_second_visit_ms", secondVisit.title, null, "none");
line("web_level_entry_ms", m("entry"), null, "none");
// Decoding and bundle reading run on the page's thread in slices (no threads without cross-origin
// isolation): the longest job is how long one of them held the page at most.
line("web_longest_job_ms", m("longestJob"), null, "none");
line("web_longest_task_before_title_ms", m("longestTaskBeforeTitle"), null, "50");
line("web_longest_task_level_entry_ms", m("entryLongestTask"), null, "50");

const ms = (v) => `${Math.round(v)} ms`;
const part = (what, value, note = "") => console.log(`  ${what.padEnd(58)} ${value.padStart(10)}  ${note}`);
const at = (r, what) => `${ms(r[what])}`;
for (const [name, r] of [["loopback", medians(browser)], ["phone network (10 Mbit/s, 40 ms)", phoneNetwork],
  ["second visit (service worker)", secondVisit]]) {
  console.log(`where the start went, ${name}, medians of ${runs}, on the page's clock from the navigation:`);
  part("the program fetched (.js and .wasm)", at(r, "programFetched"));
  part("dressup.data fetched (the files read at start)", at(r, "dataFetched"));
  if (r.fontFetched >= 0) part("the font fetched (page.js, while the program starts)", at(r, "fontFetched"));
  part("compiling, instantiating, unpacking after the last byte", ms(r.compiled));
  part("the program started (main)", at(r, "programStart"));
  part("  to the preload animation's first picture", ms(r.toAnimation));
  part("  main.dmod fetched (at / taking)", `${at(r, "moduleFetched")}`, `taking ${ms(r.moduleFetch)}`);
  part("  the preload animation", ms(r.animation), "(fixed: the player watches it)");
  part("  after the animation to the title's first frame", ms(r.afterAnimation));
  part("    of which to the engine's first frame", ms(r.toEngineFrame));
  part("the title's first frame (its Play button drawn)", at(r, "title"));
  part("  jobs on the page's thread before it (decoding)", ms(r.jobsBeforeTitle),
    `longest ${ms(r.longestJobBeforeTitle)}`);
  part("  long tasks before it, all / longest", ms(r.longTasksBeforeTitle), `longest ${ms(r.longestTaskBeforeTitle)}`);
  part("  bytes fetched before it", `${Math.round(r.bytesBeforeTitle / 1024)} KiB`);
  if (r.entry !== undefined) {
    console.log("the level's entry, from the tap on start:");
    part("  to gameReady", ms(r.entry));
    part("  its files fetched", ms(r.entryFetch), `${Math.round(r.entryBytes / 1024)} KiB`);
    part("  jobs on the page's thread (decoding, bundle reading)", ms(r.entryJobs));
    part("  longest task", ms(r.entryLongestTask));
  }
}
console.log(`browser runs: ${JSON.stringify(browser.map((r) => ({ title: Math.round(r.title), ready: Math.round(r.ready), entry: Math.round(r.entry) })))}`);
console.log(`phone network runs: ${JSON.stringify(phone.map((r) => Math.round(r.title)))}; second visits: ${JSON.stringify(second.map((r) => Math.round(r.title)))}`);
console.log(`native runs: ${JSON.stringify(native.map((r) => ({ title: Math.round(r.title), ready: Math.round(r.ready) })))}`);
