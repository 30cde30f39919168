// The fake service's uploads: the settings, an image kept and answered whole and as a thumbnail, a banner
// answering its upload's bytes, and the refusals with their reasons and waits; and the user info it answers.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
let token;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  token = service.control.addMember({ id: 'u1', name: 'Ana' });
});

const send = (bytes, type, query = '?purpose=banner&page=p1') =>
  fetch(service.origin + '/api/uploads' + query, {
    method: 'POST',
    headers: { authorization: 'Bearer ' + token, 'content-type': type },
    body: bytes,
  });
// The first bytes of a JPEG file: the service takes them for one whatever the sender names.
const jpegStart = Buffer.from('ffd8ff', 'hex');
const get = (path) => fetch(service.origin + path, { headers: { authorization: 'Bearer ' + token } });

test('an uploaded image is kept, answered whole and as a thumbnail, and behind a banner', async () => {
  const config = await callService(service.origin, token, 'GET', '/api/uploads/config');
  assert.equal(config.body.enabled, true);
  assert.equal(config.body.maxBytes, 8 * 1024 * 1024);

  const bytes = Buffer.from('GIF89a-fake');
  const answer = await send(bytes, 'image/gif');
  assert.equal(answer.status, 200);
  const { upload } = await answer.json();
  assert.deepEqual(
    { ...upload, id: undefined },
    {
      id: undefined,
      purpose: 'banner',
      type: 'image/gif',
      size: bytes.length,
      status: 'pending',
    },
  );
  assert.deepEqual(service.control.uploads()[0].page, 'p1');

  for (const path of [`/api/uploads/${upload.id}`, `/api/uploads/${upload.id}?size=thumb`]) {
    const image = await get(path);
    assert.equal(image.headers.get('content-type'), 'image/gif');
    assert.deepEqual(Buffer.from(await image.arrayBuffer()), bytes);
  }
  assert.equal(service.control.imageRequests(`/api/uploads/${upload.id}?size=thumb`), 1);
  assert.equal((await get('/api/banners/b1')).status, 404);
  service.control.setBanner('b1', upload.id);
  assert.deepEqual(Buffer.from(await (await get('/api/banners/b1')).arrayBuffer()), bytes);
});

test('uploads are refused with their reason and wait', async () => {
  const refusal = async (answer) => ({ status: answer.status, body: await answer.json() });
  assert.deepEqual(await refusal(await send(Buffer.from('hi'), 'text/plain')), {
    status: 415,
    body: { error: 'not-an-image' },
  });
  assert.equal((await send(Buffer.from('x'), 'image/png', '?purpose=nothing')).status, 400);
  service.control.setUploadConfig({ maxBytes: 4 });
  assert.deepEqual(await refusal(await send(Buffer.alloc(5), 'image/png')), {
    status: 413,
    body: { error: 'too-large' },
  });
  service.control.failNextUpload('rate-limited', 125);
  assert.deepEqual(await refusal(await send(Buffer.alloc(1), 'image/png')), {
    status: 429,
    body: { error: 'rate-limited', retryIn: 125 },
  });
  assert.equal((await send(jpegStart, 'image/png')).status, 200);
  service.control.setUploadConfig({ enabled: false });
  assert.deepEqual(await refusal(await send(Buffer.alloc(1), 'image/png')), {
    status: 403,
    body: { error: 'uploads-disabled' },
  });
});

test("a member's user info carries the roles held and the direct-message preference", async () => {
  service.control.setUserRoles('u1', ['r1']);
  await callService(service.origin, token, 'PUT', '/api/preferences', { allowDms: false });
  const info = await callService(service.origin, token, 'GET', '/api/users/u1/info');
  assert.deepEqual(
    { ...info.body },
    {
      profile: null,
      style: null,
      badges: [],
      betaTester: false,
      roleIds: ['r1'],
      allowDms: false,
      robloxId: null,
      robloxUsername: null,
      robloxDisplayName: null,
      realName: 'Ana',
      image: null,
    },
  );
});
