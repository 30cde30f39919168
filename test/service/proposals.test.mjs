// The fake service's structure proposals: what a send must hold and the limit of 5 waiting, the author's and the
// reviewers' rights over status, answer and deletion, and the realtime frames each side hears.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { realtimeFrames } from './realtimeFrames.mjs';
import { startService } from './service.mjs';
import { callService } from './serviceCall.mjs';

let service;
let ana;
let rev;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  ana = service.control.addMember({ id: 'u1', name: 'Ana' });
  rev = service.control.addMember({ id: 'u2', name: 'Rev', permissions: ['Manage Structure Proposals'] });
});

const proposal = (fields = {}) => ({
  kind: 'structure',
  name: 'Patrol 3',
  reason: '  We need one more patrol channel.  ',
  details: { v: 2, tree: [], roles: [] },
  ...fields,
});
const send = (token, fields) =>
  callService(service.origin, token, 'POST', '/api/structure-proposals', proposal(fields));
const put = (token, id, body) =>
  callService(service.origin, token, 'PUT', '/api/structure-proposals/' + id, body);
const remove = (token, id) => callService(service.origin, token, 'DELETE', '/api/structure-proposals/' + id);
const mine = async (token) =>
  (await callService(service.origin, token, 'GET', '/api/structure-proposals/mine')).body.proposals;

test('a send needs the structure kind, a name, a reason of 10 characters and details; 5 may wait per author', async () => {
  const refused = [
    { kind: 'channel' },
    { name: '  ' },
    { reason: ' too short ' },
    { reason: 'x'.repeat(1001) },
    { details: null },
  ];
  for (const fields of refused) assert.equal((await send(ana, fields)).status, 400, JSON.stringify(fields));
  const sent = await send(ana);
  assert.equal(sent.status, 200);
  assert.deepEqual(
    [sent.body.proposal.status, sent.body.proposal.reason, sent.body.proposal.authorName],
    ['pending', 'We need one more patrol channel.', 'Ana'],
  );
  for (let at = 0; at < 4; at += 1) assert.equal((await send(ana)).status, 200);
  assert.deepEqual(await send(ana), { status: 409, body: { code: 'too-many' } });
  // A withdrawn one no longer waits, and another member has their own five.
  assert.equal((await put(ana, sent.body.proposal.id, { status: 'withdrawn' })).status, 200);
  assert.equal((await send(ana)).status, 200);
  assert.equal((await send(rev)).status, 200);
  assert.equal((await mine(ana)).length, 6);
});

test('the author may only withdraw a waiting proposal; reviewers set status and answer', async () => {
  const { id } = (await send(ana)).body.proposal;
  const authorRefused = [
    { status: 'accepted' },
    { reviewNote: 'fine' },
    { status: 'withdrawn', reviewNote: 'x' },
  ];
  for (const body of authorRefused)
    assert.equal((await put(ana, id, body)).status, 403, JSON.stringify(body));
  assert.equal((await put(rev, id, { status: 'accepted', reviewNote: ' Looks good ' })).status, 200);
  assert.equal((await put(ana, id, { status: 'withdrawn' })).status, 403);
  assert.equal((await put(rev, id, { status: 'sideways' })).status, 400);
  const [seen] = await mine(ana);
  assert.deepEqual([seen.status, seen.reviewNote, seen.reviewerName], ['accepted', 'Looks good', 'Rev']);
  assert.equal((await put(rev, 'sp-99', { status: 'done' })).status, 404);
});

test('the author deletes while pending or withdrawn, a reviewer always', async () => {
  const ids = [];
  for (let at = 0; at < 3; at += 1) ids.push((await send(ana)).body.proposal.id);
  await put(ana, ids[1], { status: 'withdrawn' });
  await put(rev, ids[2], { status: 'accepted' });
  assert.equal((await remove(ana, ids[0])).status, 204);
  assert.equal((await remove(ana, ids[1])).status, 204);
  assert.equal((await remove(ana, ids[2])).status, 403);
  assert.equal((await remove(rev, ids[2])).status, 204);
  assert.deepEqual(await mine(ana), []);
});

const framesOf = realtimeFrames(() => service);
// The proposal frames the member's socket receives, once it is greeted.
async function proposalFrames(token) {
  const heard = await framesOf(token, (frame) => frame.t.startsWith('structure-proposal'));
  return async (count) =>
    (await heard(count)).map(({ t, pending, name, status }) => ({ t, pending, name, status }));
}

test('reviewers hear the pending count after every change; the author hears what others did to theirs', async () => {
  const anaHears = await proposalFrames(ana);
  const revHears = await proposalFrames(rev);
  const { id } = (await send(ana)).body.proposal;
  const second = (await send(ana)).body.proposal.id;
  await put(ana, second, { status: 'withdrawn' });
  await put(rev, id, { status: 'rejected', reviewNote: 'Not now' });
  assert.deepEqual(await revHears(4), [
    { t: 'structure-proposals', pending: 1, name: undefined, status: undefined },
    { t: 'structure-proposals', pending: 2, name: undefined, status: undefined },
    { t: 'structure-proposals', pending: 1, name: undefined, status: undefined },
    { t: 'structure-proposals', pending: 0, name: undefined, status: undefined },
  ]);
  assert.deepEqual(await anaHears(1), [
    { t: 'structure-proposal-update', pending: undefined, name: 'Patrol 3', status: 'rejected' },
  ]);
});
