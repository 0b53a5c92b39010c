// The browser test of the web build: the site served on loopback (with the feed server behind it), Debian's
// chromium headless with software WebGL, a phone (390 x 844 CSS pixels at device pixel ratio 3, touch),
// played with real touch events through the DevTools protocol. window.game is only read (tree, stats,
// console lines); every input is a touch. The phone's share sheet is a stand-in (Linux's chromium has none)
// that records what it was given; it starts switched off, as in a browser that cannot share files.
//   node tests/web/play.mjs SITE SHOTS FEEDSERVER
// Prints one line per step and "N passed, N failed" at the end; exit 0 only when every step passed.
import fs from "node:fs";
import path from "node:path";
import { launchPhone, step, report, sleep } from "./browser.mjs";
import { serve } from "../../web/serve.mjs";
import { startFeedServer } from "./feed.mjs";

const [site, shots, feedBinary] = process.argv.slice(2);
fs.mkdirSync(shots, { recursive: true });
for (const old of fs.readdirSync(shots)) if (old.endsWith(".png")) fs.rmSync(path.join(shots, old));
const downloads = path.join(shots, "downloads");
fs.rmSync(downloads, { recursive: true, force: true });
fs.mkdirSync(downloads, { recursive: true });

const feed = feedBinary ? await startFeedServer(feedBinary) : null;
const { server, url, setOffline } = await serve(site, { feed: feed && feed.url });
const phone = await launchPhone({ downloads, cameraOrigin: new URL(url).origin });
const { page, game } = phone;
let n = 0;
// The simulated ad network shows its labelled interstitial when it has one ready; the player closes it.
async function closeAd() {
  await game.refresh();
  if (!game.visible("native:interstitial")) return false;
  await game.tap("native:interstitial.adClose");
  await game.until(() => !game.visible("native:interstitial"), 3000, "the interstitial to close");
  return true;
}
// A first visit's first level opens the how-to-play dialog; the player closes it.
async function closeHowToPlay() {
  await game.refresh();
  if (!game.visible("**.howToPlay.closeButton")) return;
  await game.tap("**.howToPlay.closeButton");
  await game.until(() => !game.visible("**.howToPlay"), 3000, "the how-to-play dialog to close");
}
const shot = (name) => page.screenshot({ path: path.join(shots, `${String(++n).padStart(2, "0")}-${name}.png`) });

// The share sheet stand-in, present before the page's own script runs.
await page.evaluateOnNewDocument(() => {
  const sheet = { files: false, shared: [] };
  window.shareSheet = sheet;
  const takes = (data) => sheet.files && !!data && Array.isArray(data.files) && data.files.length > 0;
  Object.defineProperty(Navigator.prototype, "canShare", { configurable: true, value: takes });
  Object.defineProperty(Navigator.prototype, "share", {
    configurable: true,
    value: async (data) => {
      if (!takes(data)) throw new TypeError("nothing this sheet can share");
      const file = data.files[0];
      const head = new Uint8Array(await file.slice(0, 24).arrayBuffer());
      sheet.shared.push({ name: file.name, type: file.type, size: file.size, text: data.text || "", head: Array.from(head) });
    },
  });
});
const sheet = {
  set: (files) => page.evaluate((on) => { window.shareSheet.files = on; }, files),
  shared: () => page.evaluate(() => window.shareSheet.shared),
};
// The width and height of a PNG from its first 24 bytes, or null when it is no PNG.
function pngSize(head) {
  const bytes = Buffer.from(head);
  if (bytes.subarray(0, 8).toString("latin1") !== "\x89PNG\r\n\x1a\n") return null;
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}
const sameSize = (a, b) => a && b && a[0] === b[0] && a[1] === b[1];
// All the texts drawn inside the first visible match.
function textsOf(pattern) {
  const node = game.find(pattern).find((n) => n.visible);
  const out = [];
  const walk = (n) => { if (n.text) out.push(n.text); n.children.forEach(walk); };
  if (node) walk(node);
  return out;
}
// Opens building 1's level from the map and waits until it can be played.
async function enterLevel() {
  await game.tap("**.building1");
  await game.until(() => game.visible("**.bubble.startButton"), 5000, "the introduction's start button");
  const before = game.lines().length;
  await game.tap("**.bubble.startButton");
  await game.until(() => game.visible("native:interstitial") || game.logged("gameReady", before), 30000, "the level");
  await closeAd();
  await game.until(() => game.visible("**.inventory.showButton"), 30000, "the level's inventory");
  await game.until(() => !game.exists("**.dressupScene.entering"), 10000, "the entering picture to go");
  await closeAd();
  await closeHowToPlay();
}
let outfitCode = "";
let levelFolder = "";  // the played level's folder, as the loader's requests name it

