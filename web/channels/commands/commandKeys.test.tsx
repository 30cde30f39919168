import { cleanup, fireEvent, render } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { onToast, type Toast } from '../../foundation/feedback/toasts';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { Composer } from '../chat/Composer';
import { createSendLimiter } from '../chat/sendLimiter';
import { useChatCommands } from './useChatCommands';

// The stores the commands read, as plain fakes.
const fake = vi.hoisted(() => ({}) as Record<string, any>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../roles/RoleProvider', () => ({ useRoles: () => fake.roles }));
vi.mock('../ChannelProvider', () => ({ useChannels: () => fake.channels }));
vi.mock('../../voice/sounds/cues', () => ({ playErrorCue: vi.fn() }));
vi.mock('../../foundation/api/apiClient', () => ({
  get apiClient() {
    return fake.api;
  },
}));

let toasts: Toast[];
let stop: () => void;

function setUp() {
  fake.voice = { currentChannelId: () => null };
  fake.chat = {
    me: () => ({ userId: 'u1', name: 'Ana', avatar: '' }),
    presenceByChannel: {},
    sendAction: vi.fn(),
    setDutyStatus: vi.fn(),
  };
  fake.roles = {
    can: (flag: string) => flag === 'Timeout Members',
    me: () => ({ id: 'u1' }),
    users: () => [
      { id: 'u3', name: 'Pol Smith', image: null },
      { id: 'u4', name: 'Pau', image: null },
    ],
  };
  fake.channels = { channels: () => [] };
  fake.api = { timeoutUser: vi.fn(async () => {}) };
  function Host() {
    const commands = useChatCommands();
    return (
      <Composer
        room="global"
        label="Global"
        compact={false}
        connected
        offlinePeer={null}
        timeout={null}
        now={0}
        reply={null}
        onClearReply={() => {}}
        limiter={createSendLimiter()}
        send={vi.fn()}
        sendGif={vi.fn()}
        completionSources={() => ({
          everyoneMentionable: false,
          mayMentionEveryone: false,
          roles: [],
          members: [],
        })}
        showGifButton={false}
        commands={commands}
      />
    );
  }
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <Host />
      </ThemeProvider>
    </I18nProvider>
  ));
}

const input = () => document.querySelector<HTMLInputElement>('[data-composer-input]')!;
const type = (text: string) => {
  input().value = text;
  input().setSelectionRange(text.length, text.length);
  fireEvent.input(input());
};
const key = (name: string) => fireEvent.keyDown(input(), { key: name });
const options = () => [...document.querySelectorAll('[data-command-suggestions] [role="option"]')];

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  toasts = [];
  stop = onToast((toast) => toasts.push(toast));
  setUp();
});
afterEach(() => {
  cleanup();
  stop();
  localStorage.clear();
});

describe('the command keys', () => {
  it('applies the first command on Enter while the name is partial, showing the menu', () => {
    type('/tim');
    expect(document.querySelector('[data-command-panel]')!.textContent).toContain('Commands');
    key('Enter');
    expect(input().value).toBe('/timeout ');
    expect(toasts).toEqual([]);
  });

  it('runs the exact name of a command as if a blank followed, reporting the first missing option', async () => {
    type('/timeout');
    key('Enter');
    await vi.waitFor(() => expect(toasts).toHaveLength(1));
    expect(toasts[0]).toMatchObject({ kind: 'error', key: 'cmd.err.missing', params: { option: 'member' } });
    expect(input().value).toBe('/timeout');
  });

  it('hints while a member is typed and moves in the list with the arrows before Tab applies', () => {
    type('/timeout P');
    expect(document.querySelector('[data-command-hint]')!.textContent).toBe(
      'A member: type @ and their name',
    );
    expect(options().map((option) => option.textContent)).toEqual(['Pol Smith', 'Pau']);
    key('ArrowDown');
    expect(options()[1].getAttribute('aria-selected')).toBe('true');
    key('Tab');
    expect(input().value).toBe('/timeout @Pau ');
    expect(toasts).toEqual([]);
  });

  it('runs a complete command on Enter and clears the composer', async () => {
    type('/timeout @Pau 10m');
    key('Enter');
    await vi.waitFor(() => expect(input().value).toBe(''));
    expect(fake.api.timeoutUser).toHaveBeenCalledWith('u4', 600_000, undefined);
    expect(toasts.map((toast) => toast.key)).toEqual(['cmd.timeout.done']);
  });
});
