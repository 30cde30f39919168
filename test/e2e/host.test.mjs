// The Corvane program itself under Xvfb: its main window on the embedded
// front end, and the default close path.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { call, startApp, startDisplay, startSoundServer } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let display;
let sound;
let app;

before(async () => {
  display = await startDisplay();
  sound = await startSoundServer();
  // The window-state file of an earlier run: the main window comes back there.
  const prepare = (configHome) => {
    const folder = path.join(configHome, 'com.velqur5a.nimbra-app');
    mkdirSync(folder, { recursive: true });
    const main = { width: 1350, height: 800, x: 120, y: 70, prev_x: 120, prev_y: 70 };
    Object.assign(main, { maximized: false, visible: true, decorated: false, fullscreen: false });
    writeFileSync(path.join(folder, '.window-state.json'), JSON.stringify({ main }));
  };
  app = await startApp({
    binary: path.join(root, 'build/release/host/corvane'),
    display: display.display,
    env: { PULSE_SERVER: sound.server },
    prepare,
  });
});

after(async () => {
  await app?.stop();
  await display?.stop();
  sound?.stop();
});

test('the main window shows the embedded front end at 1350 x 800', async () => {
  const main = await app.pageOf('main');
  assert.equal(main.url(), 'app://localhost/index.html');
  await main.waitForSelector('#root > [data-view="main"]');
  assert.deepEqual(
    await main.evaluate(() => ({
      width: window.innerWidth,
      height: window.innerHeight,
      title: document.title,
      x: window.screenX,
      y: window.screenY,
    })),
    { width: 1350, height: 800, title: 'Corvane', x: 120, y: 70 },
  );
});

test('the embedded pages carry their markup and the policy is in force', async () => {
  const main = await app.pageOf('main');
  const page = await main.evaluate(async () => {
    const policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]').content;
    const directives = Object.fromEntries(
      policy
        .split('; ')
        .map((directive) => [directive.split(' ')[0], directive.slice(directive.indexOf(' ') + 1)]),
    );
    const inline = document.createElement('script');
    inline.textContent = 'window.inlineRan = true;';
    document.head.append(inline);
    const styled = document.createElement('div');
    styled.setAttribute('style', 'color: rgb(1, 2, 3)');
    document.body.append(styled);
    const color = getComputedStyle(styled).color;
    styled.remove();
    const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.content;
    return {
      directives,
      inlineRan: window.inlineRan === true,
      color,
      theme: meta('theme-color'),
      appTitle: meta('apple-mobile-web-app-title'),
      capable: meta('mobile-web-app-capable'),
      icon: document.querySelector('link[rel="icon"]').getAttribute('href'),
      noscript: document.querySelector('noscript').textContent,
      servedLang: /<html lang="(\w+)">/.exec(await (await fetch(location.href)).text())?.[1],
      lang: document.documentElement.lang,
    };
  });
  assert.equal(page.directives['style-src'], "'self' 'unsafe-inline'");
  assert.match(
    page.directives['script-src'],
    /^'self' 'wasm-unsafe-eval' 'unsafe-eval' blob:( 'sha256-[A-Za-z0-9+/]{43}=')+$/,
  );
  assert.match(page.directives['connect-src'], / http:\/\/127\.0\.0\.1:\d+ /);
  assert.match(page.directives['img-src'], / https: http:\/\/localhost:\* asset: .*asset:\/\/localhost$/);
  assert.equal(page.directives['object-src'], "'none'");
  assert.equal(page.inlineRan, false);
  assert.equal(page.color, 'rgb(1, 2, 3)');
  assert.equal(page.theme, '#000000');
  assert.equal(page.appTitle, 'Corvane');
  assert.equal(page.capable, 'yes');
  assert.match(page.icon, /^\/assets\/logo-[\w-]{8}\.svg$/);
  assert.equal(page.noscript, 'You need to enable JavaScript to run this app.');
  // The page declares English until the text store sets the stored language, Spanish by default.
  assert.equal(page.servedLang, 'en');
  assert.equal(page.lang, 'es');

  await main.evaluate(() => location.replace('/overlay.html?overlay=hud'));
  await main.waitForFunction(
    () => document.title === 'Corvane Overlay' && document.readyState === 'complete',
  );
  const overlay = await main.evaluate(() => ({
    title: document.title,
    html: getComputedStyle(document.documentElement).backgroundColor,
    body: getComputedStyle(document.body).backgroundColor,
  }));
  await main.evaluate(() => location.replace('/index.html'));
  await main.waitForFunction(() => document.title === 'Corvane' && document.readyState === 'complete');
  assert.deepEqual(overlay, { title: 'Corvane Overlay', html: 'rgba(0, 0, 0, 0)', body: 'rgba(0, 0, 0, 0)' });
});

