// The room server against participants that speak the protocol as livekit-client does, on "/rtc" (two peer
// connections) and on "/rtc/v1" (one).
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { after, before, test } from 'node:test';
import { DisconnectReason, ParticipantInfo_State, RequestResponse_Reason } from '@livekit/protocol';
import { WebSocket } from 'ws';
import { createPeer } from './peer.mjs';
import { startRoomServer } from './roomServer.mjs';
import { eventually } from './eventually.mjs';
import { SignalClient } from './signalClient.mjs';
import { signRoomToken } from './token.mjs';

const keys = { apiKey: 'APIrooms', apiSecret: 'the-room-servers-test-secret-0123456789' };
let server;
let roomCount = 0;
before(async () => (server = await startRoomServer(keys)));
after(() => server.stop());


// How each participant of a room joins: over two connections ("/rtc") or one ("/rtc/v1").
const TWO = { singleConnection: false };
const ONE = { singleConnection: true };

/**
 * Joins `identities` to a new room, each with its `grants` and joining as `ways` says (two connections unless
 * told); answers the clients by identity, closed after the test.
 */
async function roomOf(t, identities, grants = {}, ways = {}) {
  const room = `room-${(roomCount += 1)}`;
  const clients = {};
  for (const identity of identities) {
    const token = signRoomToken({ ...keys, identity, room, ...grants[identity] });
    clients[identity] = await SignalClient.connect(server.url, token, ways[identity] ?? TWO);
  }
  t.after(async () => {
    await Promise.all(Object.values(clients).map((client) => client.close()));
    for (const client of Object.values(clients)) assert.deepEqual(client.errors, []);
  });
  return { room, clients };
}

const participantIn = (room, identity) => server.rooms.get(room)?.participants.get(identity);

/** Sends packets of `track` (with `options` for their header) until `check` holds. */
async function sendUntil(track, check, what, options) {
  await eventually(() => {
    track.send(1, options);
    return check();
  }, what);
}

const packetsOf = (client, track) => client.received.get(track.info.sid)?.packets ?? 0;
const updateOf = (client, identity, accept) =>
  client.next('update', (u) => u.participants.some((p) => p.identity === identity && accept(p)), { fromNow: false });

test('tokens, join requests and paths the server does not take are refused before a session starts', async () => {
  const good = signRoomToken({ ...keys, identity: 'u', room: 'r' });
  const expired = signRoomToken({ ...keys, identity: 'u', room: 'r', ttlSeconds: 1, now: Date.now() - 5000 });
  const joining = (description) => `&join_request=${SignalClient.joinRequestParameter(description)}`;
  const offer = joining({ type: 'offer', sdp: 'v=0\r\n', id: 1 });
  // [what, token, path, the rest of the query, the upgrade's status, the validation's status]
  const cases = [
    ['a token of another secret', signRoomToken({ ...keys, apiSecret: 'x'.repeat(32), identity: 'u', room: 'r' }), '/rtc', '', 401, 401],
    ['an expired token', expired, '/rtc', '', 401, 401],
    ['a token that names no room', signRoomToken({ ...keys, identity: 'u', room: '' }), '/rtc', '', 401, 401],
    ['an expired token, one connection', expired, '/rtc/v1', offer, 401, 401],
    ['one connection without a join request', good, '/rtc/v1', '', 400, 200],
    ['one connection with a garbled join request', good, '/rtc/v1', '&join_request=AP____8P', 400, 200],
    ['one connection joining with an answer', good, '/rtc/v1', joining({ type: 'answer', sdp: 'v=0\r\n', id: 1 }), 400, 200],
    ['a path of no version the server speaks', good, '/rtc/v2', '', 404, 404],
  ];
  // livekit-client sends the token in the query, the LiveKit SDK as a bearer token.
  const ways = {
    query: (token) => [`?access_token=${token}`, {}],
    bearer: (token) => ['?', { headers: { Authorization: `Bearer ${token}` } }],
  };
  const http = server.url.replace('ws', 'http');
  for (const [way, carry] of Object.entries(ways)) {
    for (const [what, token, path, rest, status, validationStatus] of cases) {
      const [query, options] = carry(token);
      const socket = new WebSocket(`${server.url}${path}${query}${rest}`, options);
      const [refusal] = await new Promise((resolve) => socket.once('unexpected-response', (...args) => resolve(args.slice(1))));
      assert.equal(refusal.statusCode, status, `${what}, ${way}`);
      const validation = await fetch(`${http}${path}/validate${query}${rest}`, options);
      assert.equal(validation.status, validationStatus, `${what}, ${way}`);
    }
  }
});

