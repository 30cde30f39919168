// The demo community of demo/: it passes the service's own checks and holds every part a newcomer looks at,
// a data file the service would refuse stops the load with the refusal, the provider page lists its members
// to sign in as, and its members live on the map, on duty and in the chat.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { loadDemo, readDemo } from './demo.mjs';
import { startDemoLife } from './demoLife.mjs';
import { edgePoints, nodesById } from './roadGeometry.mjs';
import { realtimeFrames } from './realtimeFrames.mjs';
import { startService } from './service.mjs';
import { callService, memberSocket } from './serviceCall.mjs';

let service;
let loaded;
const signIns = [];
before(async () => {
  service = await startService({ onSignInStart: (address) => signIns.push(address) });
});
after(() => service.stop());
afterEach(() => service.control.reset());
const framesOf = realtimeFrames(() => service);

async function freshDemo(demo = readDemo()) {
  service.control.reset();
  loaded = await loadDemo(service, demo);
  return demo;
}
const asMember =
  (id) =>
  (route, method = 'GET', body) =>
    callService(service.origin, loaded.tokens[id], method, route, body);
const asOwner = asMember('demo-lucia');

test('the demo community passes the service checks and holds channels, roles, members and what waits for review', async () => {
  await freshDemo();
  const me = (await asOwner('/api/me')).body;
  assert.equal(me.bypass, true, 'the newcomer signs in as an owner');
  const { categories, channels } = (await asOwner('/api/channels')).body;
  assert.equal(categories.length, 3);
  assert.ok(channels.length >= 4);
  assert.ok(
    channels.some((channel) => channel.userLimit > 0),
    'a channel with a limit',
  );
  assert.ok(
    channels.some((channel) => channel.locked),
    'a locked channel',
  );
  const users = (await asOwner('/api/users')).body;
  assert.ok(users.length >= 11, 'the owner and ten others at least');
  assert.ok(users.every((user) => user.image?.startsWith('data:image/svg+xml') && user.roleIds.length > 0));
  assert.ok((await asOwner('/api/roles')).body.length >= 8);
  const inspector = (await asOwner('/api/users/demo-hugo/info')).body;
  assert.deepEqual(
    inspector.badges.map((badge) => badge.id),
    ['cartographer'],
  );
  assert.equal((await asOwner('/api/profile/style')).body.style.name.effect, 'gradient');
  const elena = (await asOwner('/api/users/demo-elena/info')).body;
  assert.deepEqual([elena.style.name.effect, elena.betaTester], ['prism', true], 'a member card shows the style');
  const { network } = (await asOwner('/api/map/roads')).body;
  assert.ok(network.edges.filter((edge) => edge.roundabout).length >= 8, 'two roundabouts');
  assert.ok(
    network.edges.some((edge) => edge.name?.startsWith('Salida')),
    'motorway ramps',
  );
  assert.equal((await asOwner('/api/map/areas')).body.regions.length, 4);

  assert.equal((await asOwner('/api/feedback')).body.reports.length, 1);
  assert.equal((await asOwner('/api/admin/beta')).body.applications.length, 1);
  assert.equal(
    (await asOwner('/api/structure-proposals')).body.proposals.filter((each) => each.status === 'pending').length,
    1,
  );
  assert.equal((await asOwner('/api/map/roads/proposals')).body.pending, 1);
  // The whisper shortcuts a member imports name this run's channels and a member who is there.
  const { type, whispers } = JSON.parse(loaded.whispers);
  assert.equal(type, 'tolvo-whispers');
  const channelIds = new Set(channels.map((channel) => channel.id));
  assert.ok(whispers.length >= 3 && whispers.every((whisper) => whisper.channelIds.every((id) => channelIds.has(id))));
  assert.deepEqual(
    whispers.filter((whisper) => whisper.userId).map((whisper) => [whisper.userId, whisper.userName]),
    [['demo-elena', 'Elena Prieto']],
  );
  const posts = (await asOwner('/api/beta/posts')).body.posts;
  assert.deepEqual(
    posts.map((post) => post.kind),
    ['announcement'],
  );
});

