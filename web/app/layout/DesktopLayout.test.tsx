import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { ThemeProvider } from '../../preferences/ThemeProvider';
import { fakeWebGl } from '../../foundation/webgl/fakeWebGl';
import { DesktopLayout } from './DesktopLayout';
import { OPEN_SETTINGS_EVENT } from '../../foundation/openSettings';

// The stores and the sign-in client the layout reads, and its controllers as markers that show where they sit.
const fakes = vi.hoisted(() => ({
  marker: (name: string) => () => {
    const element = document.createElement('i');
    element.dataset.marker = name;
    return element;
  },
  channelRefreshes: 0,
  roleRefreshes: 0,
  accounts: [] as { providerId: string }[],
  accountCalls: 0,
  // The region whose contents throw while they render.
  failing: null as string | null,
  reported: [] as (Record<string, string> | undefined)[],
}));
vi.mock('../../foundation/errorReports/errorReports', () => ({
  reportException: (_: unknown, tags?: Record<string, string>) => fakes.reported.push(tags),
}));
vi.mock('../../channels/ChannelProvider', () => ({
  useChannels: () => ({ refresh: async () => void fakes.channelRefreshes++ }),
}));
vi.mock('../../channels/roles/RoleProvider', () => ({
  useRoles: () => ({ refresh: async () => void fakes.roleRefreshes++ }),
}));
vi.mock('../../foundation/auth/authSession', () => ({
  authClient: {
    listAccounts: async () => {
      fakes.accountCalls++;
      return { data: fakes.accounts, error: null };
    },
  },
}));
vi.mock('../../foundation/feedback', () => ({ ToastHost: fakes.marker('ToastHost') }));
vi.mock('../../channels/sidebar/ChannelSidebar', () => ({
  ChannelSidebar: (props: { onOpenSettings: () => void }) => {
    if (fakes.failing === 'sidebar') throw new Error('sidebar fault');
    const element = fakes.marker('ChannelSidebar')();
    element.onclick = () => props.onOpenSettings();
    return element;
  },
}));
vi.mock('../../channels/chat/ChatView', () => ({
  ChatView: () => {
    if (fakes.failing === 'chat') throw new Error('chat fault');
    return fakes.marker('ChatView')();
  },
}));
vi.mock('../../channels/commands/useChatCommands', () => ({ useChatCommands: () => ({}) }));
vi.mock('../../channels/moderation/ModerationLayer', () => ({
  ModerationLayer: fakes.marker('ModerationLayer'),
}));
vi.mock('../../channels/moderation/useModerationOpeners', () => ({
  useModerationOpeners: () => ({ sidebar: {}, chat: {} }),
}));
vi.mock('../../voice/audio/MicConsentPrompt', () => ({ MicConsentPrompt: fakes.marker('MicConsentPrompt') }));
// The settings window as a marker that shows what the layout hands it.
vi.mock('../../settings/SettingsModal', () => ({
  SettingsModal: (props: {
    initialTab?: string;
    initialSetting?: string;
    forceLinkRoblox: boolean;
    onClose: () => void;
  }) => {
    const element = fakes.marker('SettingsModal')();
    element.dataset.props = JSON.stringify([props.initialTab, props.initialSetting, props.forceLinkRoblox]);
    element.onclick = () => props.onClose();
    return element;
  },
}));
vi.mock('../../voice/keybinds/KeybindController', () => ({
  KeybindController: fakes.marker('KeybindController'),
}));
vi.mock('../../voice/remote/RemoteControlBridge', () => ({
  RemoteControlBridge: fakes.marker('RemoteControlBridge'),
}));
vi.mock('../../voice/remote/TakenOverScreen', () => ({ TakenOverScreen: fakes.marker('TakenOverScreen') }));
vi.mock('../../foundation/update/UpdateBanner', () => ({ UpdateBanner: fakes.marker('UpdateBanner') }));
vi.mock('../../foundation/update/ChangelogDialog', () => ({
  ChangelogDialog: fakes.marker('ChangelogDialog'),
}));
vi.mock('../../voice/profileLaunch/ProfileLaunchPicker', () => ({
  ProfileLaunchPicker: fakes.marker('ProfileLaunchPicker'),
}));

