// The page around the game program: the program's module settings, the storage folder in IndexedDB, the
// page's lifecycle, the back step through the history, sound unlocking, downloads, the installable app's
// service worker, and window.game for tests (tree, stats, console lines).
"use strict";

(function () {
  const consoleLines = [];
  // Room for every file a long visit fetches: the service worker is told them once it runs.
  performance.setResourceTimingBufferSize(5000);
  const statusText = document.getElementById("status-text");
  const progress = document.getElementById("progress");
  let running = false;

  // The page's own few words, in the device's language as the game picks it (Chinese or English).
  const chinese = /^zh/i.test(new URLSearchParams(location.search).get("lang") || navigator.language || "");
  const words = chinese
    ? { loading: "正在加载…", thanks: "谢谢游玩！", again: "再玩一次", failed: "出错了：" }
    : { loading: "Loading…", thanks: "Thanks for playing!", again: "Play again", failed: "Something went wrong: " };
  statusText.textContent = words.loading;
  document.getElementById("thanks").textContent = words.thanks;
  document.getElementById("again").textContent = words.again;
  document.documentElement.lang = chinese ? "zh-CN" : "en";

  function line(text) {
    consoleLines.push(text);
    if (consoleLines.length > 5000) consoleLines.shift();
  }

  // The storage folder (/storage) lives in IndexedDB: read before the program starts, written back after
  // every change. One write-back runs at a time; changes during it are written by the next one. Each
  // write-back is one IndexedDB transaction, so a store on disk is the old one or the new one.
  let syncing = false;
  let syncAgain = false;
  function persistStorage() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error("STORAGE: could not persist the storage folder: " + err);
      if (syncAgain) { syncAgain = false; persistStorage(); }
    });
  }

  // The site's own settings (site-settings.json beside the page, when the site has one): deployment
  // settings for this site, such as the feed hosts, given as --set KEY=VALUE. "{origin}" stands for the
  // page's origin. Only this same-origin file is read, never the address.
  function siteSettings() {
    Module.addRunDependency("site-settings");
    fetch("site-settings.json", { cache: "no-cache" })
      .then((answer) => (answer.ok ? answer.json() : {}))
      .catch(() => ({}))
      .then((settings) => {
        const set = settings && typeof settings.set === "object" ? settings.set : {};
        for (const [key, value] of Object.entries(set)) {
          if (!/^[A-Za-z0-9_.]+$/.test(key) || typeof value !== "string") continue;
          Module.arguments.push("--set", key + "=" + value.replaceAll("{origin}", location.origin));
        }
        Module.removeRunDependency("site-settings");
      });
  }

  // The fonts come after the program: fetched while it starts (a font is larger than the program, and the
  // preload animation needs none), each written whole into the application folder, where the program
  // waits for one before its first text (app.lateFonts). A failed fetch is tried again, four times.
  const LATE_FILES = @LATE_FILES@;
  function fetchLateFile(name, attempt) {
    fetch("app/" + name)
      .then((answer) => {
        if (!answer.ok) throw new Error("HTTP " + answer.status);
        return answer.arrayBuffer();
      })
      .then((bytes) => {
        const path = "/app/" + name;
        FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
        FS.writeFile(path, new Uint8Array(bytes));
        line("PAGE: " + name + " arrived");
      })
      .catch((e) => {
        if (attempt < 4) { setTimeout(() => fetchLateFile(name, attempt + 1), 1000 * 2 ** attempt); return; }
        statusText.textContent = words.failed + name + " (" + (e && e.message ? e.message : e) + ")";
        document.getElementById("status").style.display = "flex";
        console.error("PAGE: could not fetch " + name + ": " + e);
      });
  }

  function mountStorage() {
    FS.mkdir("/storage");
    FS.mount(IDBFS, {}, "/storage");
    Module.addRunDependency("storage");
    FS.syncfs(true, (err) => {
      if (err) console.warn("STORAGE: the stored files could not be read, starting without them: " + err);
      Module.removeRunDependency("storage");
    });
  }

  // Whether the browser's share sheet takes this file. Only where touch is the main input (phones and
  // tablets, whose share sheet has "save image"); elsewhere a download is what the player expects.
  function canShareFile(file) {
    return typeof navigator.share === "function" && typeof navigator.canShare === "function" &&
      matchMedia("(pointer: coarse)").matches && navigator.canShare({ files: [file] });
  }

  function offerDownload(name, blob) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    a.style.display = "none";
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    line("PAGE: offered " + name + " for download");
  }

  // A saved picture goes to the share sheet (whose "save image" puts it in the phone's photos) where the
  // browser can share files, otherwise it is downloaded. A sheet the player closes saves nothing, as
  // they chose; a sheet that cannot open falls back to the download.
  function download(name, bytes, mime) {
    const file = new File([bytes], name, { type: mime });
    if (!canShareFile(file)) { offerDownload(name, file); return; }
    line("PAGE: offered " + name + " through the share sheet");
    navigator.share({ files: [file] }).catch((e) => {
      if (e && e.name === "AbortError") { line("PAGE: the share sheet was closed without saving"); return; }
      line("PAGE: the share sheet failed (" + (e && e.name ? e.name : e) + "); downloading instead");
      offerDownload(name, file);
    });
  }

  // Shares a picture through the share sheet; false where the browser cannot share files. The outcome
  // goes back to the game: 0 shared, 1 closed by the player, 2 failed.
  function sharePicture(bytes, text) {
    const file = new File([bytes], "dressup.png", { type: "image/png" });
    if (typeof navigator.share !== "function" || typeof navigator.canShare !== "function" ||
        !navigator.canShare({ files: [file] })) return false;
    const data = { files: [file] };
    if (text) data.text = text;
    line("PAGE: sharing the picture");
    navigator.share(data).then(() => 0, (e) => (e && e.name === "AbortError" ? 1 : 2)).then((outcome) => {
      line("PAGE: share " + ["done", "cancelled", "failed"][outcome]);
      if (running) Module._dressup_page_shared(outcome);
    });
    return true;
  }

  // Browsers keep audio silent until the player's first gesture. The sound device's audio context is handed
  // over here when it is made; the first touch, click or key resumes it.
  const audioContexts = [];
  window.autoResumeAudioContext = (context) => {
    audioContexts.push(context);
    unlockAudio();
  };
  function unlockAudio() {
    for (const context of audioContexts) if (context.state === "suspended") context.resume();
  }

  // The front camera, asked for only when the game starts it. A refusal or a missing camera is logged and
  // the camera stays dark; the game goes on without it.
  const camera = { video: null, stream: null, canvas: null, context: null, lastTime: -1, wanted: false };
  function cameraStart(width, height) {
    camera.wanted = true;
    navigator.mediaDevices.getUserMedia({ video: { facingMode: "user", width: { ideal: width }, height: { ideal: height } }, audio: false })
      .then((stream) => {
        if (!camera.wanted) { stream.getTracks().forEach((t) => t.stop()); return; }
        camera.stream = stream;
        camera.video = document.createElement("video");
        camera.video.muted = true;
        camera.video.playsInline = true;
        camera.video.srcObject = stream;
        camera.video.play().catch(() => {});
        line("CAMERA: the front camera is on");
      })
      .catch((e) => line("CAMERA: no front camera (" + (e && e.name ? e.name : e) + "): the game goes on without it"));
  }
  function cameraStop() {
    camera.wanted = false;
    if (camera.stream) camera.stream.getTracks().forEach((t) => t.stop());
    camera.stream = camera.video = null;
    camera.lastTime = -1;
  }
  // Copies the video's newest picture, scaled to cover width x height, as RGBA into the program's memory.
  function cameraGrab(pointer, width, height) {
    const video = camera.video;
    if (!video || video.readyState < 2 || !video.videoWidth || video.currentTime === camera.lastTime) return 0;
    camera.lastTime = video.currentTime;
    if (!camera.canvas) {
      camera.canvas = document.createElement("canvas");
      camera.context = camera.canvas.getContext("2d", { willReadFrequently: true });
    }
    if (camera.canvas.width !== width || camera.canvas.height !== height) {
      camera.canvas.width = width;
      camera.canvas.height = height;
    }
    const scale = Math.max(width / video.videoWidth, height / video.videoHeight);
    const w = video.videoWidth * scale, h = video.videoHeight * scale;
    camera.context.drawImage(video, (width - w) / 2, (height - h) / 2, w, h);
    HEAPU8.set(camera.context.getImageData(0, 0, width, height).data, pointer);
    return 1;
  }

  // The back button or Android's back gesture steps the history back to the entry below the game's own;
  // the game gets the device back key and its entry is put back.
  function onPopState(event) {
    if (!running) return;
    if (!event.state || event.state.dressup !== "game") {
      history.pushState({ dressup: "game" }, "");
      Module._dressup_page_back();
    }
  }

  function start() {
    running = true;
    document.getElementById("status").style.display = "none";
    setTimeout(registerServiceWorker, 10000);
    history.replaceState({ dressup: "base" }, "");
    history.pushState({ dressup: "game" }, "");
    window.addEventListener("popstate", onPopState);
    document.addEventListener("visibilitychange", () => {
      if (running) Module._dressup_page_visible(document.hidden ? 0 : 1);
    });
    window.addEventListener("pagehide", () => { if (running) Module._dressup_page_visible(0); });
    for (const type of ["touchend", "pointerup", "mousedown", "keydown"])
      window.addEventListener(type, unlockAudio, true);
    window.game.audioState = () => audioContexts.map((c) => c.state);
    // No long-press menu, selection or pinch on the game's surface.
    for (const type of ["contextmenu", "selectstart", "gesturestart", "dblclick"])
      document.addEventListener(type, (e) => e.preventDefault());
  }

  // The program ended (the player confirmed leaving): the page shows its start page.
  function exited(code) {
    running = false;
    line("PAGE: the game ended with code " + code);
    document.getElementById("canvas").style.display = "none";
    document.getElementById("start").style.display = "flex";
  }
  document.getElementById("again").addEventListener("click", () => location.reload());

  function args() {
    const list = ["--app-dir", "/app", "--storage-dir", "/storage", "--save-dir", "/tmp/saved",
      "--screen", Math.max(1, innerWidth) + "x" + Math.max(1, innerHeight)];
    // The device language may be tried from the address (?lang=zh-CN).
    const lang = new URLSearchParams(location.search).get("lang");
    if (lang && /^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})?$/.test(lang)) list.push("--lang", lang);
    // A shared outfit (?outfit=CODE) opens its level dressed; the game checks the code itself.
    const outfit = new URLSearchParams(location.search).get("outfit");
    if (outfit && /^[A-Za-z0-9_-]{1,64}$/.test(outfit)) list.push("--outfit", outfit);
    if (LATE_FILES.length) list.push("--set", "app.lateFonts=1");
    return list;
  }

  window.dressupPage = { persistStorage, download, sharePicture, start, exited, cameraStart, cameraStop, cameraGrab };
  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args(),
    preRun: [mountStorage, siteSettings],
    onRuntimeInitialized: () => { for (const name of LATE_FILES) fetchLateFile(name, 0); },
    print: (text) => { line(text); console.log(text); },
    printErr: (text) => { line(text); console.warn(text); },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) progress.value = Number(m[1]) / Number(m[2]);
    },
    onAbort: (what) => { statusText.textContent = words.failed + what; console.error("PAGE: aborted: " + what); },
    dressupPage: window.dressupPage,
  };

  function probe(fn) {
    if (!running) return null;
    const ptr = fn();
    const text = UTF8ToString(ptr);
    Module._free(ptr);
    return JSON.parse(text);
  }
  // The local stores as the storage folder holds them (after a reload: as IndexedDB kept them).
  function stores() {
    const out = {};
    let names = [];
    try { names = FS.readdir("/storage/stores"); } catch { return out; }
    for (const name of names) {
      if (!name.endsWith(".json")) continue;
      try { out[name.slice(0, -5)] = JSON.parse(FS.readFile("/storage/stores/" + name, { encoding: "utf8" })); } catch {}
    }
    return out;
  }

  window.game = {
    tree: () => probe(Module._dressup_probe_tree),
    stats: () => probe(Module._dressup_probe_stats),
    stores,
    console: () => consoleLines.slice(),
    get running() { return running; },
  };

  // The offline cache is filled once the first screen is up, so that it never competes with it.
  function registerServiceWorker() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js")
      .then(() => navigator.serviceWorker.ready)
      .then((registration) => {
        // What this visit fetched before the worker took over (the feeds live elsewhere and are skipped).
        const urls = performance.getEntriesByType("resource").map((e) => e.name)
          .filter((u) => u.startsWith(location.origin + "/") && !u.startsWith(location.origin + "/feed/"));
        registration.active.postMessage({ type: "cache", urls });
        line("PAGE: the offline cache is ready");
      })
      .catch((e) => console.warn("PAGE: no offline cache: " + e));
  }
})();
