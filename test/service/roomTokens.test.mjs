// With a room server, the room tokens the service hands out are signed for it: the channel's room with the
// right to speak only where the member has it, the community's one whisper room, and the bodycam room with
// publishing for sharers and receiving for viewers.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import { verifyRoomToken } from '../rooms/token.mjs';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

const roomServer = { url: 'ws://127.0.0.1:7880', apiKey: 'APIservice', apiSecret: 'the-service-tests-secret-0123456789' };
let service;
before(async () => (service = await startService({ roomServer })));
after(() => service.stop());
beforeEach(() => service.control.reset());

test('each room token is signed for the room server and names the room and rights', async () => {
  const session = service.control.setMember({ id: 'u1', name: 'Ana' });
  service.control.setChannelFlags('quiet', { canSpeak: false });
  const cases = [
    ['/api/livekit/token?channelId=c1', { room: 'channel-c1', canPublish: true, canSubscribe: true }],
    ['/api/livekit/token?channelId=quiet', { room: 'channel-quiet', canPublish: false, canSubscribe: true }],
    ['/api/livekit/whisper-token', { room: 'whisper', canPublish: true, canSubscribe: true }],
    ['/api/bodycam/token?role=share', { room: 'bodycam', canPublish: true, canSubscribe: false }],
    // Each watching instance beside the share is a participant of its own.
    ['/api/bodycam/token?role=view', { room: 'bodycam', canPublish: false, canSubscribe: true }, 'u1:view:main'],
    [
      '/api/bodycam/token?role=view&instance=popcams',
      { room: 'bodycam', canPublish: false, canSubscribe: true },
      'u1:view:popcams',
    ],
  ];
  for (const [path, expected, identity = 'u1'] of cases) {
    const { status, body } = await callService(service.origin, session, 'GET', path);
    assert.equal(status, 200, path);
    assert.equal(body.url, roomServer.url, path);
    const grant = verifyRoomToken(body.token, roomServer);
    assert.deepEqual(
      { room: grant.room, canPublish: grant.canPublish, canSubscribe: grant.canSubscribe },
      expected,
      path,
    );
    assert.equal(grant.identity, identity, path);
    assert.equal(grant.name, 'Ana', path);
  }
});
