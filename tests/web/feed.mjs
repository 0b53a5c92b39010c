// The development feed server (ad configuration, promotion, statistics) on a free loopback port.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export async function startFeedServer(binary) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dressup-feed-"));
  const portFile = path.join(dir, "port");
  const child = spawn(binary, ["--port-file", portFile], { stdio: ["ignore", "ignore", "inherit"],
    env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
  for (let i = 0; i < 200 && !(fs.existsSync(portFile) && fs.readFileSync(portFile, "utf8").trim()); ++i)
    await new Promise((r) => setTimeout(r, 50));
  const port = fs.existsSync(portFile) ? fs.readFileSync(portFile, "utf8").trim() : "";
  if (!port) {
    child.kill();
    throw new Error("the feed server did not start");
  }
  return {
    url: `http://127.0.0.1:${port}`,
    stop: () => { child.kill(); fs.rmSync(dir, { recursive: true, force: true }); },
  };
}