test('the owner who comes in sees members in channels, the duty and BOLO lists, and the chat of the global room', async () => {
  await freshDemo();
  const heard = await framesOf(loaded.tokens['demo-lucia'], (frame) =>
    ['presence', 'duty', 'bolo', 'msg', 'online'].includes(frame.t),
  );
  const frames = await heard(5);
  const of = (t) => frames.find((frame) => frame.t === t);
  assert.ok(of('online').users.length >= 12, 'everyone is online');
  const inChannels = of('presence').users.filter((user) => user.channelId);
  assert.ok(inChannels.length >= 6);
  assert.equal(of('presence').counts[loaded.channels['Patrulla 1']], 2);
  assert.ok(of('duty').statuses.length >= 6);
  assert.equal(of('bolo').bolos[0].plate, 'ABC9');
  assert.ok(frames.filter((frame) => frame.t === 'msg' && frame.room === 'global').length >= 1);
});

test('a service started again holds the demo under the same ids, so whisper shortcuts imported before still work', async () => {
  const first = await freshDemo().then(() => loaded);
  const again = await startService();
  try {
    const second = await loadDemo(again, readDemo());
    assert.deepEqual(second.channels, first.channels);
    assert.equal(second.whispers, first.whispers);
    const { channels } = (await callService(again.origin, second.tokens['demo-lucia'], 'GET', '/api/channels')).body;
    assert.deepEqual(
      channels.map((channel) => channel.id).sort(),
      Object.values(first.channels).sort(),
      'the channel list names the ids of the first start',
    );
  } finally {
    await again.stop();
  }
});

test('a data file the service would refuse stops the load, naming what it refused', async () => {
  const cases = [
    ['a channel over the limit', (demo) => (demo.community.categories[0].channels[0].limit = 120), /Central.*400/],
    ['a BOLO by a member without the right', (demo) => (demo.dispatch.bolos[0].by = 'demo-sofia'), /Manage BOLO/],
    ['an unknown right', (demo) => demo.community.roles[1].rights.push('Fly'), /unknown permission flag: Fly/],
    ['an area with two corners', (demo) => demo.areas.zones[0].corners.splice(1), /three corners/],
    ['a line of nobody', (demo) => (demo.chat.history[0].from = 'demo-nobody'), /no member demo-nobody/],
    ['a road to no node', (demo) => (demo.roads.edges[0].b = 9999), /roads\.json.*400.*edgeMissingNode/],
    ['a whisper to no channel', (demo) => demo.whispers.whispers[0].channels.push('Luna'), /no channel is called Luna/],
    ['a whisper to nobody', (demo) => (demo.whispers.whispers[3].member = 'demo-nobody'), /whispers\.json: no member/],
    [
      'a role held that is not there',
      (demo) => demo.members.members[1].roles.push('Piratas'),
      /no role or group is called Piratas/,
    ],
  ];
  for (const [name, breakIt, refusal] of cases) {
    const demo = readDemo();
    breakIt(demo);
    service.control.reset();
    await assert.rejects(loadDemo(service, demo), refusal, name);
  }
});

test('the provider page lists the demo members and signs in the one picked', async () => {
  await freshDemo();
  signIns.length = 0;
  const start = await fetch(service.origin + '/api/auth/sign-in/social', {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ provider: 'discord', callbackURL: '/native/handoff?nonce=n1', disableRedirect: true }),
  });
  const { url } = await start.json();
  assert.deepEqual(signIns, [url], 'the address is told as the sign-in starts');
  const page = await fetch(url);
  assert.equal(page.status, 200);
  const html = await page.text();
  const listed = [...html.matchAll(/data-member="([^"]+)" href="([^"]+)"/g)];
  assert.equal(listed.length, readDemo().members.members.length);
  assert.equal(listed[0][1], 'discord-demo-lucia', 'the owner comes first');
  const ines = listed.find(([, member]) => member === 'discord-demo-ines');
  const picked = await fetch(ines[2].replaceAll('&#38;', '&'), { redirect: 'manual' });
  assert.equal(picked.status, 302);
  const cookie = picked.headers.get('set-cookie').split(';')[0];
  const session = await (await fetch(service.origin + '/api/auth/get-session', { headers: { cookie } })).json();
  assert.equal(session.user.id, 'demo-ines');
  const nobody = await fetch(url.replace(/$/, '&as=discord-nobody'));
  assert.equal(nobody.status, 400, 'the attempt is still there, and takes nobody else');
});

