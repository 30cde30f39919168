// The updater end to end: the test program (the release program with the build's throwaway update key) runs
// from a folder of its own, signed in against the fake service, which offers 0.58.0 once as another copy of
// the same program, signed with that key now. A good package replaces the program file and the program starts
// over from it; a bad signature changes nothing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  copyFileSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pipeline, Transform } from 'node:stream';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { call, desktopPlace, openSignedIn, startApp, startDisplay, startSuiteService } from './harness.mjs';

const built = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/release/host');
const testProgram = path.join(built, 'corvane-testkey');
const secretKey = path.join(built, 'testkey/key.sec');

const running = {};
let folder;

before(async () => {
  running.service = await startSuiteService();
  running.display = await startDisplay();
});
after(async () => {
  await running.display?.stop();
  await running.service?.stop();
});
beforeEach(() => {
  running.service.control.reset();
  folder = mkdtempSync(path.join(os.tmpdir(), 'corvane-update-'));
});
afterEach(async () => {
  await running.app?.stop();
  running.app = undefined;
  rmSync(folder, { recursive: true, force: true });
});

// A copy of the test program in `folder` under `name`.
function copyOfProgram(name) {
  const copy = path.join(folder, name);
  copyFileSync(testProgram, copy);
  return copy;
}

// The signature the manifest carries for `file`: the base64 of the signature file minisign writes with the
// test key.
function signatureOf(file) {
  const signatureFile = file + '.minisig';
  execFileSync('minisign', ['-S', '-s', secretKey, '-m', file, '-x', signatureFile], { stdio: 'ignore' });
  const signature = readFileSync(signatureFile).toString('base64');
  rmSync(signatureFile);
  return signature;
}

// Offers 0.58.0 for one download, `packageFile` as "/updates/packages/corvane" with `signature`, at `origin`.
function offerOnce(packageFile, signature, origin = running.service.origin) {
  running.service.control.addUpdatePackage('corvane', { file: packageFile });
  running.service.control.offerUpdate({
    version: '0.58.0',
    url: origin + '/updates/packages/corvane',
    signature,
    once: true,
  });
}

// Passes the service's packages on to the program, holding each after half its bytes until `release()`: the
// notice can then be seen in the middle of a download.
async function startHalfwayHold() {
  let release;
  const released = new Promise((resolve) => (release = resolve));
  const server = http.createServer((request, response) => {
    http.get(running.service.origin + request.url, (upstream) => {
      const length = Number(upstream.headers['content-length']);
      response.writeHead(upstream.statusCode, {
        'content-type': 'application/octet-stream',
        'content-length': length,
      });
      let passed = 0;
      const holdHalfway = new Transform({
        transform(chunk, _, done) {
          const halfway = passed < length / 2 && passed + chunk.length >= length / 2;
          passed += chunk.length;
          if (!halfway) return done(null, chunk);
          this.push(chunk);
          released.then(() => done());
        },
      });
      pipeline(upstream, holdHalfway, response, () => {});
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    release: () => release(),
    stop: () => {
      server.closeAllConnections();
      server.close();
    },
  };
}

const startProgram = (program) =>
  startApp({
    binary: program,
    display: running.display.display,
    env: {
      CORVANE_SERVICE_ORIGIN: running.service.origin,
      CORVANE_TILES_ORIGIN: running.service.origin,
      CORVANE_VEHICLE_PICTURES_ORIGIN: running.service.origin,
    },
  });

const signIn = () => openSignedIn(running, desktopPlace(running), { id: 'u-update', name: 'Uma' });

const packageRequests = () =>
  running.service.control.updateRequests().filter((request) => request.path.startsWith('/updates/'));

test('a signed package replaces the program file, which starts over and finds nothing more', async () => {
  const program = copyOfProgram('corvane');
  const hold = await startHalfwayHold();
  try {
    offerOnce(copyOfProgram('package'), signatureOf(path.join(folder, 'package')), hold.origin);
    const original = statSync(program);
    running.app = await startProgram(program);
    const { page } = await signIn();

    // Half the package is in: the notice shows the share received.
    const notice = page.getByTestId('update-banner');
    await notice.filter({ hasText: /Updating Corvane…\s*([1-9]|[1-9]\d)%/ }).waitFor({ timeout: 120_000 });
    assert.equal(statSync(program).ino, original.ino);
    hold.release();

    const app = await running.app.restarted();
    assert.notEqual(statSync(program).ino, original.ino);
    assert.equal(readlinkSync(`/proc/${app.pid}/exe`), program);
    assert.deepEqual(readdirSync(folder).sort(), ['corvane', 'package']);
    const main = await app.pageOf('main');
    const check = await call(main, 'plugin:updater|check', { headers: [], allowDowngrades: false });
    assert.deepEqual(check, { value: null });
    assert.equal(packageRequests().length, 1);
  } finally {
    hold.stop();
  }
});

test('a package with a bad signature leaves the program file and nothing pending', async () => {
  const program = copyOfProgram('corvane');
  const other = path.join(folder, 'other');
  writeFileSync(other, 'other bytes');
  // A signature of ours, but over other bytes.
  offerOnce(copyOfProgram('package'), signatureOf(other));
  rmSync(other);
  const original = statSync(program);
  running.app = await startProgram(program);
  const page = await running.app.pageOf('main');
  const failed = page.waitForEvent('console', {
    predicate: (message) => message.type() === 'warning' && message.text().includes('auto-update failed'),
    // From before the sign-in to the end of a download on a loaded machine.
    timeout: 180_000,
  });
  const opened = await signIn();
  assert.equal(opened.page, page);
  assert.match((await failed).text(), /the package's signature does not match/);

  assert.equal(packageRequests().length, 1);
  assert.deepEqual(readdirSync(folder).sort(), ['corvane', 'package']);
  const now = statSync(program);
  assert.deepEqual([now.ino, now.size, now.mtimeMs], [original.ino, original.size, original.mtimeMs]);
  assert.equal(readlinkSync(`/proc/${running.app.pid}/exe`), program);
  assert.equal(await opened.page.getByTestId('update-banner').count(), 0);
  assert.equal(await opened.page.locator('[data-update-pending="true"]').count(), 0);
});
