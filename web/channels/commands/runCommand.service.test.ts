// Slash commands run against the fake community service on loopback: the success toasts, the service's
// refusals turned into their toasts with the error cue, and what reaches the members acted on.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { SESSION_TOKEN_KEY } from '../../foundation/auth/authSession';
import { createSendLimiter } from '../chat/sendLimiter';
import { useModerationService } from '../moderation/moderationService.testSetup';
import { COMMANDS } from './commandTable';
import { parse, type CommandSources } from './parseCommand';
import { runCommand, type RunContext } from './runCommand';

const cue = vi.hoisted(() => ({ plays: [] as number[] }));
vi.mock('../../voice/sounds/cues', () => ({ playErrorCue: (volume: number) => cue.plays.push(volume) }));

const RIGHTS = ['Timeout Members', 'Ban Members', 'Kick Members', 'Manage Messages', 'Manage Nicknames'];
const { control, toasts, connect: connectAs, origin } = useModerationService(RIGHTS);

const members = [
  { id: 'u2', name: 'Ana' },
  { id: 'chief', name: 'Chief' },
];
const sources: CommandSources = {
  users: () => members,
  channels: () => [],
  texts: () => [],
};

function context(fields: Partial<RunContext> = {}): RunContext {
  return {
    room: 'global',
    cueVolume: 0.4,
    limiter: createSendLimiter(),
    sendAction: vi.fn(),
    sendMessage: vi.fn(),
    openDm: vi.fn(() => 'dm_u1_u2'),
    voiceChannelOf: () => null,
    currentChannelId: null,
    setDutyStatus: vi.fn(),
    createBolo: vi.fn(),
    setQrr: vi.fn(),
    setChannelStatus: vi.fn(),
    ...fields,
  };
}

/** Parses `text` (which must parse cleanly) and runs it. */
async function run(text: string, ctx = context()) {
  const parsed = parse(text, COMMANDS, sources)!;
  expect(parsed.error).toBeNull();
  return runCommand(parsed.command!.name, parsed.values, ctx);
}

beforeEach(async () => {
  await control('addMember', { id: 'chief', name: 'Chief' });
  cue.plays = [];
});

const shown = () => toasts.map((toast) => [toast.kind, toast.key, toast.params]);

/** Signs `id` in with a realtime socket; the rights are given again, as signing in sets the member anew. */
const connect = (id: string, name: string, permissions: string[] = []) =>
  connectAs(id, { name, permissions });

describe('timeouts', () => {
  it('times a member out, who hears it, and takes it back', async () => {
    const { heard } = await connect('u2', 'Ana');
    expect(await run('/timeout Ana 10m calm down')).toBe(true);
    expect(shown()).toEqual([['success', 'cmd.timeout.done', { name: 'Ana', duration: '10:00' }]]);
    await vi.waitFor(() => expect(heard.find((frame) => frame.t === 'timeout_me')).toBeDefined());
    expect(heard.find((frame) => frame.t === 'timeout_me')).toMatchObject({ reason: 'calm down' });
    expect(await run('/untimeout Ana')).toBe(true);
    expect(shown()[1]).toEqual(['success', 'cmd.untimeout.done', { name: 'Ana' }]);
    expect(cue.plays).toEqual([]);
  });

  it.each([
    ['/timeout Chief 10m', 'cmd.err.outranked'],
    ['/untimeout Ana', 'cmd.untimeout.notTimedOut'],
  ])('%s fails with %s and the error cue', async (text, key) => {
    await control('addMember', { id: 'u2', name: 'Ana' });
    expect(await run(text)).toBe(false);
    expect(shown()).toEqual([['error', key, undefined]]);
    expect(cue.plays).toEqual([0.4]);
    expect(console.error).toHaveBeenCalledWith('command failed', expect.anything());
  });

  it('maps the service refusals: bad_duration, 403 and each command’s fallback', async () => {
    await control('addMember', { id: 'u2', name: 'Ana' });
    const refusals: [string, string, string, number, object, string][] = [
      ['/timeout Ana 10m', 'POST', '/api/timeouts', 400, { code: 'bad_duration' }, 'cmd.err.durationRange'],
      ['/timeout Ana 10m', 'POST', '/api/timeouts', 403, { code: 'forbidden' }, 'cmd.err.denied'],
      ['/timeout Ana 10m', 'POST', '/api/timeouts', 500, { code: 'boom' }, 'cmd.err.failed'],
      ['/ban Ana', 'POST', '/api/bans', 500, { code: 'boom' }, 'ban.failed'],
      ['/nick Ana Bob', 'PUT', '/api/users/u2/nickname', 500, { code: 'boom' }, 'nickname.failed'],
      ['/purge 5', 'POST', '/api/messages/purge', 500, { code: 'boom' }, 'cmd.err.failed'],
    ];
    for (const [text, method, path, status, body, key] of refusals) {
      toasts.splice(0);
      await control('refuse', method, path, status, body);
      expect(await run(text)).toBe(false);
      expect(shown()).toEqual([['error', key, undefined]]);
      await control('allow', method, path);
    }
    const kick = context({ voiceChannelOf: () => 'c1' });
    toasts.splice(0);
    await control('refuse', 'POST', '/api/voice/kick', 500, { code: 'boom' });
    expect(await run('/kick Ana', kick)).toBe(false);
    expect(shown()).toEqual([['error', 'kick.failed', undefined]]);
  });
});

