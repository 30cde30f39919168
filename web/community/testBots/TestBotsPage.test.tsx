// The test bots page over a fake REST client: the limit on new bots, the name field, the speaking ring and
// muted badge, the channel and whisper choices, the role pills and the role choice, and removal after the
// member confirms.
import { fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { flattenTree, readTree } from '../../channels/channelTree';
import { resetTestBots } from '../../channels/moderation/testBots';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { recordToasts } from '../pageTestKit';
import { TestBotsPage } from './TestBotsPage';

const fake = vi.hoisted(() => ({
  api: {} as Record<string, ReturnType<typeof vi.fn>>,
  presence: {} as Record<string, { identity: string; isSpeaking: boolean; isWhisper?: true }[]>,
}));
vi.mock('../../foundation/api/apiClient', async (actual) => ({
  ...(await actual<object>()),
  apiClient: new Proxy({}, { get: (_, name: string) => fake.api[name] }),
}));
vi.mock('../../voice/sounds/speech', () => ({ speakText: async () => {} }));
vi.mock('../../voice/realtime/ChatProvider', () => ({
  useChat: () => ({ presenceByChannel: fake.presence }),
}));
vi.mock('../../channels/roles/RoleProvider', () => {
  const roles = [
    { id: 'r1', name: 'Zeta', color: '#ff0000' },
    { id: 'r2', name: 'Alpha', color: '#000000' },
  ];
  return { useRoles: () => ({ getRole: (id: string) => roles.find((role) => role.id === id) }) };
});
vi.mock('../../channels/ChannelProvider', () => {
  const [channels] = createSignal(
    flattenTree(
      readTree({
        categories: [{ id: 'k', name: 'Police', position: 0 }],
        channels: ['Patrol', 'Dispatch', 'Pursuit'].map((name, position) => ({
          id: 'c' + (position + 1),
          name,
          categoryId: 'k',
          position,
        })),
      }),
    ),
  );
  return { useChannels: () => ({ channels }) };
});

recordToasts();

type BotFields = Partial<{
  name: string;
  channelId: string | null;
  roleIds: string[];
  muted: boolean;
  whisper: object | null;
}>;
const bot = (id: string, fields: BotFields = {}) => ({
  id,
  name: 'Robo',
  roleIds: [],
  channelId: null,
  ...fields,
});

function serve(bots: object[], max = 5, assignable = ['r1', 'r2']) {
  fake.api.listTestBots = vi.fn(async () => ({ bots, max, assignable }));
}

beforeEach(() => {
  resetTestBots();
  fake.presence = {};
  const answer = (record: object) => vi.fn(async (id: string) => ({ ...bot(id), ...record }));
  fake.api = {
    createTestBot: vi.fn(async () => bot('bot_new', { name: 'Bot 2' })),
    updateTestBot: vi.fn(async (id: string, changes: object) => ({ ...bot(id), ...changes })),
    setTestBotRoles: vi.fn(async (id: string, roleIds: string[]) => ({ ...bot(id), roleIds, kicked: false })),
    testBotJoin: answer({}),
    testBotWhisper: vi.fn(async (id: string) => ({ ok: true, bot: bot(id) })),
    deleteTestBot: vi.fn(async () => undefined),
  };
  serve([bot('bot_1')]);
});

const mountPage = () =>
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <TestBotsPage />
      </ThemeProvider>
    </I18nProvider>
  ));

async function botCard(id = 'bot_1') {
  const header = await waitFor(() => {
    const found = document.querySelector<HTMLElement>(`[data-setting-id="bots.${id}"]`);
    if (!found) throw new Error('no card for ' + id);
    return found;
  });
  const card = header.parentElement!;
  return { card, header, find: within(card) };
}
const optionValues = (select: HTMLElement) =>
  [...(select as HTMLSelectElement).options].map((option) => option.value);