test('a second start hands its link to the running page and raises the window', async () => {
  const main = await app.pageOf('main');
  await main.evaluate(() => {
    window.heardLinks = [];
    window.__NIMBRA_INTERNALS__.listen('deep-link://new-url', (event) =>
      window.heardLinks.push(event.payload),
    );
  });
  await main.evaluate(() => window.__NIMBRA_INTERNALS__.invoke('plugin:window|minimize', {}));
  assert.equal(await app.again(['tolvo://auth?token=x&nonce=n']), 0);
  assert.equal(await app.again(['tolvo://auth?token=y', '--second-argument']), 0);
  assert.equal(await app.again(['https://corvane.app/auth']), 0);
  assert.deepEqual(await main.evaluate(() => window.heardLinks), [['tolvo://auth?token=x&nonce=n']]);
  const answer = await main.evaluate(() =>
    window.__NIMBRA_INTERNALS__.invoke('plugin:deep-link|get_current', {}),
  );
  assert.deepEqual(answer, ['tolvo://auth?token=x&nonce=n']);
  const minimized = await main.evaluate(() =>
    window.__NIMBRA_INTERNALS__.invoke('plugin:window|is_minimized', {}),
  );
  assert.equal(minimized, false);
  assert.equal(main.url(), 'app://localhost/index.html');
});

test('answers meant for the page before a reload never reach the next one', async () => {
  const main = await app.pageOf('main');
  const errors = [];
  const seeError = (error) => errors.push(String(error));
  main.on('pageerror', seeError);
  try {
    // Each page asks the host a few things as it boots; going away at once
    // leaves their answers in flight.
    // Reloads keep the history short, which the close test below needs.
    for (let round = 0; round < 30; round++) await main.reload({ waitUntil: 'commit' });
    await main.reload();
    await main.waitForSelector('[data-view="main"]');
    assert.deepEqual(await call(main, 'host_platform'), { value: 'linux' });
    assert.deepEqual(errors, []);
  } finally {
    main.off('pageerror', seeError);
  }
});

test('the main window may use the microphone, other windows may not', async () => {
  const main = await app.pageOf('main');
  const askMicrophone = (page) =>
    page.evaluate(() =>
      navigator.mediaDevices.getUserMedia({ audio: true }).then(
        (stream) => (stream.getTracks().forEach((track) => track.stop()), 'granted'),
        (error) => error.name,
      ),
    );
  assert.equal(await askMicrophone(main), 'granted');
  const options = { label: 'popout-map', url: 'index.html?popout=map', width: 400, height: 300 };
  await main.evaluate(
    (options) => window.__NIMBRA_INTERNALS__.invoke('plugin:webview|create_webview_window', { options }),
    options,
  );
  const popout = await app.pageOf('popout-map');
  assert.equal(await askMicrophone(popout), 'NotAllowedError');
  await main.evaluate(() =>
    window.__NIMBRA_INTERNALS__.invoke('plugin:window|close', { label: 'popout-map' }),
  );
});

test('closing the main window in quit mode saves its place and ends the program with exit code 0', async () => {
  const main = await app.pageOf('main');
  // The front end's default is to ask.
  const labels = { open: 'Abrir Corvane', quit: 'Salir', tooltip: 'Corvane' };
  assert.deepEqual(await call(main, 'set_close_behavior', { behavior: 'quit', labels }), { value: null });
  await main.evaluate(() => setTimeout(() => window.close(), 50));
  const code = await Promise.race([
    app.exited,
    new Promise((resolve) => setTimeout(() => resolve('running'), 10_000)),
  ]);
  assert.equal(code, 0);
  const file = path.join(app.configHome, 'com.velqur5a.nimbra-app', '.window-state.json');
  const saved = JSON.parse(readFileSync(file, 'utf8'));
  assert.deepEqual(saved.main, {
    width: 1350,
    height: 800,
    x: 120,
    y: 70,
    prev_x: 120,
    prev_y: 70,
    maximized: false,
    visible: true,
    decorated: false,
    fullscreen: false,
  });
});
