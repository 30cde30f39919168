import { fireEvent, render, screen } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { createStore } from 'solid-js/store';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { enTexts } from '../../i18n/en';
import { I18nProvider } from '../../i18n/I18nProvider';
import type { ChatMessage } from '../../voice/realtime/chatStore';
import { clearSessionToken } from '../../foundation/auth/authSession';
import { recordToasts } from '../../community/pageTestKit';
import { MobileChatPage } from './MobileChatPage';

const fake = vi.hoisted(() => ({}) as Record<string, unknown>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../ChannelProvider', () => ({ useChannels: () => fake.channels }));

const message = (id: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  room: 'global',
  userId: 'u1',
  name: 'Ana',
  avatar: '',
  content: '',
  ts: 0,
  ...extra,
});

function setUp(messages: Record<string, ChatMessage[]> = {}) {
  const [active, setActive] = createSignal('global');
  const [store] = createStore(messages);
  fake.voice = { currentChannelId: () => 'c1' };
  fake.channels = { channels: () => [{ type: 'channel', id: 'c1', name: 'Patrol' }] };
  fake.chat = {
    connected: () => true,
    messages: store,
    presenceByChannel: { c1: [{ identity: 'u9', name: 'Bruno' }] },
    dmConversations: () => [],
    dmPeerOffline: () => false,
    myTimeout: () => null,
    activeRoom: active,
    setActiveRoom: setActive,
    closeDm: vi.fn(),
    sendMessage: vi.fn(),
    sendAction: vi.fn(),
  };
  const view = render(() => (
    <I18nProvider>
      <MobileChatPage />
    </I18nProvider>
  ));
  return { chat: fake.chat as Record<string, ReturnType<typeof vi.fn>>, view };
}

const field = () => screen.getByRole('textbox') as HTMLTextAreaElement;
const typeText = (value: string) => fireEvent.input(field(), { target: { value } });
const enter = (shiftKey = false) => fireEvent.keyDown(field(), { key: 'Enter', shiftKey });
const chip = (room: string) => document.querySelector(`[data-room="${room}"] button`) as HTMLButtonElement;

const toasts = recordToasts();
afterEach(() => clearSessionToken());

describe('MobileChatPage', () => {
  it('keeps a draft per room and forgets them all at sign-out', () => {
    const first = setUp();
    typeText('half a thought');
    fireEvent.click(chip('channel_c1'));
    expect(field().value).toBe('');
    typeText('other');
    fireEvent.click(chip('global'));
    expect(field().value).toBe('half a thought');
    first.view.unmount();
    clearSessionToken();
    setUp();
    expect(field().value).toBe('');
  });

  it('sends on Enter without Shift: messages, actions, and a sixth send refused', () => {
    const { chat } = setUp();
    typeText('line');
    enter(true);
    expect(chat.sendMessage).not.toHaveBeenCalled();
    enter();
    expect(chat.sendMessage).toHaveBeenLastCalledWith('global', 'line');
    expect(field().value).toBe('');
    typeText('/ME waves');
    enter();
    expect(chat.sendAction).toHaveBeenCalledWith('global', 'waves');
    for (const text of ['3', '4', '5', '6']) {
      typeText(text);
      enter();
    }
    expect(chat.sendMessage).toHaveBeenCalledTimes(4);
    expect(toasts).toMatchObject([{ kind: 'error', key: 'mobile.chat.slowDown' }]);
    expect(field().value).toBe('6');
  });

  it('draws texts, names and mentions as text', () => {
    setUp({
      global: [
        message('m1', { name: '<b>Eve</b>', content: '<img src=x onerror=alert(1)> hi <@u9> and <@nobody>' }),
        message('m2', { content: 'look out', everyone: true }),
        message('m3', { content: 'secret', deleted: true }),
        message('m4', { content: 'dances', action: true }),
        message('m5', { kind: 'join', name: 'Carl' }),
      ],
    });
    const content = (id: string) => document.querySelector(`[data-message-id="${id}"] [data-content]`)!;
    expect(document.querySelector('[data-message-list] img')).toBeNull();
    expect(document.querySelector('[data-message-list] b')).toBeNull();
    expect(screen.getByText('<b>Eve</b>')).toBeTruthy();
    expect(content('m1').textContent).toBe('<img src=x onerror=alert(1)> hi @Bruno and @nobody');
    expect(content('m2').className).toContain('text-warn');
    expect(content('m3').textContent).toBe(enTexts['chat.removed']);
    expect(content('m4').textContent).toBe('* Ana dances');
    expect(document.querySelector('[data-message-id="m5"]')!.textContent).toBe(
      enTexts['chat.sys.join'].replace('{name}', 'Carl'),
    );
  });

  it('loads GIF previews only from web addresses', () => {
    const gif = (previewUrl: string) => ({
      id: 1,
      title: 'gif',
      url: '',
      previewUrl,
      width: 400,
      height: 300,
      sig: '',
    });
    setUp({
      global: [
        message('g1', { gif: gif('https://media.example/a.gif') }),
        message('g2', { gif: gif('javascript:alert(1)') }),
      ],
    });
    const images = [...document.querySelectorAll('[data-message-list] img')] as HTMLImageElement[];
    expect(images.map((image) => image.getAttribute('src'))).toEqual(['https://media.example/a.gif']);
    expect(images[0].getAttribute('loading')).toBe('lazy');
  });
});
