// The overlay controller in the signed-in desktop window under Xvfb and openbox: a window titled "Roblox" in the
// foreground brings the HUD over it with the voice slot at the windowed place, another window in front hides the
// slots, and a call the fake service's map feed pushes shows an alert card.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { after, before, test } from "node:test";
import {
  call,
  eventually as eventuallyWithin,
  runOnDisplay,
  startCorvaneAgainst,
  startDisplay,
  startOpenbox,
  startSoundServer,
  startSuiteService,
  windowNamed as windowNamedOn,
} from "./harness.mjs";

const running = {};
const helpers = [];

const x = (tool, ...args) =>
  runOnDisplay(running.display.display, tool, ...args);
const startWindowManager = async () => helpers.push(await startOpenbox(running.display.display));
const startHelper = (command, ...args) =>
  helpers.push(
    spawn(command, args, {
      env: { ...process.env, DISPLAY: running.display.display },
      stdio: "ignore",
    }),
  );
const eventually = (check, what) =>
  eventuallyWithin(check, what, {
    within: 60_000,
    detail: () => running.app.output(),
  });
const windowNamed = (name) =>
  windowNamedOn(running.display.display, name, {
    within: 60_000,
    detail: () => running.app.output(),
  });
const visibleWindows = (pattern) => {
  try {
    return x("xdotool", "search", "--onlyvisible", "--name", pattern)
      .split("\n")
      .filter(Boolean);
  } catch {
    // xdotool fails when no window matches.
    return [];
  }
};
const origin = (id) => {
  const info = x("xwininfo", "-id", id);
  return [
    /Absolute upper-left X:\s+(-?\d+)/,
    /Absolute upper-left Y:\s+(-?\d+)/,
  ].map((r) => Number(r.exec(info)[1]));
};

before(async () => {
  running.sound = await startSoundServer({
    sinks: ["speakers"],
    monitorInputs: ["speakers"],
  });
  running.service = await startSuiteService({ rooms: "memory" });
  const { control } = running.service;
  control.setChannels(
    [
      {
        id: "police",
        name: "Police",
        icon: null,
        color: 0,
        parentId: null,
        position: 0,
      },
    ],
    [
      {
        id: "patrol",
        name: "Patrol",
        userLimit: 0,
        categoryId: "police",
        icon: null,
        color: 0,
        isCentralita: false,
        systemMessage: null,
        position: 0,
      },
    ],
  );
  control.setAccess({ team: "police" });
  running.token = control.setMember({ id: "u1", name: "Ana" });
  running.display = await startDisplay();
  await startWindowManager();
  running.app = await startCorvaneAgainst(
    running.service,
    running.display.display,
    {
      PULSE_SERVER: running.sound.server,
    },
  );
});

after(async () => {
  await running.app?.stop();
  for (const helper of helpers) helper.kill("SIGTERM");
  await running.display?.stop();
  await running.service?.stop();
  running.sound?.stop();
});

// The voice slot's box in the HUD page, in CSS pixels of the HUD window.
const voiceSlot = (hud) =>
  hud.evaluate(() => {
    const slot = document.querySelector('[data-slot="voice"]');
    return (
      slot && {
        left: slot.style.left,
        top: slot.style.top,
        visibility: slot.style.visibility,
      }
    );
  });

