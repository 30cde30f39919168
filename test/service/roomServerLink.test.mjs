// A member kicked from a channel leaves its room on the room server, whatever their client does with the
// message that tells them; a kick the service refuses removes nobody.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { DisconnectReason } from '@livekit/protocol';
import { eventually } from '../rooms/eventually.mjs';
import { startRoomServer } from '../rooms/roomServer.mjs';
import { SignalClient } from '../rooms/signalClient.mjs';
import { permissionMask } from './rights.mjs';
import { roomServerLink } from './roomServerLink.mjs';
import { channelRecord } from './routes/channels.mjs';
import { callService } from './serviceCall.mjs';
import { startService } from './service.mjs';

const keys = { apiKey: 'APIlink', apiSecret: 'the-room-link-tests-secret-0123456789' };
let rooms;
let service;
before(async () => {
  rooms = await startRoomServer(keys);
  service = await startService({ roomServer: roomServerLink(keys, () => rooms) });
});
after(async () => {
  await service?.stop();
  await rooms?.stop();
});

test('a kicked member is removed from the channel room; a refused kick leaves them there', async (t) => {
  const { control } = service;
  control.setChannels([], [channelRecord({ id: 'c1', name: 'Patrol' })]);
  const kickers = { id: 'mod', name: 'Mod', color: 0, position: 0, groupId: null };
  control.setRoles([{ ...kickers, permissions: permissionMask(['Kick Members']) }]);
  const moderator = control.addMember({ id: 'u1', name: 'Mod' });
  const member = control.addMember({ id: 'u2', name: 'Ben' });
  const bystander = control.addMember({ id: 'u3', name: 'Cai' });
  control.setUserRoles('u1', ['mod']);
  control.setOnline([{ userId: 'u2', channelId: 'c1' }]);

  const path = '/api/livekit/token?channelId=c1';
  const { status, body } = await callService(service.origin, member, 'GET', path);
  assert.equal(status, 200);
  const ben = await SignalClient.connect(body.url, body.token);
  t.after(() => ben.close());
  const inRoom = () => rooms.rooms.get('channel-c1')?.participants.get('u2');
  const joined = inRoom();
  assert.ok(joined);

  const kick = { channelId: 'c1', userId: 'u2' };
  assert.equal((await callService(service.origin, bystander, 'POST', '/api/voice/kick', kick)).status, 403);
  assert.equal(inRoom(), joined);
  assert.equal(joined.departure, null);

  assert.equal((await callService(service.origin, moderator, 'POST', '/api/voice/kick', kick)).status, 204);
  assert.equal((await ben.next('leave')).reason, DisconnectReason.PARTICIPANT_REMOVED);
  await eventually(() => inRoom() === undefined, 'Ben out of the room');
  assert.equal(joined.departure, 'kicked');
});
