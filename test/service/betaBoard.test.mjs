// The fake service's beta board and polls: members only, the owner's powers, authors' own edits, the posting
// cooldown, closed topics and polls, hidden results, the inbox counts and the "beta-board" pushes.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { realtimeFrames } from './realtimeFrames.mjs';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

let service;
let owner;
let ana;
let ben;
let outsider;
before(async () => (service = await startService()));
after(() => service.stop());
beforeEach(() => {
  service.control.reset();
  owner = service.control.addMember({ id: 'o1', name: 'Olga', bypass: true, betaMember: true });
  ana = service.control.addMember({ id: 'u1', name: 'Ana', betaMember: true });
  ben = service.control.addMember({ id: 'u2', name: 'Ben', betaMember: true });
  outsider = service.control.addMember({ id: 'u3', name: 'Cy' });
});
const call = (token, method, path, body) => callService(service.origin, token, method, path, body);
const topic = { kind: 'announcement', title: 'Crash on start', body: '<img src=x onerror=alert(1)> here' };
const post = async (token, fields = {}) =>
  (await call(token, 'POST', '/api/beta/posts', { ...topic, ...fields })).body.post;
const poll = async (fields = {}) =>
  (
    await call(owner, 'POST', '/api/beta/polls', {
      question: 'Next?',
      multiple: false,
      options: ['Map', 'Voice'],
      closesAt: null,
      ...fields,
    })
  ).body.poll;

test('every route answers 403 to a member outside the programme', async () => {
  const routes = [
    ['GET', '/api/beta/posts'],
    ['GET', '/api/beta/posts/post-1'],
    ['POST', '/api/beta/posts', topic],
    ['PUT', '/api/beta/posts/post-1', { pinned: true }],
    ['DELETE', '/api/beta/posts/post-1'],
    ['POST', '/api/beta/posts/post-1/comments', { body: 'hi' }],
    ['DELETE', '/api/beta/comments/comment-2'],
    ['GET', '/api/beta/polls'],
    ['PUT', '/api/beta/polls/poll-1/vote', { optionIds: [] }],
    ['GET', '/api/beta/inbox'],
  ];
  for (const [method, path, body] of routes)
    assert.equal((await call(outsider, method, path, body)).status, 403, method + ' ' + path);
});

test("a member's topic is a discussion kept as written, listed to others with its author and comment count", async () => {
  const created = await post(ana, { body: 'x'.repeat(300) });
  assert.equal(created.kind, 'discussion');
  await call(ben, 'POST', `/api/beta/posts/${created.id}/comments`, {
    body: ' Same here ',
    appVersion: '1.2.0',
  });
  const { posts } = (await call(ben, 'GET', '/api/beta/posts')).body;
  assert.deepEqual(
    posts.map(({ kind, mine, author, comments, truncated, body }) => [
      kind,
      mine,
      author.name,
      comments,
      truncated,
      body.length,
    ]),
    [['discussion', false, 'Ana', 1, true, 280]],
  );
  const announced = await post(owner);
  const read = (await call(ben, 'GET', '/api/beta/posts/' + announced.id)).body;
  assert.equal(read.post.kind, 'announcement');
  assert.equal(read.post.body, topic.body);
  const [comment] = (await call(ana, 'GET', '/api/beta/posts/' + created.id)).body.comments;
  assert.deepEqual([comment.body, comment.mine, comment.appVersion], ['Same here', false, '1.2.0']);
});

test('the owner pins, closes and deletes; authors edit and delete only their own', async () => {
  const created = await post(ana);
  const path = '/api/beta/posts/' + created.id;
  const cases = [
    [ben, 'PUT', { pinned: true }, 403],
    [ana, 'PUT', { locked: true }, 403],
    [ben, 'PUT', { title: 'Mine now', body: 'taken over by Ben' }, 403],
    [ana, 'PUT', { title: 'Crash at start', body: 'edited by its author' }, 200],
    [owner, 'PUT', { pinned: true, locked: true }, 200],
    [ben, 'DELETE', undefined, 403],
  ];
  for (const [who, method, body, status] of cases)
    assert.equal((await call(who, method, path, body)).status, status, JSON.stringify(body));
  const read = (await call(ben, 'GET', path)).body.post;
  assert.deepEqual(
    [read.title, read.pinned, read.locked, typeof read.editedAt],
    ['Crash at start', true, true, 'string'],
  );
  assert.equal((await call(ben, 'POST', path + '/comments', { body: 'late' })).status, 409);
  const ownerComment = await call(owner, 'POST', path + '/comments', { body: 'Fixed in 1.3' });
  assert.equal(ownerComment.status, 200);
  assert.equal((await call(ana, 'DELETE', '/api/beta/comments/' + ownerComment.body.comment.id)).status, 403);
  assert.equal((await call(owner, 'DELETE', path)).status, 204);
  assert.equal((await call(ana, 'GET', path)).status, 404);
});

