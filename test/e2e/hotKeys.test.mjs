// The hot keys of the signed-in main window under Xvfb and openbox: with another X window focused (the game), a
// system-wide Ctrl+Shift+M mutes and unmutes, as the fake service sees in the page's voice frames; with the main
// window focused the same chord acts once although the page and the host both see it; and the page hears each
// change of the window's focus.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { call, desktopTools, startCorvaneAgainst, startDisplay, startSuiteService } from './harness.mjs';

const running = {};
const { x, startHelper, eventually, windowNamed, stopHelpers, startWindowManager } = desktopTools(running);

before(async () => {
  running.service = await startSuiteService();
  running.display = await startDisplay();
  await startWindowManager();
  running.app = await startCorvaneAgainst(running.service, running.display.display);
  startHelper('xmessage', '-title', 'game-window', 'the game');
});

after(async () => {
  await running.app?.stop();
  stopHelpers();
  await running.display?.stop();
  await running.service?.stop();
});

// The voice frames the service got from the member, as [muted, deafened].
const voiceFrames = () =>
  running.service.control
    .received({ userId: 'u1' })
    .filter((frame) => frame.t === 'voice')
    .map((frame) => [frame.muted, frame.deafened]);

test('Ctrl+Shift+M mutes from the game and acts once in the focused window', async () => {
  const { control } = running.service;
  const token = control.addMember({ id: 'u1', name: 'Ana' });
  const main = await running.app.pageOf('main');
  await main.waitForSelector('[data-view="main"]');
  await main.evaluate((token) => localStorage.setItem('tolvo.session-token', token), token);
  await main.reload();
  await main.waitForSelector('[data-view="application"]');
  await eventually(
    () => control.connections().some((c) => c.userId === 'u1' && c.active),
    'the page is greeted',
  );
  await eventually(
    async () => (await call(main, 'global_keys_status')).value?.state === 'ok',
    'the global keys listen',
  );
  await eventually(() => voiceFrames().length > 0, 'the first voice frame');
  assert.deepEqual(voiceFrames(), [[false, false]]);
  // What the page hears of the host: focus changes, and the key events the hot keys get too.
  await main.evaluate(() => {
    window.heardFocus = [];
    window.heardKeys = [];
    window.__NIMBRA_INTERNALS__.listen('nimbra://focus-changed', (event) =>
      window.heardFocus.push(event.payload),
    );
    window.__NIMBRA_INTERNALS__.listen('global-key', (event) => window.heardKeys.push(event.payload));
  });
  const heard = (what) => main.evaluate((what) => window[what], what);
  const isFocused = async () => (await call(main, 'plugin:window|is_focused', { label: 'main' })).value;
  const mainWindow = await windowNamed('^Corvane$');
  const game = await windowNamed('^game-window$');
  // The game's window may have taken the focus when it opened: the main window has it first.
  x('xdotool', 'windowactivate', '--sync', mainWindow);
  await eventually(isFocused, 'the main window has the focus');
  await main.evaluate(() => window.heardFocus.splice(0));

  x('xdotool', 'windowactivate', '--sync', game);
  await eventually(async () => (await heard('heardFocus')).at(-1) === false, 'the page hears the focus go');
  assert.equal(await isFocused(), false);

  x('xdotool', 'key', '--clearmodifiers', 'ctrl+shift+m');
  await eventually(() => voiceFrames().length === 2, 'the mute from the game');
  x('xdotool', 'key', '--clearmodifiers', 'ctrl+shift+m');
  await eventually(() => voiceFrames().length === 3, 'the unmute from the game');
  assert.deepEqual(voiceFrames(), [
    [false, false],
    [true, false],
    [false, false],
  ]);

  x('xdotool', 'windowactivate', '--sync', mainWindow);
  await eventually(async () => (await heard('heardFocus')).at(-1) === true, 'the page hears the focus come');
  assert.equal(await isFocused(), true);
  await eventually(() => main.evaluate(() => document.hasFocus()), 'the page has the focus');

  const keyUps = async () =>
    (await heard('heardKeys')).filter((key) => key.code === 'KeyM' && !key.down).length;
  const upsBefore = await keyUps();
  x('xdotool', 'key', '--clearmodifiers', 'ctrl+shift+m');
  await eventually(() => voiceFrames().length === 4, 'the mute in the focused window');
  // Once the host's events of the chord have reached the page, whatever they did is sent; the deafen that
  // follows is a frame behind them all.
  await eventually(async () => (await keyUps()) > upsBefore, "the host's events of the chord");
  x('xdotool', 'key', '--clearmodifiers', 'ctrl+shift+d');
  await eventually(() => voiceFrames().at(-1)?.[1] === true, 'the deafen in the focused window');
  assert.deepEqual(voiceFrames().slice(3), [
    [true, false],
    [true, true],
  ]);
  assert.deepEqual(await heard('heardFocus'), [false, true]);
});

test('keys the web view would act on itself reach the page, and the view does nothing with them', async () => {
  const main = await running.app.pageOf('main');
  x('xdotool', 'windowactivate', '--sync', await windowNamed('^Corvane$'));
  await eventually(() => main.evaluate(() => document.hasFocus()), 'the page has the focus');
  const zoom = await main.evaluate(() => {
    window.typed = [];
    window.stillThisPage = true;
    window.addEventListener('keydown', (event) => {
      if (event.key !== 'Control') window.typed.push(event.key);
    });
    return window.devicePixelRatio;
  });
  x('xdotool', 'key', '--clearmodifiers', 'F5', 'ctrl+r', 'ctrl+equal', 'ctrl+minus', 'ctrl+f', 'a');
  const typed = await eventually(async () => {
    const keys = await main.evaluate(() => window.typed);
    return keys.includes('a') && keys;
  }, 'the plain key');
  assert.deepEqual(typed, ['F5', 'r', '=', '-', 'f', 'a']);
  const page = await main.evaluate(() => ({
    stillThisPage: window.stillThisPage,
    zoom: window.devicePixelRatio,
  }));
  assert.deepEqual(page, { stillThisPage: true, zoom });
});