// Ana publishes to Ben and Cai; a client of one connection starts with one receiving section of each kind,
// so Ana's second track needs one more, which the server asks the client for.
const crossings = [
  ['everyone over two connections', {}],
  ['everyone over one connection', { ana: ONE, ben: ONE, cai: ONE }],
  ['a publisher over one connection, a subscriber over each', { ana: ONE, ben: TWO, cai: ONE }],
  ['a publisher over two connections, a subscriber over each', { ana: TWO, ben: ONE, cai: TWO }],
];

test('published tracks and data reach every other participant, tagged with their publisher and track', async (t) => {
  for (const [how, ways] of crossings)
    await t.test(how, async (t) => {
      const { clients } = await roomOf(t, ['ana', 'ben', 'cai'], {}, ways);
      const { ana, ben, cai } = clients;
      assert.deepEqual(cai.join.otherParticipants.map((p) => p.identity).sort(), ['ana', 'ben']);
      const track = await ana.publish('audio');
      await sendUntil(track, () => packetsOf(ben, track) > 5 && packetsOf(cai, track) > 5, 'both subscribers to receive');
      for (const client of [ben, cai]) assert.equal(client.received.get(track.info.sid).participantSid, ana.join.participant.sid);
      assert.equal(packetsOf(ana, track), 0, 'the publisher does not get its own track back');
      const published = await updateOf(ben, 'ana', (p) => p.tracks.some((info) => info.sid === track.info.sid));
      assert.ok(published);
      const second = await ana.publish('audio');
      await sendUntil(second, () => packetsOf(ben, second) > 5 && packetsOf(cai, second) > 5, 'the second track to both');

      await ana.sendData('over');
      await eventually(() => ben.data.length === 1 && cai.data.length === 1, 'the data message to both');
      for (const client of [ben, cai]) assert.equal(client.data[0].participantIdentity, 'ana');

      ana.send('mute', { sid: track.info.sid, muted: true });
      await updateOf(cai, 'ana', (p) => p.tracks.some((info) => info.sid === track.info.sid && info.muted));

      await ana.unpublish(track);
      await updateOf(ben, 'ana', (p) => p.tracks.length === 1 && p.tracks[0].sid === second.info.sid);
    });
});

test('a late joiner receives what is already published, and a video track is forwarded too', async (t) => {
  const { clients, room } = await roomOf(t, ['ana']);
  const video = await clients.ana.publish('video');
  const late = await SignalClient.connect(server.url, signRoomToken({ ...keys, identity: 'dan', room }));
  t.after(() => late.close());
  await sendUntil(video, () => packetsOf(late, video) > 5, 'the late joiner to receive the video');
  assert.equal(late.received.get(video.info.sid).kind, 'video');
});

test('what a participant may not do is refused, and the others are not touched', async (t) => {
  const { clients } = await roomOf(t, ['ana', 'ben', 'cai'], { ben: { canPublish: false, canPublishData: false } });
  const { ana, ben, cai } = clients;
  ben.send('addTrack', { cid: 'mic', type: 0, name: 'mic' });
  const refusal = await ben.next('requestResponse', (r) => r.request.case === 'addTrack');
  assert.equal(refusal.reason, RequestResponse_Reason.NOT_ALLOWED);
  assert.ok(!ben.messages.some((m) => m.case === 'trackPublished'));
  await ben.sendData('from ben');
  await ana.sendData('from ana');
  await eventually(() => cai.data.length === 1, 'the data message of the one who may send');
  assert.equal(Buffer.from(cai.data[0].value.value.payload).toString(), 'from ana');
  assert.equal(cai.data[0].participantIdentity, 'ana');
});