// Seeded turns and lines, the same each run.
function seeded(seed) {
  let value = seed;
  return () => ((value = (value * 16807) % 2147483647) - 1) / 2147483646;
}

// How far a point lies from the nearest road of the network, in map units.
function distanceToRoads(network, point) {
  const nodes = nodesById(network);
  let nearest = Infinity;
  for (const edge of network.edges) {
    const line = edgePoints(nodes, edge, 64);
    for (let index = 1; index < line.length; index++) {
      const [a, b] = [line[index - 1], line[index]];
      const dx = b.x - a.x;
      const dy = b.y - a.y;
      const t = Math.max(0, Math.min(1, ((point.x - a.x) * dx + (point.y - a.y) * dy) / (dx * dx + dy * dy || 1)));
      nearest = Math.min(nearest, Math.hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy)));
    }
  }
  return nearest;
}

// Waits, frame by frame, until the frames heard so far meet `wanted`; answers them.
async function until(heard, wanted) {
  for (let count = 1; ; count++) {
    const frames = await heard(count);
    if (wanted(frames)) return frames;
  }
}

test('the living members drive along the roads on the map feed, change duty, answer a call and talk', async () => {
  const demo = await freshDemo();
  const life = startDemoLife(service, demo, { random: seeded(7), timers: false });
  const heard = await framesOf(loaded.tokens['demo-lucia'], (frame) => ['duty', 'msg'].includes(frame.t));
  const before = (await heard(0)).length;
  // Marcos subscribes to the map feed, as the live map does; the QRR line he sends after it comes back once the
  // service has taken both.
  const marcos = await memberSocket(service.origin, loaded.tokens['demo-marcos']);
  marcos.socket.send(JSON.stringify({ t: 'submap' }));
  marcos.socket.send(JSON.stringify({ t: 'qrr', on: false }));
  await marcos.seen((frame) => frame.t === 'qrrs');
  // Past the time the calls come in again: without it the older one would have aged off the map.
  const seconds = 130;
  for (let second = 0; second < seconds; second++) life.tick(1);
  const maps = () => marcos.frames.filter((frame) => frame.t === 'map');
  await marcos.seen(() => maps().length >= seconds);
  marcos.socket.close();
  const [first, last] = [maps()[0], maps().at(-1)];
  assert.equal(first.players.length, demo.life.drivers.length);
  assert.deepEqual(
    last.alarms.map((call) => call.CallNumber),
    [41, 42],
  );
  // Younger than the three minutes a map shows calls for by default.
  for (const call of last.alarms)
    assert.ok(Date.now() / 1000 - call.StartedAt < 180, `call ${call.CallNumber} is fresh`);
  // Marcos drives: he sees his own car where the feed puts his player, on the road it names.
  const own = last.players.find((player) => player.Player.endsWith(':roblox-demo-marcos')).Location;
  assert.deepEqual([last.me.x, last.me.y], [own.LocationX, own.LocationY]);
  assert.ok(
    demo.roads.edges.some((edge) => edge.name === last.me.street),
    `on a road: ${last.me.street}`,
  );
  for (const player of last.players) {
    const at = { x: player.Location.LocationX, y: player.Location.LocationY };
    assert.ok(distanceToRoads(demo.roads, at) < 2, `${player.Player} is on a road at ${at.x}, ${at.y}`);
    const start = first.players.find((other) => other.Player === player.Player).Location;
    assert.notDeepEqual([start.LocationX, start.LocationY], [at.x, at.y], `${player.Player} moved`);
  }
  const responding = (frame) =>
    frame.t === 'duty' &&
    frame.statuses.find((status) => status.userId === demo.life.responder.member)?.status === 'Responding to call #41';
  await until(heard, (frames) => frames.slice(before).some(responding));
  const said = await until(heard, (frames) =>
    frames.slice(before).some((frame) => frame.t === 'msg' && frame.room === 'global'),
  );
  // Marcos is here himself: his duty and his words are his own.
  const duty = said.filter((frame) => frame.t === 'duty').at(-1);
  assert.equal(duty.statuses.find((status) => status.userId === 'demo-marcos').status, 'En patrulla');
  assert.ok(!said.slice(before).some((frame) => frame.t === 'msg' && frame.userId === 'demo-marcos'));
  life.stop();
});
