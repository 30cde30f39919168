// The fake service's feedback reports: sent with the member's own feedback uploads, refused inside the cooldown and
// for uploads it no longer holds, listed to their author alone, edited only inside the 15-minute window, removed
// with their screenshots; and the deletion of uploads by their uploader or the owner.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
let ana;
let bea;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  ana = service.control.addMember({ id: 'u1', name: 'Ana' });
  bea = service.control.addMember({ id: 'u2', name: 'Bea' });
});

const png = Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.alloc(8)]);

async function upload(token, purpose = 'feedback', bytes = png, type = 'image/png') {
  const answer = await fetch(`${service.origin}/api/uploads?purpose=${purpose}&page=p1`, {
    method: 'POST',
    headers: { authorization: 'Bearer ' + token, 'content-type': type },
    body: bytes,
  });
  return { status: answer.status, body: await answer.json() };
}

const report = (fields = {}) => ({
  kind: 'bug',
  title: 'Map froze',
  message: 'It froze when zooming.',
  ...fields,
});
const send = (token, fields) => callService(service.origin, token, 'POST', '/api/feedback', report(fields));
const heldIds = () => service.control.uploads().map((item) => item.id);

test('the image type comes from the bytes, whatever the sender names', async () => {
  const cases = [
    { bytes: png, type: 'text/plain', status: 200, judged: 'image/png' },
    { bytes: Buffer.from('GIF89a....'), type: 'image/png', status: 200, judged: 'image/gif' },
    { bytes: Buffer.from('RIFF0000WEBPVP8 '), type: 'image/png', status: 200, judged: 'image/webp' },
    { bytes: Buffer.from('<svg onload="x()"/>'), type: 'image/png', status: 415 },
  ];
  for (const { bytes, type, status, judged } of cases) {
    const answer = await upload(ana, 'feedback', bytes, type);
    assert.equal(answer.status, status, type + ' ' + bytes);
    if (judged) assert.equal(answer.body.upload.type, judged);
  }
});

test('a report keeps its screenshots; the next one inside the cooldown is refused', async () => {
  const first = (await upload(ana)).body.upload.id;
  const second = (await upload(ana)).body.upload.id;
  const sent = await send(ana, { title: ' Map froze ', attachments: [first, second], platform: 'linux' });
  assert.equal(sent.status, 200);
  assert.deepEqual(
    sent.body.report.attachments.map((item) => item.id),
    [first, second],
  );
  assert.equal(sent.body.report.title, 'Map froze');
  assert.equal(sent.body.report.status, 'open');
  assert.equal(
    Date.parse(sent.body.report.editableUntil) - Date.parse(sent.body.report.createdAt),
    15 * 60_000,
  );

  assert.equal((await send(ana)).status, 429);
  service.control.moveFeedbackClock(61_000);
  assert.equal((await send(ana)).status, 200);
});

test('uploads the service does not hold for the member are named as gone', async () => {
  const kept = (await upload(ana)).body.upload.id;
  const dropped = (await upload(ana)).body.upload.id;
  const others = (await upload(bea)).body.upload.id;
  const banner = (await upload(ana, 'banner')).body.upload.id;
  service.control.dropUpload(dropped);
  const refused = await send(ana, { attachments: [kept, dropped, others, banner] });
  assert.deepEqual(refused, {
    status: 409,
    body: { code: 'attachments-gone', missing: [dropped, others, banner] },
  });
  service.control.setUploadConfig({ purposes: { feedback: { maxPerItem: 1 } } });
  assert.equal((await send(ana, { attachments: [kept, kept] })).status, 400);
  assert.deepEqual(service.control.feedbackReports(), []);
});

test('the author alone lists, edits and removes a report, and edits only inside the window', async () => {
  const first = (await upload(ana)).body.upload.id;
  const second = (await upload(ana)).body.upload.id;
  const { id } = (await send(ana, { attachments: [first, second] })).body.report;
  const path = '/api/feedback/mine/' + id;

  assert.deepEqual((await callService(service.origin, bea, 'GET', '/api/feedback/mine')).body, {
    reports: [],
  });
  assert.equal((await callService(service.origin, bea, 'PUT', path, { title: 'Mine now' })).status, 404);
  assert.equal((await callService(service.origin, bea, 'DELETE', path)).status, 404);

  const edited = await callService(service.origin, ana, 'PUT', path, { attachments: [second], area: 'gps' });
  assert.equal(edited.status, 200);
  assert.deepEqual(
    edited.body.report.attachments.map((item) => item.id),
    [second],
  );
  assert.equal(edited.body.report.category, 'gps');
  assert.notEqual(edited.body.report.editedAt, null);
  assert.deepEqual(heldIds(), [second], 'the screenshot taken out is deleted');

  service.control.moveFeedbackClock(15 * 60_000 + 1);
  assert.deepEqual(await callService(service.origin, ana, 'PUT', path, { title: 'Late' }), {
    status: 403,
    body: { code: 'edit-window-closed' },
  });
  const listed = (await callService(service.origin, ana, 'GET', '/api/feedback/mine')).body.reports;
  assert.deepEqual(
    listed.map((item) => [item.id, item.title, 'userId' in item]),
    [[id, 'Map froze', false]],
  );

  assert.equal((await callService(service.origin, ana, 'DELETE', path)).status, 204);
  assert.deepEqual(service.control.feedbackReports(), []);
  assert.deepEqual(heldIds(), [], 'its screenshots go with it');
});

test('an upload is deleted by its uploader or the owner, not by another member', async () => {
  const first = (await upload(ana)).body.upload.id;
  const second = (await upload(ana)).body.upload.id;
  const owner = service.control.addMember({ id: 'u3', name: 'Olga', bypass: true });
  assert.equal((await callService(service.origin, bea, 'DELETE', '/api/uploads/' + first)).status, 403);
  assert.equal((await callService(service.origin, ana, 'DELETE', '/api/uploads/' + first)).status, 204);
  assert.equal((await callService(service.origin, owner, 'DELETE', '/api/uploads/' + second)).status, 204);
  assert.equal((await callService(service.origin, ana, 'DELETE', '/api/uploads/' + second)).status, 404);
  assert.deepEqual(heldIds(), []);
});
