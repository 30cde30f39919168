// The keybinds page of the settings window. In the desktop window under Xvfb and openbox, with the field clicked
// and keys and buttons sent through XTest: Ctrl+Shift+M is recorded, buttons 8 and 9 are the back and forward
// buttons "Mouse3" and "Mouse4", F5 is recorded without reloading the page, and Escape cancels the capture and
// leaves the settings window open. In Debian's Chromium a right click is recorded as "Mouse2" and its context
// menu is kept shut.
import assert from "node:assert/strict";
import { after, test } from "node:test";
import {
  desktopTools,
  openSettings,
  openSignedIn,
  placesOf,
  useBothPlaces,
} from "./harness.mjs";

const running = useBothPlaces();
const { x, eventually, windowNamed, stopHelpers, startWindowManager } =
  desktopTools(running);
after(stopHelpers);
const [chromium, desktop] = placesOf(running);

// A display without a microphone says so when the settings window lists the devices.
const unexpected = (errors) => errors.filter((error) => !/Failed to enumerate audio devices/.test(error));

async function keybindsPage(place) {
  const opened = await openSignedIn(running, place, { id: "u1", name: "Ana" });
  await openSettings(opened.page, { tab: "Keybinds" });
  await opened.page.locator('[data-page="keybinds"]').waitFor();
  return opened;
}

const field = (page, action) =>
  page.locator(`[data-setting-id="keybinds.${action}"] button[aria-pressed]`);
const storedBind = (page, action) =>
  page.evaluate(
    (action) =>
      JSON.parse(localStorage.getItem("tolvo-keybinds") ?? "{}")[action],
    action,
  );

test("the desktop window records keys and mouse buttons sent through XTest", async () => {
  await startWindowManager();
  const { page, base, errors } = await keybindsPage(desktop);
  const windowId = await windowNamed("^Corvane$");
  x("xdotool", "windowactivate", "--sync", windowId);
  await eventually(
    () => page.evaluate(() => document.hasFocus()),
    "the page has the focus",
  );
  await page.evaluate(() => (window.stillThisPage = true));

  // Clicks the action's field through X, at its middle, and waits for the capture to run.
  const startCapture = async (action) => {
    const box = await field(page, action).boundingBox();
    x(
      "xdotool",
      "mousemove",
      "--window",
      windowId,
      Math.round(box.x + box.width / 2),
      Math.round(box.y + box.height / 2),
    );
    x("xdotool", "click", "1");
    await field(page, action)
      .and(page.locator('[aria-pressed="true"]'))
      .waitFor();
    // The mouse listeners join from the task after the click: a button sent before it would not count.
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
  };
  const recorded = async (action, text) => {
    await field(page, action)
      .and(page.locator('[aria-pressed="false"]'))
      .waitFor();
    assert.equal(await field(page, action).textContent(), text);
  };

  await startCapture("toggleDeafen");
  x("xdotool", "key", "--clearmodifiers", "ctrl+shift+m");
  await recorded("toggleDeafen", "Ctrl + Shift + M");
  assert.deepEqual(await storedBind(page, "toggleDeafen"), {
    code: "KeyM",
    ctrl: true,
    shift: true,
    alt: false,
  });

  for (const [button, code, text] of [
    ["8", "Mouse3", "Mouse 4 (Back)"],
    ["9", "Mouse4", "Mouse 5 (Fwd)"],
  ]) {
    await startCapture("disconnect");
    x("xdotool", "click", button);
    await recorded("disconnect", text);
    assert.equal((await storedBind(page, "disconnect")).code, code);
  }

  await startCapture("whisperReply");
  x("xdotool", "key", "--clearmodifiers", "F5");
  await recorded("whisperReply", "F5");

  await startCapture("toggleMute");
  x("xdotool", "key", "--clearmodifiers", "Escape");
  await recorded("toggleMute", "Ctrl + Shift + M");
  assert.deepEqual(await storedBind(page, "toggleMute"), {
    code: "KeyM",
    ctrl: true,
    shift: true,
  });
  assert.equal(await page.locator('[data-page="keybinds"]').isVisible(), true);
  // The back button and F5 did not navigate or reload the page.
  assert.equal(await page.evaluate(() => window.stillThisPage), true);

  await page.evaluate(() => localStorage.clear());
  await page.goto(base + "index.html");
  assert.deepEqual(unexpected(errors), []);
});

test("Debian's Chromium records a right click and opens no menu for it", async () => {
  const { page } = await keybindsPage(chromium);
  await page.evaluate(() => {
    window.menus = [];
    document.addEventListener("contextmenu", (event) =>
      window.menus.push(event.defaultPrevented),
    );
  });
  await field(page, "respondToCall").click();
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve)));
  await page.mouse.click(20, 20, { button: "right" });
  await field(page, "respondToCall")
    .and(page.locator('[aria-pressed="false"]'))
    .waitFor();
  assert.equal(await field(page, "respondToCall").textContent(), "Right Click");
  assert.equal((await storedBind(page, "respondToCall")).code, "Mouse2");
  assert.deepEqual(await page.evaluate(() => window.menus), [true]);
  await page.close();
});
