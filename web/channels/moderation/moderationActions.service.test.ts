// The moderation operations against the fake community service on loopback: what each refusal turns into, when
// the error cue plays, and what reaches the members acted on.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  banMember,
  kickFromChannel,
  moveToChannel,
  removeChatMessage,
  renameMember,
  reportMember,
  reportMessage,
  tapMember,
} from './moderationActions';
import { useModerationService } from './moderationService.testSetup';
import { moveEntriesOnto } from './moveOnto';

const cue = vi.hoisted(() => ({ plays: [] as number[] }));
vi.mock('../../voice/sounds/cues', () => ({ playErrorCue: (volume: number) => cue.plays.push(volume) }));

const level = { volume: 0.4 };
const MOD_RIGHTS = ['Kick Members', 'Ban Members', 'Manage Messages', 'Manage Nicknames'];
const { control, toasts, connect } = useModerationService(MOD_RIGHTS);

beforeEach(async () => {
  await control(
    'setChannels',
    [{ id: 'k', name: 'Police', icon: null, color: 0, parentId: null, position: 0 }],
    ['c1', 'c2', 'c3'].map((id, position) => ({ id, name: 'Channel ' + id, categoryId: 'k', position })),
  );
  await control('setChannelFlags', 'c2', { canMoveTo: true });
  cue.plays = [];
});

const keys = () => toasts.map((toast) => [toast.kind, toast.key]);

/** Signs `id` in with a socket in voice in `channelId`; answers the frames the socket hears. */
async function inVoice(id: string, channelId: string) {
  const { socket, heard } = await connect(id);
  socket.send(JSON.stringify({ t: 'voice', channelId }));
  await vi.waitFor(() => expect(heard.some((frame) => frame.t === 'presence')).toBe(true));
  return heard;
}
/** Known to the service as connected in `channelId`, with no socket the move could reach. */
const connectedElsewhere = async (ids: string[], channelId: string) => {
  for (const id of ids) await control('addMember', { id, name: 'Member ' + id });
  await control(
    'setOnline',
    ids.map((userId) => ({ userId, channelId })),
  );
};
const moves = async () =>
  ((await control('moderationActions')) as { kind: string; userId: string }[])
    .filter((action) => action.kind === 'move')
    .map((action) => action.userId);

describe('moving members', () => {
  it('tells the moved member who moved them from where to where', async () => {
    const heard = await inVoice('u2', 'c1');
    await moveToChannel(['u2'], 'c2', level);
    expect(keys()).toEqual([]);
    await vi.waitFor(() => expect(heard.find((frame) => frame.t === 'move')).toBeDefined());
    expect(heard.find((frame) => frame.t === 'move')).toMatchObject({
      channelId: 'c2',
      by: 'Mod',
      byId: 'u1',
      from: 'Channel c1',
      to: 'Channel c2',
    });
  });

  it('drops three members, one of them oneself, on a channel without canMoveTo: only the member joins', async () => {
    await connectedElsewhere(['u2', 'u3'], 'c1');
    const join = vi.fn();
    await moveEntriesOnto(
      ['u1', 'u2', 'u3'].map((userId) => ({ userId, fromChannel: 'c1', isLocal: userId === 'u1' })),
      { id: 'c3', canMoveTo: false },
      { join, botJoin: vi.fn(), cue: level },
    );
    expect(join.mock.calls).toEqual([['c3']]);
    expect(keys()).toEqual([['error', 'move.denied']]);
    expect(cue.plays).toEqual([0.4]);
    expect(await moves()).toEqual([]);
  });

  it('skips a protected member once and still tries the next', async () => {
    await connectedElsewhere(['chief', 'u3'], 'c1');
    await moveToChannel(['chief', 'u3'], 'c2', level);
    expect(keys()).toEqual([['error', 'move.protected']]);
    expect(await moves()).toEqual(['u3']);
  });

  it('stops at a refusal other than protection: the second member is not tried', async () => {
    await connectedElsewhere(['u2', 'u3'], 'c1');
    await control('refuse', 'POST', '/api/voice/move', 403, { code: 'forbidden' });
    const tried: string[] = [];
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    await moveToChannel(['u2', 'u3'], 'c2', level);
    for (const [, init] of fetchSpy.mock.calls) tried.push(JSON.parse(String(init?.body)).userId);
    fetchSpy.mockRestore();
    expect(tried).toEqual(['u2']);
    expect(keys()).toEqual([['error', 'move.denied']]);
  });

  it.each([
    ['a member out of voice', 'u9', 'move.notInVoice'],
    ['a channel the service refuses', 'u2', 'move.denied'],
  ])('names %s', async (_, userId, key) => {
    await connectedElsewhere(['u2'], 'c1');
    await control('addMember', { id: 'u9', name: 'Nobody in voice' });
    await moveToChannel([userId], userId === 'u9' ? 'c2' : 'c3', level);
    expect(keys()).toEqual([['error', key]]);
  });

  it('takes an answer without `delivered` as delivered', async () => {
    await connectedElsewhere(['u2'], 'c1');
    await control('refuse', 'POST', '/api/voice/move', 200, {});
    await moveToChannel(['u2'], 'c2', level);
    expect(keys()).toEqual([]);
  });

  it('says the move did not reach members without a connection', async () => {
    await connectedElsewhere(['u2', 'u3'], 'c1');
    await moveToChannel(['u2', 'u3'], 'c2', level);
    expect(keys()).toEqual([['info', 'move.offline']]);
    expect(cue.plays).toEqual([]);
  });
});