describe('new bots', () => {
  it.each([
    [5, 5, true],
    [4, 5, false],
    [2, 2, true],
  ])('with %i of %i bots "New bot" is disabled: %s', async (count, max, disabled) => {
    serve(
      Array.from({ length: count }, (_, index) => bot('bot_' + index)),
      max,
    );
    mountPage();
    await screen.findByText(`Your bots · ${count}/${max}`);
    expect(screen.getByRole('button', { name: 'New bot' }).hasAttribute('disabled')).toBe(disabled);
  });

  it('waits while a bot is being made, then counts it', async () => {
    let made!: (record: object) => void;
    fake.api.createTestBot = vi.fn(() => new Promise((resolve) => (made = resolve)));
    mountPage();
    await screen.findByText('Your bots · 1/5');
    const create = screen.getByRole('button', { name: 'New bot' });
    fireEvent.click(create);
    expect(create.hasAttribute('disabled')).toBe(true);
    fireEvent.click(create);
    expect(fake.api.createTestBot).toHaveBeenCalledTimes(1);
    made(bot('bot_2'));
    await screen.findByText('Your bots · 2/5');
    expect(create.hasAttribute('disabled')).toBe(false);
  });

  it('shows the empty state once the list has loaded without bots', async () => {
    serve([]);
    mountPage();
    await screen.findByText('No bots yet');
  });
});

describe('the name', () => {
  it.each([
    ['Enter saves the trimmed name', '  Robo 2 ', 'Enter', 'Robo 2'],
    ['leaving saves', 'Other', 'blur', 'Other'],
    ['Escape keeps the name', 'Other', 'Escape', null],
    ['blanks send nothing', '   ', 'Enter', null],
    ['the same name sends nothing', ' Robo ', 'blur', null],
  ])('%s', async (_, typed, end, saved) => {
    mountPage();
    const { find } = await botCard();
    fireEvent.click(find.getByRole('button', { name: 'Robo' }));
    const field = find.getByRole('textbox', { name: 'Rename' }) as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect([field.selectionStart, field.selectionEnd, field.maxLength]).toEqual([0, 4, 24]);
    fireEvent.input(field, { target: { value: typed } });
    if (end === 'blur') fireEvent.blur(field);
    else fireEvent.keyDown(field, { key: end });
    fireEvent.blur(field);
    if (saved === null) expect(fake.api.updateTestBot).not.toHaveBeenCalled();
    else expect(fake.api.updateTestBot.mock.calls).toEqual([['bot_1', { name: saved }]]);
    expect(find.queryByRole('textbox', { name: 'Rename' })).toBeNull();
  });
});

describe('the header', () => {
  it.each([
    ['in a channel', { c1: [{ identity: 'bot_1', isSpeaking: true }] }, true],
    ['in a whisper only', { c2: [{ identity: 'bot_1', isSpeaking: true, isWhisper: true as const }] }, false],
    ['silent', { c1: [{ identity: 'bot_1', isSpeaking: false }] }, false],
    ['another member speaking', { c1: [{ identity: 'u1', isSpeaking: true }] }, false],
  ])('rings the picture while the bot speaks %s: %s', async (_, presence, ringed) => {
    fake.presence = presence;
    serve([bot('bot_1', { channelId: 'c1' })]);
    mountPage();
    const { header } = await botCard();
    expect(header.querySelector('[data-speaking]') !== null).toBe(ringed);
  });

  it.each<[BotFields, string]>([
    [{ channelId: 'c1', whisper: { channelId: 'c2' } }, 'In Patrol · whispering to Dispatch'],
    [{ channelId: 'c1', whisper: { toOwner: true } }, 'In Patrol · whispering to you'],
    [{ channelId: 'gone' }, 'In that channel'],
    [{ muted: true }, 'Not in a channel'],
  ])('with %j says "%s"', async (fields, status) => {
    serve([bot('bot_1', fields)]);
    mountPage();
    const { find, header } = await botCard();
    expect(within(header).getByText(status)).toBeTruthy();
    expect(header.querySelector('[data-muted-badge]') !== null).toBe(fields.muted === true);
    expect(find.getByRole('button', { name: 'Talk' }).hasAttribute('disabled')).toBe(!fields.channelId);
    expect(find.getByRole('button', { name: fields.muted ? 'Unmute' : 'Mute' })).toBeTruthy();
  });

  it('removes the bot only once the member confirms', async () => {
    mountPage();
    const { find } = await botCard();
    fireEvent.click(find.getByRole('button', { name: 'Remove bot' }));
    expect(pendingConfirm()).toMatchObject({
      titleKey: 'bots.deleteTitle',
      params: { name: 'Robo' },
      danger: true,
    });
    resolveConfirm(false);
    fireEvent.click(find.getByRole('button', { name: 'Remove bot' }));
    resolveConfirm(true);
    await waitFor(() => expect(document.querySelector('[data-setting-id="bots.bot_1"]')).toBeNull());
    expect(fake.api.deleteTestBot.mock.calls).toEqual([['bot_1']]);
  });
});

