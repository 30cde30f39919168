// Measures the chat view in Debian's Chromium, headless, while the member wheel-scrolls its list: first with no
// messages arriving, then while 10,000 messages arrive from the fake service at 100 a second (the room keeps
// 200), in one run; frame times as p50, p95 and p99, and the page's long tasks (over 50 ms). Uses the styles of
// the web build (`cd web && npm run build`).
// Run: node test/bench/chat_scroll.mjs [messages] [quiet seconds]
import path from "node:path";
import { fileURLToPath } from "node:url";
import { buildTestBundle } from "../e2e/testBundle.mjs";
import { startService } from "../service/service.mjs";
import { openBenchPage } from "./benchPage.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const total = Number(process.argv[2] ?? 10_000);
const quietSeconds = Number(process.argv[3] ?? 30);
const RATE = 100;
const fakeStores = path.join(here, "chat/fakeStores.ts");

const alias = [
  "VoiceProvider",
  "ChatProvider",
  "RoleProvider",
  "ChannelProvider",
  "apiClient",
].map((module) => ({
  find: new RegExp(`^(.*/)?${module}$`),
  replacement: fakeStores,
}));
const bundle = await buildTestBundle(
  path.join(here, "chat/bench.tsx"),
  "chatBench",
  { alias },
);

const service = await startService();
const { page, version, close } = await openBenchPage(bundle);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let sent = 0;
const push = () => {
  const n = sent++;
  service.control.pushTo(
    {
      t: "msg",
      id: "bench-" + n,
      room: "global",
      userId: n % 3 ? "u2" : "u3",
      name: n % 3 ? "Bea" : "Cleo",
      avatar: "",
      content:
        n % 5
          ? `message ${n} with some words to wrap over the row`
          : `@Ana look at [enlace bloqueado] ${n}`,
      ...(n % 5 ? {} : { links: ["https://example.test/" + n] }),
      ts: Date.now(),
    },
    { userId: "u1" },
  );
};

// Wheel-scrolls the list up and down until `done()`.
async function scrollUntil(done) {
  await page.mouse.move(640, 400);
  for (let step = 0; !done(); step++) {
    await page.mouse.wheel(0, Math.floor(step / 15) % 2 ? 120 : -120);
    await sleep(16);
  }
}

try {
  const token = service.control.addMember({ id: "u1", name: "Ana" });
  const socketUrl =
    service.origin.replace("http", "ws") +
    `/ws/chat?platform=web&device=bench&token=${token}`;
  await page.evaluate((url) => window.chatBench.mount(url), socketUrl);
  for (let i = 0; i < 200; i++) push();
  await page.waitForFunction(() => window.chatBench.drawn("bench-199"));

  await page.evaluate(() => window.chatBench.start());
  const quietEnd = Date.now() + quietSeconds * 1000;
  await scrollUntil(() => Date.now() > quietEnd);
  const quiet = await page.evaluate(() => window.chatBench.stop());

  await page.evaluate(() => window.chatBench.start());
  const first = sent;
  const started = Date.now();
  const feeder = setInterval(() => {
    const due = Math.min(
      total,
      Math.floor(((Date.now() - started) * RATE) / 1000),
    );
    while (sent - first < due) push();
  }, 10);
  await scrollUntil(() => sent - first >= total);
  clearInterval(feeder);
  const busy = await page.evaluate(() => window.chatBench.stop());

  const ms = (value) => value.toFixed(1).padStart(6) + " ms";
  const line = (name, run) =>
    `${name.padEnd(22)} frames p50 ${ms(run.frames.p50)} p95 ${ms(run.frames.p95)} p99 ${ms(run.frames.p99)} ` +
    `(${run.frames.count}) | long tasks ${run.longTasks}, longest ${ms(run.longestTask)}`;
  console.log(
    `Chromium ${version}, chat view with 200 kept messages, wheel scrolling`,
  );
  console.log(line(`no arrivals (${quietSeconds} s)`, quiet));
  console.log(line(`${total} at ${RATE}/s`, busy));
  console.log(
    `p99 ratio ${(busy.frames.p99 / quiet.frames.p99).toFixed(2)}× (goal: within 1.5×, no task over 50 ms)`,
  );
} finally {
  await close();
  await service.stop();
}
