// What every window's boot does in the desktop app: the web view behaves like
// an application, the platform comes from the host, and errors reach the
// error-report service with the window's tag and without the member's token.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { eventually, startApp, startDisplay, startIngest } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const waitFor = (find, what) =>
  eventually(find, 'the ingest to receive ' + what, {
    detail: () => '--- program output ---\n' + app.output(),
  });
const token = 'sess_e2e-T0ken.9f31c2';
let display;
let app;
let ingest;

const frontEndItems = (type) =>
  ingest.envelopes
    .filter((envelope) => envelope.url.includes('sentry_client=sentry.javascript.browser'))
    .flatMap((envelope) => envelope.items)
    .filter((item) => item.type === type);

before(async () => {
  display = await startDisplay();
  ingest = await startIngest();
  app = await startApp({
    binary: path.join(root, 'build/release/host/corvane'),
    display: display.display,
    env: { SENTRY_DSN: `http://7c9e02fd6b1a4e3f8d5c0a9b6e2f1d47@localhost:${ingest.port}/14` },
  });
});

after(async () => {
  await app?.stop();
  ingest?.close();
  await display?.stop();
});

async function loadedMain() {
  const main = await app.pageOf('main');
  await main.waitForSelector('#root > [data-view="main"]');
  return main;
}

test('the web view keeps no browser menu, keys or buttons of its own', async () => {
  const main = await loadedMain();
  await main.evaluate(() => {
    window.seen = [];
    window.stillThisPage = true;
    for (const type of ['contextmenu', 'keydown', 'mousedown']) {
      window.addEventListener(type, (event) =>
        window.seen.push(`${type} ${event.key ?? event.button} ${event.defaultPrevented}`),
      );
    }
  });
  await main.mouse.click(300, 300, { button: 'right' });
  await main.mouse.click(300, 300, { button: 'middle' });
  await main.keyboard.press('F5');
  await main.keyboard.press('Control+p');
  await main.keyboard.press('Control+c');
  // The last key's event comes after every earlier one; a reload would have taken the page's marks with it.
  const page = await eventually(async () => {
    const marks = await main.evaluate(() => ({ seen: window.seen, stillThisPage: window.stillThisPage }));
    return (marks.seen === undefined || marks.seen.at(-1) === 'keydown c false') && marks;
  }, 'the events of the last key');
  assert.deepEqual(page.seen, [
    'mousedown 2 false',
    'contextmenu 2 true',
    'mousedown 1 true',
    'keydown F5 true',
    'keydown Control false',
    'keydown p true',
    'keydown Control false',
    'keydown c false',
  ]);
  assert.equal(page.stillThisPage, true);
});

test('the platform is the host answer, whatever the user agent says', async () => {
  const main = await loadedMain();
  assert.equal(await main.evaluate(() => document.documentElement.dataset.platform), 'linux');
  const devtools = await main.context().newCDPSession(main);
  await devtools.send('Network.setUserAgentOverride', {
    userAgent:
      'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/102.0',
  });
  await main.reload();
  await loadedMain();
  assert.match(await main.evaluate(() => navigator.userAgent), /Windows NT/);
  assert.equal(await main.evaluate(() => document.documentElement.dataset.platform), 'linux');
  await devtools.send('Network.setUserAgentOverride', { userAgent: '' });
  await devtools.detach();
});

test('a thrown error reaches the service with its window tag and without the session token', async () => {
  const main = await loadedMain();
  await waitFor(() => frontEndItems('session').length > 0, "the main window's session");
  await main.evaluate((secret) => {
    localStorage.setItem('tolvo.session-token', secret);
    console.error('sync failed with Authorization: Bearer ' + secret);
    setTimeout(() => {
      throw new Error('e2e failure for ' + secret);
    }, 0);
  }, token);
  const failure = (window) => () =>
    frontEndItems('event').find(
      (item) =>
        item.payload.tags?.window === window &&
        JSON.stringify(item.payload.exception).includes('e2e failure'),
    );
  const event = await waitFor(failure('main'), 'the error of the main window');
  assert.equal(event.payload.tags.runtime, 'desktop');
  assert.equal(event.payload.release, 'corvane-desktop@0.57.0');
  assert.equal(event.payload.environment, 'production');
  assert.match(JSON.stringify(event.payload.exception), /e2e failure for \[Filtered\]/);
  // Log items go out in batches, at the latest after 5 s.
  await waitFor(
    () => frontEndItems('log').some((item) => JSON.stringify(item.payload).includes('Bearer [Filtered]')),
    'the console error as a log item',
  );

  await main.evaluate(() => location.replace('/overlay.html?overlay=hud'));
  await main.waitForFunction(
    () => document.title === 'Corvane Overlay' && document.readyState === 'complete',
  );
  await main.evaluate(() => setTimeout(() => Promise.reject(new Error('e2e failure in the overlay')), 0));
  await waitFor(failure('overlay:hud'), 'the error of the overlay page');
  await main.evaluate(() => localStorage.removeItem('tolvo.session-token'));
  await main.evaluate(() => location.replace('/index.html'));

  for (const envelope of ingest.envelopes)
    assert.ok(!envelope.text.includes(token), 'a report carried the token');
});
