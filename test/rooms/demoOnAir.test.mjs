// The demo community's members on the room server: the radio member talks in his channel with the loudness
// of his speech, rings as speaking on the room server and in the presence; the bodycam member's share is on
// the sharers list and reaches a viewer; each steps out while somebody is signed in as him and comes back
// after; stopping takes both out. With the room server, as `scripts/run` starts the fake service.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { after, before, test } from 'node:test';
import { loadDemo, readDemo } from '../service/demo.mjs';
import { startDemoOnAir } from '../service/demoOnAir.mjs';
import { startService } from '../service/service.mjs';
import { callService, memberSocket } from '../service/serviceCall.mjs';
import { eventually } from './eventually.mjs';
import { startRoomServer } from './roomServer.mjs';
import { SignalClient } from './signalClient.mjs';

let rooms;
let service;
let loaded;
let onAir;
const demo = readDemo();
// A call every few seconds, the first at once.
demo.life.radio = { ...demo.life.radio, firstAfterSeconds: 0, everySeconds: 4 };
const { radio, bodycam } = demo.life;
const clients = [];

before(async () => {
  const keys = { apiKey: 'APIdemo', apiSecret: randomBytes(32).toString('base64url') };
  rooms = await startRoomServer(keys);
  service = await startService({ roomServer: { ...keys, url: rooms.url } });
  loaded = await loadDemo(service, demo);
  onAir = startDemoOnAir(service, demo, loaded);
});
after(async () => {
  await onAir?.stop();
  await Promise.all(clients.map((client) => client.close()));
  await service?.stop();
  await rooms?.stop();
});

// The owner in a room by the token `route` hands out, as the owner's client joins it.
async function ownerIn(route) {
  const { status, body } = await callService(service.origin, loaded.tokens['demo-lucia'], 'GET', route);
  assert.equal(status, 200);
  const client = await SignalClient.connect(body.url, body.token);
  clients.push(client);
  return client;
}
const radioChannel = demo.members.members.find((member) => member.id === radio.member).channel;
const radioRoom = () => 'channel-' + loaded.channels[radioChannel];
const inRoom = (room, identity) => rooms.rooms.get(room)?.participants.get(identity);
// The packets `client` received from what `identity` publishes in `room`.
const packetsFrom = (client, room, identity) =>
  [...client.received.values()]
    .filter((entry) => entry.participantSid === inRoom(room, identity)?.sid)
    .reduce((sum, entry) => sum + entry.packets, 0);

test('the radio member talks in his channel: his Opus reaches a member there, who sees him speak', async () => {
  const channelId = loaded.channels[radioChannel];
  const listener = await ownerIn(`/api/livekit/token?channelId=${encodeURIComponent(channelId)}`);
  const owner = await memberSocket(service.origin, loaded.tokens['demo-lucia']);
  const speech = () => packetsFrom(listener, radioRoom(), radio.member);
  await eventually(() => speech() >= 50, "a second of the radio member's speech");
  const sid = inRoom(radioRoom(), radio.member).sid;
  await listener.next('speakersChanged', ({ speakers }) => speakers.some((s) => s.sid === sid && s.active));
  // The presence rings him too, for the members in other channels.
  const speaking = (frame) =>
    frame.t === 'presence' && frame.users.some((user) => user.userId === radio.member && user.speaking);
  await owner.seen(speaking);
  // Between calls he is quiet again.
  await listener.next('speakersChanged', ({ speakers }) => speakers.some((s) => s.sid === sid && !s.active));
  owner.socket.close();
});

test("the bodycam member's share is on the sharers list and its VP8 reaches a viewer", async () => {
  const owner = await memberSocket(service.origin, loaded.tokens['demo-lucia']);
  const sharing = (frame) => frame.t === 'bodycam' && frame.sharers.some((s) => s.userId === bodycam.member);
  await owner.seen(sharing);
  owner.socket.close();
  const viewer = await ownerIn('/api/bodycam/token?role=view');
  await eventually(() => packetsFrom(viewer, 'bodycam', bodycam.member) >= 30, 'the bodycam at the viewer');
  assert.equal(inRoom('bodycam', bodycam.member).published.size, 1);
});

test('somebody signed in as the radio member takes his place: the demo leaves his room and comes back after', async () => {
  await eventually(() => inRoom(radioRoom(), radio.member), 'the radio member in his room');
  const himself = await memberSocket(service.origin, loaded.tokens[radio.member]);
  await eventually(() => !inRoom(radioRoom(), radio.member), 'the demo out of his room');
  himself.socket.close();
  await eventually(() => inRoom(radioRoom(), radio.member), 'the demo back in his room');
});

test('stopping takes both members out of their rooms and the bodycam off the sharers list', async () => {
  await eventually(() => inRoom('bodycam', bodycam.member) && inRoom(radioRoom(), radio.member), 'both on air');
  await onAir.stop();
  onAir = null;
  await eventually(() => !inRoom('bodycam', bodycam.member) && !inRoom(radioRoom(), radio.member), 'both gone');
  const owner = await memberSocket(service.origin, loaded.tokens['demo-lucia']);
  // The kept global chat comes last in the greeting, after the lists that hold anything.
  await owner.seen((frame) => frame.t === 'msg');
  assert.ok(!owner.frames.some((frame) => frame.t === 'bodycam' && frame.sharers.length > 0));
  owner.socket.close();
});

test('a life.json whose radio member has no channel, or whose bodycam member is nobody, stops the start', () => {
  for (const [change, refusal] of [
    [{ radio: { ...radio, member: 'demo-lucia' } }, /the radio member demo-lucia needs a channel/],
    [{ bodycam: { ...bodycam, member: 'demo-nobody' } }, /no member demo-nobody to share a bodycam/],
  ]) {
    const changed = { ...demo, life: { ...demo.life, ...change } };
    assert.throws(() => startDemoOnAir(service, changed, loaded), refusal);
  }
});