test("the game in the foreground gets the HUD with the voice slot; another window hides it; a new call alerts", async () => {
  const main = await running.app.pageOf("main");
  await main.waitForSelector('[data-view="main"]');
  await main.evaluate((token) => {
    localStorage.setItem("tolvo.session-token", token);
    localStorage.setItem("tolvo-input-mode", "ptt");
    localStorage.setItem("overlay-enabled", "true");
    localStorage.setItem("alert-overlay-enabled", "true");
  }, running.token);
  await main.reload();
  await main.waitForSelector(
    '[data-view="channel-sidebar"] #channel-item-patrol',
  );
  await main.click("#channel-item-patrol");
  await eventually(
    () =>
      main.evaluate(
        () =>
          globalThis.corvaneMemoryRooms?.channelRoom()?.state() === "connected",
      ),
    "the memory room connects",
  );
  // In a channel with the voice overlay on, nothing shows before the game has been in front.
  assert.deepEqual(visibleWindows("^Corvane Overlay"), []);

  startHelper(
    "xmessage",
    "-title",
    "Roblox",
    "-geometry",
    "1200x800+120+90",
    "the game",
  );
  const game = await windowNamed("^Roblox$");
  x("xdotool", "windowactivate", "--sync", game);
  const [hudWindow] = await eventually(() => {
    const found = visibleWindows("^Corvane Overlay");
    return found.length ? found : null;
  }, "the HUD over the game");
  const foreground = (await call(main, "foreground_window")).value;
  assert.equal(foreground.title, "Roblox");
  await eventually(
    () => origin(hudWindow).join() === `${foreground.x},${foreground.y}`,
    "the HUD at the game's corner",
  );
  const hud = await running.app.pageOf("overlay-hud");
  await eventually(async () => {
    const slot = await voiceSlot(hud);
    return (
      slot?.left === "30px" &&
      slot.top === "380px" &&
      slot.visibility === "visible"
    );
  }, "the voice slot at the windowed place");

  x("xdotool", "windowactivate", "--sync", await windowNamed("^Corvane$"));
  await eventually(
    () => visibleWindows("^Corvane Overlay").length === 0,
    "the HUD to hide",
  );

  x("xdotool", "windowactivate", "--sync", game);
  await eventually(
    () => visibleWindows("^Corvane Overlay").length === 1,
    "the HUD back over the game",
  );
  await eventually(
    () =>
      running.service.control
        .connections()
        .some((socket) => socket.userId === "u1" && socket.active),
    "the page is greeted",
  );
  const startedAt = Math.ceil(Date.now() / 1000) + 2;
  await eventually(
    () =>
      running.service.control.pushMap({
        players: [],
        alarms: [
          {
            CallNumber: 42,
            Team: "police",
            Description: "Pothole",
            Position: [100, 100],
            StartedAt: startedAt,
          },
        ],
        civilians: [],
        profiles: {},
      }) > 0,
    "the page to follow the map feed",
  );
  await eventually(
    () =>
      hud.evaluate(() =>
        document.body.innerText.includes("Bache en la carretera"),
      ),
    "the alert card of the call",
  );
});

// Brings a window to the front and waits for the HUD to be over the game (shown) or gone.
async function inFront(window, shown, what) {
  x("xdotool", "windowactivate", "--sync", window);
  await eventually(() => visibleWindows("^Corvane Overlay").length === (shown ? 1 : 0), what);
}

test("a reload of the main page leaves no stale HUD: the new page takes it over, or closes it", async () => {
  const main = await running.app.pageOf("main");
  const game = await windowNamed("^Roblox$");
  const corvane = await windowNamed("^Corvane$");
  await inFront(game, true, "the HUD over the game before the reload");

  // With the overlays still on, the new page's controller owns the HUD: it hides it for another window in front.
  await main.reload();
  await main.waitForSelector('[data-view="channel-sidebar"]');
  await inFront(game, true, "the HUD over the game after the reload");
  await inFront(corvane, false, "the reloaded page to hide the HUD");
  await inFront(game, true, "the reloaded page to show the HUD again");

  // With every overlay off, the new page wants no HUD: the one left over the game goes.
  await main.evaluate(() => {
    localStorage.setItem("overlay-enabled", "false");
    localStorage.setItem("alert-overlay-enabled", "false");
  });
  await main.reload();
  await main.waitForSelector('[data-view="channel-sidebar"]');
  await eventually(
    async () =>
      visibleWindows("^Corvane Overlay").length === 0 &&
      !(
        await main.evaluate(() =>
          window.__NIMBRA_INTERNALS__.invoke("plugin:window|get_all_windows"),
        )
      ).includes("overlay-hud"),
    "the HUD left by the page before to close",
  );
});
