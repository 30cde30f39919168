// Closing the main window of the real program under Xvfb and openbox: the
// close dialog, the tray icon in Debian's trayer (an XEmbed tray), and the
// minimised window when the desktop has no tray.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { afterEach, beforeEach, test } from "node:test";
import {
  call,
  corvaneBinary,
  eventually as eventuallyWithin,
  startApp,
  startDisplay,
  startOpenbox,
} from "./harness.mjs";
import { quitFromTray, trayIcon, TRAYER_ARGS, windowsOf } from "./desktopTray.mjs";

const eventually = (read, what) =>
  eventuallyWithin(read, what, {
    within: 60_000,
    detail: () => app?.output() ?? "",
  });
let display;
let helpers = [];
let app;

beforeEach(async () => {
  display = await startDisplay();
  helpers = [];
});

afterEach(async () => {
  await app?.stop();
  app = undefined;
  for (const helper of helpers) helper.kill("SIGTERM");
  await display?.stop();
});

const x = (tool, ...args) =>
  execFileSync(tool, args, {
    env: { ...process.env, DISPLAY: display.display },
  }).toString();
const startWindowManager = async () => helpers.push(await startOpenbox(display.display));
const startHelper = (command, ...args) => {
  const child = spawn(command, args, {
    env: { ...process.env, DISPLAY: display.display },
    stdio: "ignore",
  });
  helpers.push(child);
};

const mainWindow = () =>
  windowsOf(x).find((w) => w.name === "Corvane" && w.klass.includes("corvane"))
    ?.id;

const mapState = (id) => /Map State: (\w+)/.exec(x("xwininfo", "-id", id))[1];
const wmState = (id) =>
  /window state: (\w+)/.exec(x("xprop", "-id", id, "WM_STATE"))?.[1];

async function startCorvane() {
  app = await startApp({ binary: corvaneBinary, display: display.display });
  const main = await app.pageOf("main");
  await main.waitForSelector('[data-view="main"]');
  return main;
}

// Closes "main" as the title bar's close button does.
const closeMain = (main) =>
  main.evaluate(() =>
    window.__NIMBRA_INTERNALS__.invoke("plugin:window|close", {
      label: "main",
    }),
  );

async function sendToTray(main) {
  await closeMain(main);
  await main.getByRole("dialog").waitFor();
  await main.getByRole("button", { name: /Enviar a la bandeja/ }).click();
}

test("with a tray the icon docks, hides and brings back main, and its menu quits", async () => {
  await startWindowManager();
  startHelper("trayer", ...TRAYER_ARGS);
  const main = await startCorvane();
  const icon = await eventually(() => trayIcon(x), "the icon in the tray");
  const id = await eventually(mainWindow, "the main window");

  await sendToTray(main);
  await eventually(() => mapState(id) === "IsUnMapped", "main to hide");

  x("xdotool", "mousemove", "--window", icon, "8", "8", "click", "1");
  await eventually(() => mapState(id) === "IsViewable", "main to show");

  const options = {
    label: "popout-map",
    url: "index.html?popout=map",
    width: 400,
    height: 300,
  };
  await main.evaluate(
    (options) =>
      window.__NIMBRA_INTERNALS__.invoke(
        "plugin:webview|create_webview_window",
        { options },
      ),
    options,
  );
  await app.pageOf("popout-map");
  // The context menu's last item is "Salir".
  await quitFromTray(x, icon, eventually);
  assert.equal(await app.exited, 0);
});

test('without a tray "Send to tray" minimises main, and a second start restores it', async () => {
  await startWindowManager();
  const main = await startCorvane();
  const id = await eventually(mainWindow, "the main window");
  await sendToTray(main);
  await eventually(() => wmState(id) === "Iconic", "main to be minimised");
  assert.equal(await app.again([]), 0);
  await eventually(() => wmState(id) === "Normal", "main to come back");
});

test('in "quit" mode a close ends the program with exit code 0', async () => {
  await startWindowManager();
  const main = await startCorvane();
  const labels = { open: "Abrir Corvane", quit: "Salir", tooltip: "Corvane" };
  assert.deepEqual(
    await call(main, "set_close_behavior", { behavior: "quit", labels }),
    { value: null },
  );
  await closeMain(main).catch(() => {});
  assert.equal(await app.exited, 0);
});