test('a publisher decides who receives its tracks, and data goes only where it is addressed', async (t) => {
  const { clients } = await roomOf(t, ['ana', 'ben', 'cai']);
  const { ana, ben, cai } = clients;
  ana.send('subscriptionPermission', { allParticipants: false, trackPermissions: [{ participantIdentity: 'cai', allTracks: true }] });
  const track = await ana.publish('audio');
  await sendUntil(track, () => packetsOf(cai, track) > 20, 'the allowed participant to receive');
  assert.equal(packetsOf(ben, track), 0);

  await ana.sendData('for cai', ['cai']);
  await eventually(() => cai.data.length === 1, 'the addressed participant to get the data');
  ana.send('subscriptionPermission', { allParticipants: true, trackPermissions: [] });
  await sendUntil(track, () => packetsOf(ben, track) > 5, 'everyone to receive once all are allowed');
  assert.equal(ben.data.length, 0);
});

test('a subscriber that unsubscribes from a track receives it no more, while another still does', async (t) => {
  for (const [how, ben] of [['over two connections', TWO], ['over one connection', ONE]])
    await t.test(how, (t) => unsubscribing(t, ben));
});

async function unsubscribing(t, way) {
  const { clients } = await roomOf(t, ['ana', 'ben', 'cai'], {}, { ben: way });
  const { ana, ben, cai } = clients;
  const track = await ana.publish('audio');
  await sendUntil(track, () => packetsOf(ben, track) > 0 && packetsOf(cai, track) > 0, 'both subscribers to receive');
  ben.send('subscription', { trackSids: [track.info.sid], subscribe: false, participantTracks: [] });
  const ours = ben.join.participant.sid;
  await eventually(
    () => ![...server.rooms.values()].some((room) =>
      [...(room.tracks.get(track.info.sid)?.subscriptions.keys() ?? [])].some((subscriber) => subscriber.sid === ours),
    ),
    'the server to stop forwarding to ben',
  );
  // Packets already on their way to ben arrive while cai gets a few more; after that, cai, still subscribed,
  // shows the packets went out, and none of them reaches ben.
  const drained = packetsOf(cai, track);
  await sendUntil(track, () => packetsOf(cai, track) > drained + 5, 'cai to receive a few more');
  const [benBefore, caiBefore] = [packetsOf(ben, track), packetsOf(cai, track)];
  await sendUntil(track, () => packetsOf(cai, track) > caiBefore + 20, 'cai to receive more');
  assert.equal(packetsOf(ben, track), benBefore);
}

test('a muted track reaches nobody, and once unmuted goes on with no gap in its sequence numbers', async (t) => {
  const { clients, room } = await roomOf(t, ['ana', 'ben']);
  const { ana, ben } = clients;
  const track = await ana.publish('audio');
  await sendUntil(track, () => packetsOf(ben, track) > 5, 'ben to receive');
  const setMuted = async (muted) => {
    ana.send('mute', { sid: track.info.sid, muted });
    await updateOf(ben, 'ana', (p) => p.tracks.some((info) => info.sid === track.info.sid && info.muted === muted));
  };
  await setMuted(true);
  const forwarded = server.rooms.get(room).tracks.get(track.info.sid);
  await sendUntil(track, () => forwarded.heldBack > 10, 'the server to hold back what the muted track sends');
  const whileMuted = packetsOf(ben, track);
  await sendUntil(track, () => forwarded.heldBack > 40, 'the server to hold back more');
  assert.equal(packetsOf(ben, track), whileMuted, 'nothing sent muted reaches ben');
  await setMuted(false);
  await sendUntil(track, () => packetsOf(ben, track) > whileMuted + 5, 'ben to receive again');
  const { sequenceNumbers } = ben.received.get(track.info.sid);
  const steps = sequenceNumbers.slice(1).map((number, i) => (number - sequenceNumbers[i]) & 0xffff);
  assert.deepEqual(steps.filter((step) => step !== 1), [], 'each packet numbered one after the one before');
});

test('speakers: a participant sending loud audio becomes active, and inactive when it stops', async (t) => {
  const { clients } = await roomOf(t, ['ana', 'ben']);
  const { ana, ben } = clients;
  const track = await ana.publish('audio');
  const sid = ana.join.participant.sid;
  const isActive = (s) => s.speakers.some((x) => x.sid === sid && x.active);
  await sendUntil(track, () => ben.messages.some((m) => m.case === 'speakersChanged' && isActive(m.value)), 'ana to speak', { level: 10 });
  await ben.next('speakersChanged', (s) => s.speakers.some((x) => x.sid === sid && !x.active));
});