describe('bans', () => {
  it('bans for a time or for good, lists the ban and lifts it', async () => {
    await control('addMember', { id: 'u2', name: 'Ana' });
    expect(await run('/ban Ana 2d spam')).toBe(true);
    expect(await run('/ban Ana')).toBe(true);
    expect(shown().map((toast) => toast.slice(1))).toEqual([
      ['cmd.ban.doneTemp', { name: 'Ana', duration: '2 d 0 h' }],
      ['cmd.ban.done', { name: 'Ana' }],
    ]);
    const listed = await fetch(origin() + '/api/bans', {
      headers: { authorization: 'Bearer ' + localStorage.getItem(SESSION_TOKEN_KEY) },
    }).then((response) => response.json());
    expect(listed).toMatchObject([{ id: 'u2', name: 'Ana', until: null }]);
    expect(await run('/unban Ana')).toBe(true);
    expect(shown()[2]).toEqual(['success', 'cmd.unban.done', { name: 'Ana' }]);
  });
});

describe('purge', () => {
  it('removes the newest messages it may and counts those it skipped', async () => {
    const ana = await connect('u2', 'Ana');
    const chief = await connect('chief', 'Chief');
    const mod = await connect('u1', 'Mod', RIGHTS);
    for (const [who, content] of [
      [ana, 'one'],
      [chief, 'two'],
      [ana, 'three'],
    ] as const) {
      who.socket.send(JSON.stringify({ t: 'msg', room: 'global', content }));
      await vi.waitFor(() => expect(mod.heard.some((frame) => frame.content === content)).toBe(true));
    }
    expect(await run('/purge 2')).toBe(true);
    expect(shown()).toEqual([['success', 'cmd.purge.doneSkipped', { count: 1, skipped: 1 }]]);
    await vi.waitFor(() => expect(mod.heard.find((frame) => frame.t === 'msg_del')).toBeDefined());
    const three = mod.heard.find((frame) => frame.content === 'three')!;
    expect(mod.heard.find((frame) => frame.t === 'msg_del')).toMatchObject({ ids: [three.id] });
    expect(await run('/purge 5 Ana')).toBe(true);
    expect(shown()[1]).toEqual(['success', 'cmd.purge.done', { count: 1 }]);
    expect(await run('/purge 5 Ana')).toBe(true);
    expect(shown()[2]).toEqual(['info', 'cmd.purge.nothing', undefined]);
  });

  it('is refused in a direct room without asking the service', async () => {
    expect(await run('/purge 5', context({ room: 'dm_u1_u2' }))).toBe(false);
    expect(shown()).toEqual([['error', 'cmd.purge.wrongRoom', undefined]]);
    expect(cue.plays).toEqual([0.4]);
    expect(await control('moderationActions')).toEqual([]);
  });
});

describe('everyday commands', () => {
  it.each([
    ['/duty', { status: 'available' }, 'cmd.duty.cleared'],
    ['/duty DISPONIBLE', { status: 'available' }, 'cmd.duty.cleared'],
    ['/duty Available', { status: 'available' }, 'cmd.duty.cleared'],
    ['/duty On patrol', { status: 'On patrol' }, 'cmd.duty.set'],
  ])('%s sets %o', async (text, status, key) => {
    const ctx = context();
    expect(await run(text, ctx)).toBe(true);
    expect(ctx.setDutyStatus).toHaveBeenCalledWith(status);
    expect(shown()[0][1]).toBe(key);
  });

  it('sends me and msg inside the rate limit, refusing silently beyond it', async () => {
    const ctx = context({
      limiter: { take: vi.fn().mockReturnValueOnce(true).mockReturnValue(false), waitMs: () => 1 },
    });
    expect(await run('/me checks the plate', ctx)).toBe(true);
    expect(ctx.sendAction).toHaveBeenCalledWith('global', 'checks the plate');
    expect(await run('/msg Ana hello there', ctx)).toBe(false);
    expect(ctx.sendMessage).not.toHaveBeenCalled();
    expect(shown()).toEqual([]);
    const open = context();
    expect(await run('/msg Ana hello there', open)).toBe(true);
    expect(open.sendMessage).toHaveBeenCalledWith('dm_u1_u2', 'hello there');
  });

  it('kicks only a member in voice and says why otherwise', async () => {
    expect(await run('/kick Ana')).toBe(false);
    expect(shown()).toEqual([['error', 'cmd.kick.notInVoice', undefined]]);
    expect(await run('/status', context())).toBe(false);
    expect(shown()[1]).toEqual(['error', 'cmd.status.noChannel', undefined]);
  });
});
