// The fake service's profile styles and banner review: only beta testers keep a style, patches are checked and
// colours kept in lower case, a banner must be the tester's own banner upload, and the owner's decisions move
// it, with 409 for a banner that changed in the meantime.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
let tester;
let owner;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  tester = service.control.addMember({ id: 'u1', name: 'Ana', betaMember: true });
  owner = service.control.addMember({ id: 'u9', name: 'Olga', bypass: true });
});

const upload = async (token, purpose = 'banner') => {
  const answer = await fetch(`${service.origin}/api/uploads?purpose=${purpose}&page=p1`, {
    method: 'POST',
    headers: { authorization: 'Bearer ' + token, 'content-type': 'image/webp' },
    body: Buffer.from('RIFF0000WEBPVP8 '),
  });
  return (await answer.json()).upload.id;
};

test('a member outside the beta programme is refused the style', async () => {
  const member = service.control.addMember({ id: 'u2', name: 'Bea' });
  for (const [method, path, body] of [
    ['GET', '/api/profile/style'],
    ['PUT', '/api/profile/style', { primaryColor: '#ffffff' }],
    ['PUT', '/api/profile/style/banner', { uploadId: 'x' }],
  ]) {
    assert.equal((await callService(service.origin, member, method, path, body)).status, 403, method + path);
  }
});

test('a patch is stored in lower case and an empty name style is none', async () => {
  const put = (body) => callService(service.origin, tester, 'PUT', '/api/profile/style', body);
  const first = await put({ primaryColor: '#AABBCC', nameEffect: 'neon', nameColor1: '#A5F3FC' });
  assert.equal(first.body.style.primaryColor, '#aabbcc');
  assert.deepEqual(first.body.style.name, { font: null, effect: 'neon', color1: '#a5f3fc', color2: null });
  const cleared = await put({ nameEffect: null, nameColor1: null });
  assert.equal(cleared.body.style.name, null);
  assert.equal(cleared.body.style.primaryColor, '#aabbcc');
});

test('invalid patches are refused and change nothing', async () => {
  for (const body of [
    { primaryColor: 'red' },
    { accentColor: '#fff' },
    { nameColor1: '#ffffff;x' },
    { nameFont: 'comic-sans' },
    { nameEffect: 'glow' },
    { bannerId: 'mine' },
    ['primaryColor'],
  ]) {
    const answer = await callService(service.origin, tester, 'PUT', '/api/profile/style', body);
    assert.equal(answer.status, 400, JSON.stringify(body));
  }
  const { body } = await callService(service.origin, tester, 'GET', '/api/profile/style');
  assert.equal(body.style.primaryColor, null);
  assert.equal(body.style.name, null);
});

test("only the tester's own banner upload can be sent for review", async () => {
  const other = service.control.addMember({ id: 'u3', name: 'Cai', betaMember: true });
  const send = (uploadId) =>
    callService(service.origin, tester, 'PUT', '/api/profile/style/banner', { uploadId });
  assert.equal((await send(await upload(other))).status, 409);
  assert.equal((await send(await upload(tester, 'report'))).status, 409);
  assert.equal((await send('no-such-upload')).status, 409);
  const own = await upload(tester);
  const sent = await send(own);
  assert.equal(sent.body.style.pendingBannerId, own);
  assert.ok(Date.parse(sent.body.style.pendingAt));
});

test('approving makes the banner served; a second decision on it is refused with 409', async () => {
  const id = await upload(tester);
  await callService(service.origin, tester, 'PUT', '/api/profile/style', { primaryColor: '#5865f2' });
  await callService(service.origin, tester, 'PUT', '/api/profile/style/banner', { uploadId: id });
  const listed = await callService(service.origin, owner, 'GET', '/api/admin/banners?filter=pending');
  assert.deepEqual(listed.body, {
    pending: 1,
    banners: [
      {
        id,
        userId: 'u1',
        userName: 'Ana',
        userImage: null,
        submittedAt: listed.body.banners[0].submittedAt,
        currentId: null,
        primaryColor: '#5865f2',
        accentColor: null,
      },
    ],
  });
  const review = (decision) =>
    callService(service.origin, owner, 'PUT', `/api/admin/banners/${id}`, { decision, reason: null });
  assert.equal((await review('approve')).status, 204);
  assert.equal((await review('approve')).status, 409);
  const banner = await fetch(`${service.origin}/api/banners/${id}`, {
    headers: { authorization: 'Bearer ' + owner },
  });
  assert.equal(Buffer.from(await banner.arrayBuffer()).toString(), 'RIFF0000WEBPVP8 ');
  const approved = await callService(service.origin, owner, 'GET', '/api/admin/banners?filter=approved');
  assert.deepEqual(
    approved.body.banners.map((entry) => entry.id),
    [id],
  );
  assert.equal(approved.body.pending, 0);
});

test('a rejection keeps its reason; a take-down empties the banner; a withdrawal the pending one', async () => {
  const first = await upload(tester);
  const put = (uploadId) =>
    callService(service.origin, tester, 'PUT', '/api/profile/style/banner', { uploadId });
  const review = (id, decision, reason) =>
    callService(service.origin, owner, 'PUT', `/api/admin/banners/${id}`, { decision, reason });
  await put(first);
  assert.equal((await review(first, 'reject', 'x'.repeat(501))).status, 400);
  assert.equal((await review(first, 'reject', 'too dark')).status, 204);
  let style = service.control.profileStyle('u1');
  assert.equal(style.pendingBannerId, null);
  assert.equal(style.rejectReason, 'too dark');

  const second = await upload(tester);
  await put(second);
  await review(second, 'approve', null);
  assert.equal((await review(second, 'reject', null)).status, 204);
  style = service.control.profileStyle('u1');
  assert.equal(style.bannerId, null);

  const third = await upload(tester);
  await put(third);
  const withdrawn = await callService(
    service.origin,
    tester,
    'DELETE',
    '/api/profile/style/banner?pending=1',
  );
  assert.equal(withdrawn.body.style.pendingBannerId, null);
});