describe('channel and whisper', () => {
  it('lists every channel to join, and whispers to anyone but the bot’s own channel', async () => {
    serve([bot('bot_1', { channelId: 'c2' })]);
    mountPage();
    const { find } = await botCard();
    const channel = find.getByLabelText('Channel');
    const whisper = find.getByLabelText('Whisper');
    expect(optionValues(channel)).toEqual(['', 'c1', 'c2', 'c3']);
    expect(optionValues(whisper)).toEqual(['', '__me__', 'c1', 'c3']);
    fireEvent.change(whisper, { target: { value: '__me__' } });
    fireEvent.change(whisper, { target: { value: 'c3' } });
    fireEvent.change(whisper, { target: { value: '' } });
    await waitFor(() => expect(fake.api.testBotWhisper).toHaveBeenCalledTimes(3));
    expect(fake.api.testBotWhisper.mock.calls).toEqual([
      ['bot_1', { toOwner: true }],
      ['bot_1', { channelId: 'c3' }],
      ['bot_1', undefined],
    ]);
    fireEvent.change(channel, { target: { value: '' } });
    await waitFor(() => expect(fake.api.testBotJoin.mock.calls).toEqual([['bot_1', null]]));
  });

  it('offers no whisper outside a channel', async () => {
    mountPage();
    const { find } = await botCard();
    expect(find.getByLabelText('Whisper').hasAttribute('disabled')).toBe(true);
  });
});

describe('roles', () => {
  it.each([
    ['every assignable role held', ['r1', 'r2'], ['r1', 'r2'], null, false],
    ['none assignable', [], [], null, true],
    ['none held', ['r1', 'r2'], [], ['', 'r2', 'r1'], false],
    ['one held', ['r1', 'r2'], ['r1'], ['', 'r2'], false],
  ])('%s: the role choice and the note', async (_, assignable, held, choices, note) => {
    serve([bot('bot_1', { roleIds: held })], 5, assignable);
    mountPage();
    const { find } = await botCard();
    const select = find.queryByRole('combobox', { name: 'Add a role…' });
    expect(select && optionValues(select)).toEqual(choices);
    expect(find.queryByText("You can't give any role to your bots.") !== null).toBe(note);
  });

  it('adds the chosen role and removes a held one', async () => {
    serve([bot('bot_1', { roleIds: ['r1'] })]);
    mountPage();
    const { find } = await botCard();
    expect(find.getByText('@everyone')).toBeTruthy();
    fireEvent.change(find.getByRole('combobox', { name: 'Add a role…' }), { target: { value: 'r2' } });
    await waitFor(() => expect(fake.api.setTestBotRoles.mock.calls).toEqual([['bot_1', ['r1', 'r2']]]));
    const after = await botCard();
    fireEvent.click(after.find.getByRole('button', { name: 'Remove Zeta' }));
    await waitFor(() => expect(fake.api.setTestBotRoles.mock.calls.at(-1)).toEqual(['bot_1', ['r2']]));
  });
});