beforeEach(() => {
  Object.assign(fakes, {
    channelRefreshes: 0,
    roleRefreshes: 0,
    accounts: [{ providerId: 'roblox' }],
    accountCalls: 0,
    failing: null,
    reported: [],
  });
  vi.spyOn(document, 'hasFocus').mockReturnValue(false);
  fakeWebGl().install();
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

const show = () =>
  render(() => (
    <I18nProvider>
      <ThemeProvider>
        <DesktopLayout setIsLoggedIn={() => {}} />
      </ThemeProvider>
    </I18nProvider>
  ));
const root = () => document.querySelector<HTMLElement>('[data-view="desktop-layout"]')!;
const frame = () => document.querySelector<HTMLElement>('[data-view="application-frame"]')!;
const settle = () => new Promise((resolve) => setTimeout(resolve));
const blurred = () => frame().classList.contains('blur-sm');
const modal = () => root().querySelector<HTMLElement>('[data-marker="SettingsModal"]');

describe('the desktop layout', () => {
  it('at mount forgets the tutorial, refreshes channels and roles and asks for the accounts once', async () => {
    localStorage.setItem('tolvo-tutorial-seen', 'true');
    show();
    await settle();
    expect(localStorage.getItem('tolvo-tutorial-seen')).toBeNull();
    expect([fakes.channelRefreshes, fakes.roleRefreshes, fakes.accountCalls]).toEqual([1, 1, 1]);
  });

  it('mounts its places in their order, the background first and the frame last', () => {
    show();
    const places = [...root().children].map(
      (child) =>
        (child as HTMLElement).dataset.marker ?? (child as HTMLElement).dataset.view ?? child.tagName,
    );
    expect(places).toEqual([
      'CANVAS',
      'ToastHost',
      'MicConsentPrompt',
      'ModerationLayer',
      'KeybindController',
      'RemoteControlBridge',
      'TakenOverScreen',
      'UpdateBanner',
      'ChangelogDialog',
      'ProfileLaunchPicker',
      'application-frame',
    ]);
    expect(
      [...frame().querySelectorAll<HTMLElement>('[data-marker]')].map((element) => element.dataset.marker),
    ).toEqual(['ChannelSidebar', 'ChatView']);
  });

  it.each([
    ['sidebar', ['ChatView']],
    ['chat', ['ChannelSidebar']],
  ])('a %s that throws shows its own failure and leaves the rest working', (region, working) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    fakes.failing = region;
    show();
    const failed = [...frame().querySelectorAll<HTMLElement>('[data-region-failed]')];
    expect(failed.map((element) => element.dataset.regionFailed)).toEqual([region]);
    expect(
      [...frame().querySelectorAll<HTMLElement>('[data-marker]')].map((element) => element.dataset.marker),
    ).toEqual(working);
    expect(root().querySelector('[data-marker="ToastHost"]')).not.toBeNull();
    expect(fakes.reported).toEqual([{ region }]);
  });

  it("opens the settings from the sidebar's action", async () => {
    show();
    await settle();
    expect(blurred()).toBe(false);
    frame().querySelector<HTMLElement>('[data-marker="ChannelSidebar"]')!.click();
    expect(blurred()).toBe(true);
  });

  it('leaves the background out where the shader is off', () => {
    localStorage.setItem('tolvo-performance-mode', 'true');
    show();
    expect(root().querySelector('canvas')).toBeNull();
  });

  it.each([
    ['ts3', '13px'],
    ['discord', '14px'],
  ])('sets the base text of the design "%s" to %s', (design, size) => {
    localStorage.setItem('design', design);
    show();
    expect(root().style.fontSize).toBe(size);
  });

  it('blurs the frame while the settings show', async () => {
    show();
    await settle();
    expect(blurred()).toBe(false);
    window.dispatchEvent(new CustomEvent(OPEN_SETTINGS_EVENT, { detail: { tab: 'voice' } }));
    expect(blurred()).toBe(true);
    expect(frame().classList.contains('opacity-50')).toBe(true);
  });

  it('mounts the settings window with the tab and setting asked for, and unmounts it on close', async () => {
    show();
    await settle();
    expect(modal()).toBeNull();
    window.dispatchEvent(
      new CustomEvent(OPEN_SETTINGS_EVENT, { detail: { tab: 'Sounds', setting: 'sound.masterVolume' } }),
    );
    expect(JSON.parse(modal()!.dataset.props!)).toEqual(['Sounds', 'sound.masterVolume', false]);
    expect(root().lastElementChild).toBe(frame());
    modal()!.click();
    expect(modal()).toBeNull();
  });

  it('keeps the window open and forced while the Roblox account is missing', async () => {
    fakes.accounts = [{ providerId: 'discord' }];
    show();
    await settle();
    expect(JSON.parse(modal()!.dataset.props!)).toEqual([null, null, true]);
    modal()!.click();
    expect(modal()).not.toBeNull();
    expect(root().querySelector('[data-marker="ProfileLaunchPicker"]')).toBeNull();
  });

  it('blurs the frame for a member without a Roblox account', async () => {
    fakes.accounts = [{ providerId: 'discord' }];
    show();
    await settle();
    expect(blurred()).toBe(true);
  });
});
