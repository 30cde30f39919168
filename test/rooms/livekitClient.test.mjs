// The program's livekit-client rooms in Debian's Chromium against the room server, over one connection each
// ("/rtc/v1"): what one page publishes the others hear at its frequency, as far as the publisher and the
// tokens allow.
import assert from 'node:assert/strict';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { buildTestBundle } from '../e2e/testBundle.mjs';
import { chromiumRoomFlags } from './chromiumFlags.mjs';
import { eventually } from './eventually.mjs';
import { AUDIO_FRAME_MS } from './peer.mjs';
import { startRoomServer } from './roomServer.mjs';
import { signRoomToken } from './token.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const keys = { apiKey: 'APIpages', apiSecret: 'the-page-tests-secret-0123456789abcdef' };
const TONE = 880;
const OTHER = 440;
let server;
let web;
let browser;
let bundle;
let roomCount = 0;

before(async () => {
  bundle = await buildTestBundle(path.join(here, 'livekitPage/page.ts'), 'roomPage', {
    alias: [{ find: /^livekit-client$/, replacement: path.join(here, '../../web/node_modules/livekit-client/dist/livekit-client.esm.mjs') }],
  });
  server = await startRoomServer(keys);
  web = http.createServer((_request, response) => response.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><title>room</title>'));
  await new Promise((resolve) => web.listen(0, '127.0.0.1', resolve));
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), ...chromiumRoomFlags],
  });
});
after(async () => {
  await browser?.close();
  web?.close();
  await server?.stop();
});


/**
 * One page per identity, each joined to a new room of `at` (a room server) with its grants; answers them by
 * identity. Each joins over one connection, as livekit-client first tries, and its console shows no error.
 */
async function pagesIn(t, identities, grants = {}, at = server) {
  const room = `page-room-${(roomCount += 1)}`;
  const context = await browser.newContext();
  t.after(() => context.close());
  const pages = {};
  for (const identity of identities) {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.goto(`http://127.0.0.1:${web.address().port}/`);
    await page.addScriptTag({ content: bundle });
    const token = signRoomToken({ ...keys, identity, room, ...grants[identity] });
    await page.evaluate(([url, given]) => roomPage.connect(url, given), [at.url, token]);
    assert.equal(at.rooms.get(room).participants.get(identity).singleConnection, true, identity);
    assert.deepEqual(errors, [], identity);
    pages[identity] = page;
  }
  return pages;
}

const levelAt = (page, identity, frequency) =>
  page.evaluate(([who, at]) => roomPage.levelAt(who, at), [identity, frequency]);
/** Whether `page` hears `identity`'s tone: loud at its frequency, far louder than at another. */
const hears = async (page, identity) => {
  const [tone, other] = [await levelAt(page, identity, TONE), await levelAt(page, identity, OTHER)];
  return tone !== null && tone > -50 && tone > other + 20;
};

test('a tone published in one page is heard in the two others, and stops when muted', async (t) => {
  const { ana, ben, cai } = await pagesIn(t, ['ana', 'ben', 'cai']);
  await ana.evaluate((frequency) => roomPage.publishTone(frequency), TONE);
  await eventually(async () => (await hears(ben, 'ana')) && (await hears(cai, 'ana')), 'ben and cai to hear ana');
  await eventually(() => ben.evaluate(() => roomPage.isSpeaking('ana')), 'ana to be shown speaking');

  await ana.evaluate(() => roomPage.setMuted(true));
  await eventually(async () => !(await hears(ben, 'ana')), 'ana to fall silent');
  await ana.evaluate(() => roomPage.send('over'));
  await eventually(() => cai.evaluate(() => roomPage.data().some((d) => d.text === 'over' && d.identity === 'ana')), 'the data message');
});

test("a page sends its voice in the short frames the server's answer asks for", async (t) => {
  const { ana } = await pagesIn(t, ['ana', 'ben']);
  const room = server.rooms.get(`page-room-${roomCount}`);
  await ana.evaluate((frequency) => roomPage.publishTone(frequency), TONE);
  const track = await eventually(() => [...room.tracks.values()].find((each) => each.owner.identity === 'ana'), "ana's track");
  const packets = [];
  const subscription = track.remote.onReceiveRtp.subscribe((rtp) => packets.push(rtp.header));
  t.after(() => subscription.unSubscribe());
  await eventually(() => packets.length > 100, '100 packets of her voice');
  // The RTP clock of Opus counts 48 kHz: a frame's length is the step between two packets that follow each other.
  const steps = packets
    .slice(1)
    .map((header, i) => [packets[i], header])
    .filter(([before, next]) => next.sequenceNumber === ((before.sequenceNumber + 1) & 0xffff))
    .map(([before, next]) => (next.timestamp - before.timestamp) >>> 0);
  const usual = steps.sort((a, b) => a - b)[Math.floor(steps.length / 2)];
  assert.equal(usual, (48000 * AUDIO_FRAME_MS) / 1000);
});

test('a publisher that allows one listener is heard by that one alone; a member without the right is heard by none', async (t) => {
  const { ana, ben, cai, dan } = await pagesIn(t, ['ana', 'ben', 'cai', 'dan'], { dan: { canPublish: false } });
  await ana.evaluate(() => roomPage.allowSubscribers(['cai']));
  await ana.evaluate((frequency) => roomPage.publishTone(frequency), TONE);
  await eventually(() => hears(cai, 'ana'), 'cai to hear ana');
  assert.equal(await dan.evaluate(() => roomPage.canPublish()), false);
  await assert.rejects(dan.evaluate((frequency) => roomPage.publishTone(frequency), TONE));
  // A data message ana sends once cai hears her reaches ben after the server decided who gets her track.
  await ana.evaluate(() => roomPage.send('after'));
  await eventually(() => ben.evaluate(() => roomPage.data().some((d) => d.text === 'after')), 'ben to get the data');
  assert.deepEqual(await ben.evaluate(() => roomPage.heard()), []);
  assert.deepEqual(await cai.evaluate(() => roomPage.heard()), ['ana']);
});

test('pages in a room whose server restarts reconnect, hear each other again, and their data messages cross', async (t) => {
  let restarting = await startRoomServer(keys);
  t.after(() => restarting.stop());
  const { ana, ben } = await pagesIn(t, ['ana', 'ben'], {}, restarting);
  await ana.evaluate((frequency) => roomPage.publishTone(frequency), TONE);
  await eventually(() => hears(ben, 'ana'), 'ben to hear ana');

  await restarting.stop();
  restarting = await startRoomServer({ ...keys, port: restarting.port });
  await eventually(() => ben.evaluate(() => roomPage.events().includes('reconnected')), 'ben to reconnect');
  await eventually(() => ana.evaluate(() => roomPage.events().includes('reconnected')), 'ana to reconnect');
  await eventually(() => hears(ben, 'ana'), 'ben to hear ana again');
  const back = [...restarting.rooms.values()].flatMap((room) => [...room.participants.values()]);
  assert.deepEqual(back.map((p) => [p.identity, p.singleConnection]).sort(), [['ana', true], ['ben', true]]);
  await ana.evaluate(() => roomPage.send('after the restart'));
  await eventually(() => ben.evaluate(() => roomPage.data().some((d) => d.text === 'after the restart')), 'the message');
});