test('a member posting inside the cooldown is told how long to wait', async () => {
  service.control.setBetaPostCooldown(30);
  const created = await post(ana);
  const again = await call(ana, 'POST', `/api/beta/posts/${created.id}/comments`, { body: 'more' });
  assert.equal(again.status, 429);
  assert.ok(again.body.retryIn > 0 && again.body.retryIn <= 30, String(again.body.retryIn));
  assert.equal(
    (await call(ben, 'POST', `/api/beta/posts/${created.id}/comments`, { body: 'ok' })).status,
    200,
  );
});

test('poll results stay hidden until the member voted; a closed poll takes no vote', async () => {
  const asked = await poll();
  assert.equal(
    (await call(ana, 'POST', '/api/beta/polls', { question: 'Mine?', options: ['a', 'b'] })).status,
    403,
  );
  assert.equal(
    (await call(owner, 'POST', '/api/beta/polls', { question: 'Same?', options: ['a', ' a'] })).status,
    400,
  );
  const vote = (token, optionIds) => call(token, 'PUT', `/api/beta/polls/${asked.id}/vote`, { optionIds });
  await vote(ben, [asked.options[0].id]);
  const [before] = (await call(ana, 'GET', '/api/beta/polls')).body.polls;
  assert.deepEqual([before.voters, before.options.map((option) => option.votes)], [null, [0, 0]]);
  const voted = (await vote(ana, [asked.options[1].id])).body.poll;
  assert.deepEqual(
    [voted.voters, voted.options.map((option) => option.votes), voted.myVotes],
    [2, [1, 1], [asked.options[1].id]],
  );
  assert.equal(
    (
      await vote(
        ana,
        asked.options.map((option) => option.id),
      )
    ).status,
    400,
  );
  assert.deepEqual((await vote(ana, [])).body.poll.voters, null);
  await call(owner, 'PUT', '/api/beta/polls/' + asked.id, { closed: true });
  assert.equal((await vote(ana, [asked.options[0].id])).status, 409);
  const passed = await poll({ closesAt: new Date(Date.now() - 1000).toISOString() });
  assert.equal(
    (await call(ana, 'PUT', `/api/beta/polls/${passed.id}/vote`, { optionIds: [passed.options[0].id] }))
      .status,
    409,
  );
});

test("the inbox counts others' posts after the time given and the open polls the member has not voted in", async () => {
  await post(ana);
  await post(ben);
  // The visit is stored to the millisecond: the later post comes once the clock has moved on.
  const seen = new Date().toISOString();
  while (new Date().toISOString() === seen) await new Promise((resolve) => setImmediate(resolve));
  await post(ben, { title: 'After the visit' });
  const [open, voted] = [await poll(), await poll()];
  await poll({ closesAt: new Date(Date.now() - 1000).toISOString() });
  await call(ana, 'PUT', `/api/beta/polls/${voted.id}/vote`, { optionIds: [voted.options[0].id] });
  assert.ok(open);
  assert.deepEqual((await call(ana, 'GET', '/api/beta/inbox')).body, { posts: 2, polls: 1 });
  assert.deepEqual((await call(ana, 'GET', '/api/beta/inbox?since=' + encodeURIComponent(seen))).body, {
    posts: 1,
    polls: 1,
  });
});

const framesOf = realtimeFrames(() => service);
// The "beta-board" frames the member's socket receives, once it is greeted.
async function boardFrames(token) {
  const heard = await framesOf(token, (frame) => frame.t === 'beta-board');
  return async (count) => (await heard(count)).map(({ what, toast, title }) => ({ what, toast, title }));
}

test('changes are pushed to members of the programme as "beta-board", with the toast of news', async () => {
  const anaHears = await boardFrames(ana);
  const outsiderHears = await boardFrames(outsider);
  await post(owner, { title: 'Beta 3 is out' });
  await poll({ question: 'Which map?' });
  await post(ben, { kind: 'discussion', title: 'A question' });
  assert.deepEqual(await anaHears(3), [
    { what: 'posts', toast: 'announcement', title: 'Beta 3 is out' },
    { what: 'polls', toast: 'poll', title: 'Which map?' },
    { what: 'posts', toast: undefined, title: 'A question' },
  ]);
  assert.deepEqual(await outsiderHears(0), []);
});