describe('kick, ban, tap and rename', () => {
  it('kicks a member out of their channel, and refuses one ranked above', async () => {
    const heard = await inVoice('u2', 'c1');
    await kickFromChannel('c1', 'u2', level);
    await vi.waitFor(() => expect(heard.find((frame) => frame.t === 'kicked')).toMatchObject({ by: 'Mod' }));
    await inVoice('chief', 'c1');
    await kickFromChannel('c1', 'chief', level);
    expect(keys()).toEqual([['error', 'kick.denied']]);
  });

  it('bans with the reason given, and without one when the prompt was left empty', async () => {
    await control('addMember', { id: 'u2', name: 'Two' });
    await banMember('u2', '  spam  ', level);
    await banMember('u2', '   ', level);
    const bans = ((await control('moderationActions')) as Record<string, unknown>[]).filter(
      (action) => action.kind === 'ban',
    );
    expect(bans.map(({ userId, reason }) => ({ userId, reason }))).toEqual([
      { userId: 'u2', reason: 'spam' },
      { userId: 'u2', reason: undefined },
    ]);
    expect(keys()).toEqual([]);
  });

  it('taps once; a second tap within the cooldown is refused', async () => {
    const heard = await inVoice('u2', 'c1');
    await tapMember('u2', level);
    await tapMember('u2', level);
    expect(keys()).toEqual([['error', 'tap.cooldown']]);
    await vi.waitFor(() =>
      expect(heard.filter((frame) => frame.t === 'tap')).toEqual([
        { t: 'tap', fromUserId: 'u1', fromName: 'Mod' },
      ]),
    );
  });

  it('renames a member with a profile and locks the name; a refusal answers false', async () => {
    await control('addMember', { id: 'u2', name: 'Two' });
    await control('setUserInfo', 'u2', { profile: { name: 'Old', nameLocked: false } });
    expect(await renameMember('u2', 'John Doe', true, level)).toBe(true);
    expect(toasts[0]).toMatchObject({
      kind: 'success',
      key: 'nickname.doneLocked',
      params: { name: 'John Doe' },
    });
    expect(await renameMember('chief', 'Boss', false, level)).toBe(false);
    expect(keys()[1]).toEqual(['error', 'nickname.denied']);
  });
});

describe('messages and reports', () => {
  // A message sent by `id` into the global room; answers its id and what the sender's socket hears.
  async function sentBy(id: string, fields?: object) {
    const { socket, heard } = await connect(id, fields);
    socket.send(JSON.stringify({ t: 'msg', room: 'global', content: 'hola' }));
    // The socket hears the global room's earlier messages first: the member's own is the one it wrote.
    const own = () => heard.find((frame) => frame.t === 'msg' && frame.userId === id);
    await vi.waitFor(() => expect(own()).toBeDefined());
    return { id: String(own()!.id), heard };
  }

  it('removes a message for everyone in the room', async () => {
    const { id, heard } = await sentBy('u2');
    expect(await removeChatMessage(id, level)).toBe(true);
    await vi.waitFor(() =>
      expect(heard.find((frame) => frame.t === 'msg_del')).toEqual({
        t: 'msg_del',
        room: 'global',
        ids: [id],
      }),
    );
  });

  it.each([
    ['an old message', 'u2', 'chat.removeExpired'],
    ['a message of a member ranked above', 'chief', 'chat.removeOutranked'],
  ])('refuses to remove %s', async (_, author, key) => {
    const { id } = await sentBy(author);
    if (author === 'u2') await control('ageMessage', id, 2 * 24 * 60 * 60 * 1000);
    expect(await removeChatMessage(id, level)).toBe(false);
    expect(keys()).toEqual([['error', key]]);
    expect(cue.plays).toEqual([0.4]);
  });

  it("reports another member's message with the trimmed note, and refuses one's own without the cue", async () => {
    const other = await sentBy('u2');
    expect(await reportMessage(other.id, 'harassment', '  insults  ')).toBe(true);
    const own = await sentBy('u1', { name: 'Mod', permissions: MOD_RIGHTS });
    expect(await reportMessage(own.id, 'spam')).toBe(false);
    expect(keys()).toEqual([
      ['success', 'report.sent'],
      ['error', 'report.own'],
    ]);
    expect(cue.plays).toEqual([]);
    const reports = ((await control('moderationActions')) as Record<string, unknown>[]).filter(
      (action) => action.kind === 'reportMessage',
    );
    expect(reports.map(({ reason, note }) => ({ reason, note }))).toEqual([
      { reason: 'harassment', note: 'insults' },
    ]);
  });

  it('cuts a note to 500 characters and leaves out an empty one', async () => {
    await control('addMember', { id: 'u2', name: 'Two' });
    expect(await reportMember('u2', 'other', 'x'.repeat(600))).toBe(true);
    expect(await reportMember('u2', 'spam', '   ')).toBe(true);
    const notes = ((await control('moderationActions')) as Record<string, unknown>[])
      .filter((action) => action.kind === 'reportUser')
      .map((action) => (action.note as string | undefined)?.length);
    expect(notes).toEqual([500, undefined]);
  });

  it.each([
    ['oneself', 'u1', 'reportUser.own'],
    ['a member the service does not know', 'gone', 'reportUser.notFound'],
  ])('refuses to report %s', async (_, userId, key) => {
    expect(await reportMember(userId, 'spam')).toBe(false);
    expect(keys()).toEqual([['error', key]]);
  });
});