test('ping, leave and a second connection of the same identity, each departure told apart', async (t) => {
  const { clients, room } = await roomOf(t, ['ana', 'ben']);
  const { ana, ben } = clients;
  const firstBen = participantIn(room, 'ben');
  assert.equal(firstBen.departure, null);
  ana.send('ping', 1234n);
  assert.equal(await ana.next('pong'), 1234n);
  ana.send('pingReq', { timestamp: 99n, rtt: 0n });
  assert.equal((await ana.next('pongResp')).lastPingTimestamp, 99n);

  const again = await SignalClient.connect(server.url, signRoomToken({ ...keys, identity: 'ben', room }));
  t.after(() => again.close());
  const leave = await ben.next('leave');
  assert.equal(leave.reason, DisconnectReason.DUPLICATE_IDENTITY);
  assert.deepEqual([...server.rooms.get(room).participants.keys()].sort(), ['ana', 'ben']);
  assert.equal(firstBen.departure, 'kicked');

  const secondBen = participantIn(room, 'ben');
  again.send('leave', {});
  await updateOf(ana, 'ben', (p) => p.state === ParticipantInfo_State.DISCONNECTED && p.sid === again.join.participant.sid);
  assert.deepEqual([...server.rooms.get(room).participants.keys()], ['ana']);
  assert.equal(secondBen.departure, 'leave');
});

test('a malformed message or a client gone mid-offer costs only that client its session', async (t) => {
  const { clients, room } = await roomOf(t, ['ana', 'ben']);
  const { ana, ben } = clients;
  const track = await ana.publish('audio');

  const garbled = await SignalClient.connect(server.url, signRoomToken({ ...keys, identity: 'eve', room }));
  const eve = participantIn(room, 'eve');
  garbled.socket.send(Buffer.from([0xff, 0xff, 0xff, 0x0f]));
  const [code] = await garbled.closed;
  assert.equal(code, 1007);
  assert.equal(eve.departure, 'malformed message');
  await garbled.close();

  const vanishing = await SignalClient.connect(server.url, signRoomToken({ ...keys, identity: 'fay', room }));
  const fay = participantIn(room, 'fay');
  const offer = await vanishing.publisher.createOffer();
  vanishing.send('offer', { type: 'offer', sdp: offer.sdp, id: 1 });
  vanishing.socket.terminate();
  await vanishing.close();
  await eventually(() => server.rooms.get(room).participants.size === 2, 'the two to be cleaned up');
  assert.equal(fay.departure, 'signalling closed');

  // Over one connection the offer comes in the join request: a client gone as soon as it is let in.
  const pc = createPeer();
  pc.addTransceiver('audio', { direction: 'recvonly' });
  pc.createDataChannel('_reliable');
  await pc.setLocalDescription(await pc.createOffer());
  const joinRequest = SignalClient.joinRequestParameter({ type: 'offer', sdp: pc.localDescription.sdp, id: 1 });
  const token = signRoomToken({ ...keys, identity: 'hal', room });
  const gone = new WebSocket(`${server.url}/rtc/v1?access_token=${token}&join_request=${joinRequest}`);
  await once(gone, 'upgrade');
  const hal = await eventually(() => participantIn(room, 'hal'), 'hal to be let in');
  gone.terminate();
  await pc.close();
  await eventually(() => server.rooms.get(room).participants.size === 2, 'hal to be cleaned up');
  assert.equal(hal.departure, 'signalling closed');

  const before = packetsOf(ben, track);
  await sendUntil(track, () => packetsOf(ben, track) > before + 5, 'the others to be served still');
  const last = await SignalClient.connect(server.url, signRoomToken({ ...keys, identity: 'gus', room }));
  t.after(() => last.close());
  assert.deepEqual(last.join.otherParticipants.map((p) => p.identity).sort(), ['ana', 'ben']);
});

test('the last participant to leave closes the room', async (t) => {
  const { clients, room } = await roomOf(t, ['ana']);
  assert.ok(server.rooms.has(room));
  await clients.ana.close();
  await eventually(() => !server.rooms.has(room), 'the room to close');
});
