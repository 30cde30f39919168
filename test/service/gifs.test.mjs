// The fake service's GIF routes: paged results with signed items, the favourites limit, and the realtime socket
// passing on only GIFs whose signature verifies.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { WebSocket } from 'ws';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

let service;
let token;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  token = service.control.addMember({ id: 'u1', name: 'Ana' });
});

const call = (method, path, body) => callService(service.origin, token, method, path, body);

test('results come in pages of signed items whose pictures load from the service', async () => {
  service.control.setGifPages(2);
  const first = await call('GET', '/api/gifs?q=cat&page=1&per_page=4');
  assert.equal(first.status, 200);
  assert.equal(first.body.hasNext, true);
  assert.deepEqual(
    first.body.items.map((item) => item.kind),
    ['gif', 'gif', 'gif', 'sticker'],
  );
  assert.ok(first.body.items.every((item) => typeof item.sig === 'string'));
  const last = await call('GET', '/api/gifs?q=cat&page=2&per_page=4');
  assert.equal(last.body.hasNext, false);
  const picture = await fetch(first.body.items[0].url);
  assert.equal(picture.headers.get('content-type'), 'image/gif');
  assert.equal((await call('GET', '/api/gifs?per_page=51')).status, 400);
});

test('favourites keep signed items newest first up to the limit, which answers 409', async () => {
  service.control.setGifFavoriteLimit(2);
  const { items } = (await call('GET', '/api/gifs?q=a&page=1&per_page=4')).body;
  const [one, two, three] = items;
  for (const gif of [one, two])
    assert.equal((await call('POST', '/api/gifs/favorites', { gif })).status, 204);
  assert.equal((await call('POST', '/api/gifs/favorites', { gif: three })).status, 409);
  const forged = { ...three, url: 'http://127.0.0.1:1/elsewhere.gif' };
  assert.equal((await call('DELETE', '/api/gifs/favorites/' + one.id)).status, 204);
  assert.equal((await call('POST', '/api/gifs/favorites', { gif: forged })).status, 400);
  assert.deepEqual(
    (await call('GET', '/api/gifs/favorites')).body.items.map((item) => item.id),
    [two.id],
  );
});

test('a chat GIF reaches the room only with the signature the service gave it', async () => {
  const socket = new WebSocket(`${service.origin.replace('http', 'ws')}/ws/chat?token=${token}`);
  const frames = [];
  let wake = () => {};
  socket.on('message', (data) => {
    frames.push(JSON.parse(String(data)));
    wake();
  });
  const arrival = async (type) => {
    while (!frames.some((frame) => frame.t === type)) await new Promise((resolve) => (wake = resolve));
  };
  await arrival('ready');
  const gif = service.control.signedGif(service.origin, 'wave');
  const { kind: _kind, ...sent } = gif;
  socket.send(
    JSON.stringify({ t: 'msg', room: 'global', content: '', gif: { ...sent, url: 'http://evil/x.gif' } }),
  );
  socket.send(JSON.stringify({ t: 'msg', room: 'global', content: 'hi', gif: sent }));
  await arrival('msg');
  socket.close();
  const messages = frames.filter((frame) => frame.t === 'msg');
  assert.equal(messages.length, 1);
  assert.equal(messages[0].content, 'hi');
  assert.equal(messages[0].gif.url, gif.url);
});