try {
  await step("title: the page starts the game, the title shows its Play button", async () => {
    await page.goto(url);
    await game.until(() => game.visible("**.index_play"), 30000, "the title's Play button");
    await sleep(500);
    await shot("title");
  });

  const launches = await game.launchCount();

  await step("play: a touch on Play opens the world map", async () => {
    await game.tap("engine:app.index.index_play");
    await game.until(() => game.visible("engine:app.worldMap"), 8000, "the world map");
    await sleep(1500);
    await shot("map");
  });

  await step("building: a touch on building 1 opens its introduction with a start button", async () => {
    await game.tap("**.building1");
    await game.until(() => game.visible("**.bubble.startButton"), 5000, "the introduction's start button");
    await sleep(500);
    await shot("building");
  });

  await step("start: the level loads over HTTP and reports gameReady", async () => {
    const before = game.lines().length;
    await game.tap("**.bubble.startButton");
    // The simulated interstitial the ad network had ready comes with the level; the player closes it.
    await game.until(() => game.visible("native:interstitial") || game.logged("gameReady", before), 30000, "the level");
    if (game.visible("native:interstitial")) {
      await shot("interstitial");
      await closeAd();
    }
    await game.until(() => game.visible("**.inventory.showButton"), 30000, "the level's inventory");
    await game.until(() => !game.exists("**.dressupScene.entering"), 10000, "the entering picture to go");
    await closeAd();
    // A fresh profile is a first visit: the level teaches with its how-to-play dialog.
    await game.until(() => game.visible("**.howToPlay.closeButton"), 10000, "the first visit's how-to-play dialog");
    await closeHowToPlay();
    await sleep(800);
    await shot("level");
    const folder = game.lines().map((l) => /url request: ([0-9A-F-]{36})\//.exec(l)).find((m) => m);
    if (!folder) throw new Error("no level folder was requested");
    levelFolder = folder[1];
  });

  await step("dress: an item dragged onto the heroine is worn", async () => {
    await game.dragTexture("icon_cat01_02", 0, -330, 500);
    await game.until(() => game.visible("**.model.cat01_02"), 3000, "the worn item on the model");
    await sleep(300);
    await shot("dressed");
  });

  await step("camera: turning the camera face on asks for the front camera; turning it off again", async () => {
    if (!game.onScreen("**.faceToggle")) throw new Error("the camera face toggle is not on the screen");
    const before = game.lines().length;
    await game.tap("**.faceToggle");
    await game.until(() => game.logged("CAMERA: the front camera is on", before), 10000, "the front camera");
    await sleep(1500);
    await shot("camera-face");
    await game.tap("**.faceToggle");
    await game.until(() => !game.visible("**.snapButton"), 3000, "the cartoon face again");
  });

  await step("camera refused: the player's refusal leaves the game playing without the camera", async () => {
    await phone.setCamera("denied");
    try {
      const before = game.lines().length;
      await game.tap("**.faceToggle");
      await game.until(() => game.logged("CAMERA: no front camera (NotAllowedError)", before), 10000, "the refusal");
      await shot("camera-refused");
      await game.tap("**.faceToggle");
      await game.until(() => !game.visible("**.snapButton"), 3000, "the cartoon face again");
      // Still playing: an item of the next category dragged on is worn.
      await game.tap("engine:**.buttonPlaceHolder.#2");
      await game.until(() => game.drawing("icon_cat03_02").length > 0, 3000, "the next category's items");
      await game.dragTexture("icon_cat03_02", 0, -380, 500);
      await game.until(() => game.visible("**.model.cat03_02"), 3000, "the next item on the model");
      if (phone.errors.length) throw new Error(phone.errors.join("\n"));
    } finally {
      await phone.setCamera("granted");
    }
  });

  await step("show and save: the photo arrives as a PNG download of the stage's size", async () => {
    await game.tap("**.inventory.showButton");
    await game.until(() => game.visible("**.showScreen.saveButton"), 5000, "the show screen's save button");
    await sleep(600);
    if (await closeAd()) await sleep(300);
    await shot("show");
    const expected = await game.stageSize();
    // The show mode asks the ad network for an interstitial, which may come over the save button first.
    let file = null;
    for (let attempt = 0; attempt < 3 && !file; ++attempt) {
      await closeAd();
      await game.tap("**.showScreen.saveButton");
      file = await phone.nextDownload(4000).catch(() => null);
    }
    if (!file) throw new Error("no download arrived");
    const bytes = fs.readFileSync(file);
    const signature = bytes.subarray(0, 8).toString("latin1");
    if (signature !== "\x89PNG\r\n\x1a\n") throw new Error(`${file} is not a PNG`);
    const size = [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
    if (!/^dressup-\d{8}-\d{6}-\d+\.png$/.test(path.basename(file))) throw new Error(`download named ${path.basename(file)}`);
    if (size[0] !== expected[0] || size[1] !== expected[1])
      throw new Error(`the picture is ${size.join(" x ")}, the stage ${expected.join(" x ")}`);
    console.log(`    ${path.basename(file)}: ${size.join(" x ")} PNG, ${bytes.length} bytes`);
  });

  await step("share without a share sheet: the player is told this browser cannot share pictures", async () => {
    await closeAd();
    await game.tap("**.showScreen.shareButton");
    await game.until(() => game.visible("native:alert"), 3000, "the message");
    const said = textsOf("native:alert").join(" ");
    if (!/cannot share pictures/.test(said)) throw new Error(`the message says "${said}"`);
    await shot("share-unavailable");
    await game.tap("native:alert.button0");
    await game.until(() => !game.visible("native:alert"), 3000, "the message to close");
  });

  await step("share sheet: sharing hands it the picture, saving goes through its save", async () => {
    await sheet.set(true);
    const stage = await game.stageSize();
    await closeAd();
    await game.tap("**.showScreen.shareButton");
    await game.until(() => game.logged("PAGE: share done"), 5000, "the picture to be shared");
    await closeAd();
    await game.tap("**.showScreen.saveButton");
    await game.until(() => game.logged("through the share sheet"), 5000, "the saved picture in the share sheet");
    const [shared, saved] = await sheet.shared();
    const shareScale = 0.6;
    const smaller = stage.map((v) => Math.max(1, Math.trunc(v * shareScale)));
    if (!shared || !sameSize(pngSize(shared.head), smaller))
      throw new Error(`shared ${JSON.stringify(shared && pngSize(shared.head))}, expected a ${smaller.join(" x ")} PNG`);
    if (!saved || !sameSize(pngSize(saved.head), stage) || !/^dressup-\d{8}-\d{6}-\d+\.png$/.test(saved.name))
      throw new Error(`saved ${saved ? saved.name + " " + JSON.stringify(pngSize(saved.head)) : "nothing"}, expected the ${stage.join(" x ")} photo`);
    console.log(`    shared ${smaller.join(" x ")} ("${shared.text}"), saved ${saved.name}`);
    await sheet.set(false);
    const field = game.find("**.codeBar.codeField").find((n) => n.visible);
    outfitCode = field ? field.text : "";
    if (!/^[A-Za-z0-9_-]+$/.test(outfitCode)) throw new Error(`the show screen shows no outfit code ("${outfitCode}")`);
  });

  await step("cat: the tutorial cat's question leads back to the map", async () => {
    await closeAd();
    // The phone's whole screen shows the show screen: its close button lies on the canvas.
    if (!game.onScreen("**.showScreen.closeButton")) throw new Error("the show screen's close button is off the screen");
    await game.tap("**.showScreen.closeButton");
    await game.until(() => !game.visible("**.showScreen"), 3000, "the show screen to close");
    await game.tap("**.levelRoot.**.cat");
    await game.until(() => game.visible("**.okButton"), 3000, "the cat's question");
    await shot("cat-question");
    await game.tap("**.okButton");
    await game.until(() => game.visible("engine:app.worldMap") && !game.exists("**.dressupScene"), 8000, "the map");
    await sleep(800);
    await closeAd();
    await sleep(500);
    await shot("back-on-map");
  });

  await step("reload: the stores persist, the launch count goes up by one", async () => {
    await page.reload();
    await game.until(() => game.visible("**.index_play"), 30000, "the title after the reload");
    const after = await game.launchCount();
    if (after !== launches + 1) throw new Error(`launch count ${launches} before the reload, ${after} after`);
    console.log(`    launch count ${launches} -> ${after}`);
    await shot("reloaded");
  });

  await step("offline: a second visit starts without the network, and the level played opens from the cache", async () => {
    // The worker caches what the first visit fetched once it is active.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 30000 });
    const levelFiles = () => page.evaluate(async (name) => {
      const names = [];
      for (const key of await caches.keys())
        for (const request of await (await caches.open(key)).keys()) names.push(new URL(request.url).pathname);
      return names.filter((n) => n.includes("/" + name + "/"));
    }, levelFolder);
    const deadline = Date.now() + 30000;
    while (!(await levelFiles()).length) {
      if (Date.now() > deadline) throw new Error("the played level is not in the offline cache");
      await sleep(200);
    }
    setOffline(true);
    const errorsBefore = phone.errors.length;
    try {
      await page.reload();
      await game.until(() => game.visible("**.index_play"), 30000, "the title offline");
      await game.tap("engine:app.index.index_play");
      await game.until(() => game.visible("**.building1"), 8000, "the world map offline");
      await enterLevel();
      await shot("offline-level");
    } finally {
      setOffline(false);
      // The page's requests to the network fail while it is gone, and the browser says so; nothing else may.
      const during = phone.errors.splice(errorsBefore);
      phone.errors.push(...during.filter((e) => !/Failed to load resource: net::ERR_/.test(e)));
    }
  });

  await step("outfit link: ?outfit=CODE opens its level wearing that outfit", async () => {
    await page.goto(url + "?outfit=" + encodeURIComponent(outfitCode));
    await game.until(() => game.visible("**.inventory.showButton"), 30000, "the outfit's level");
    await game.until(() => game.visible("**.model.cat01_02") && game.visible("**.model.cat03_02"), 5000, "the outfit on the heroine");
    await game.until(() => !game.exists("**.dressupScene.entering"), 10000, "the entering picture to go");
    await closeAd();
    await closeHowToPlay();
    await shot("outfit-link");
  });

  await step("exit question in Chinese: the back step asks it in the player's language", async () => {
    await page.goto(url + "?lang=zh-CN");
    await game.until(() => game.visible("**.index_play"), 30000, "the title");
    await closeAd();
    await page.goBack();
    await game.until(() => game.visible("native:alert"), 5000, "the exit question");
    const said = textsOf("native:alert");
    if (!said.includes("退出游戏") || !said.some((t) => t.includes("确认要退出游戏么"))) throw new Error(`the question says ${JSON.stringify(said)}`);
    await shot("exit-question-zh");
    await game.tap("native:alert.button1");
    await game.until(() => !game.exists("native:alert"), 3000, "the question to close");
  });

  await step("back: the browser's back step asks the exit question; staying keeps the game", async () => {
    await page.goto(url + "?lang=en");
    await game.until(() => game.visible("**.index_play"), 30000, "the title");
    await closeAd();
    await page.goBack();
    await game.until(() => game.visible("native:alert"), 5000, "the exit question");
    const said = textsOf("native:alert");
    if (!said.includes("Quit game") || !said.includes("Do you really want to quit the game?")) throw new Error(`the question says ${JSON.stringify(said)}`);
    await shot("exit-question");
    await game.tap("native:alert.button1");
    await game.until(() => !game.exists("native:alert"), 3000, "the question to close");
    await page.goBack();
    await game.until(() => game.visible("native:alert"), 5000, "the exit question again");
    await game.tap("native:alert.button0");
    await page.waitForFunction(() => getComputedStyle(document.getElementById("start")).display !== "none", { timeout: 5000 });
    await shot("start-page");
  });

  await step("console: the page's console shows no error, and only the first save was a download", async () => {
    if (phone.errors.length) throw new Error(phone.errors.join("\n"));
    const files = fs.readdirSync(downloads).filter((f) => f.endsWith(".png"));
    if (files.length !== 1) throw new Error(`downloads: ${files.join(", ")}`);
  });
} catch (e) {
  await shot("failure").catch(() => {});
  console.log("last console lines of the page:\n  " + game.lines().slice(-25).join("\n  "));
} finally {
  await phone.close();
  server.close();
  if (feed) feed.stop();
}
process.exit(report());
