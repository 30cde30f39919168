import { cleanup, fireEvent, render, screen, waitFor } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setRecordingFolder } from '../../bodycam/recordingSettingsStore';
import { I18nProvider } from '../../i18n/I18nProvider';
import { UserPanel } from './UserPanel';
import { placePanelMenu } from './userPanelPlacement';

const fake = vi.hoisted(() => ({}) as Record<string, any>);
vi.mock('../../voice/VoiceProvider', () => ({ useVoice: () => fake.voice }));
vi.mock('../../voice/realtime/ChatProvider', () => ({ useChat: () => fake.chat }));
vi.mock('../roles/RoleProvider', () => ({ useRoles: () => fake.roles }));
vi.mock('../../bodycam/BodycamProvider', () => ({ useBodycam: () => fake.bodycam }));
vi.mock('../../bodycam/bodycamBridge', () => ({
  bodycamBridge: { diskSpace: (folder: string) => fake.disk(folder) },
}));
vi.mock('../../dispatch/DutyPanel', () => ({ DutyPanel: () => <button type="button">duty</button> }));

const GIB = 1024 ** 3;

function setUp(
  options: {
    rights?: string[];
    canShare?: boolean;
    sharing?: boolean;
    recording?: boolean;
    sourceHidden?: boolean;
    free?: number;
  } = {},
) {
  localStorage.setItem('tolvo-locale', 'en');
  setRecordingFolder('/clips');
  const [muted, setMuted] = createSignal(false);
  fake.voice = {
    muted,
    deafened: () => false,
    toggleMute: vi.fn(() => setMuted(!muted())),
    toggleDeafen: vi.fn(),
  };
  fake.chat = { me: () => ({ userId: 'u1' }), dutyStatuses: () => ({ u1: { status: 'On patrol' } }) };
  fake.roles = { can: (flag: string) => (options.rights ?? []).includes(flag) };
  const [sharing] = createSignal(options.sharing ?? false);
  fake.bodycam = {
    canShare: () => options.canShare ?? false,
    sharing,
    starting: () => false,
    toggleSharing: vi.fn(),
    canRecord: () => true,
    recording: () => options.recording ?? true,
    recordingOnly: () => !(options.sharing ?? false),
    sourceHidden: () => options.sourceHidden ?? false,
    toggleRecordingOnly: vi.fn(),
  };
  fake.disk = vi.fn(async () => ({ free: options.free ?? 20 * GIB, total: 100 * GIB }));
  const onOpenSettings = vi.fn();
  let resolveUser!: (user: { id: string; name: string }) => void;
  const user = {
    promise: new Promise<{ id: string; name: string } | null>((resolve) => (resolveUser = resolve)),
    resolve: (found: { id: string; name: string }) => resolveUser(found),
  };
  render(() => (
    <I18nProvider>
      <UserPanel onOpenSettings={onOpenSettings} loadUser={() => user.promise} />
    </I18nProvider>
  ));
  return { onOpenSettings, user };
}

const menu = () => document.querySelector('[data-user-panel-menu]') as HTMLElement | null;

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('the user panel', () => {
  it('shows the member, toggles mute and opens the settings', async () => {
    const { onOpenSettings, user } = setUp();
    expect(document.querySelector('[data-panel-id]')!.textContent).toBe('N/A');
    user.resolve({ id: 'u1', name: 'Ana' });
    await waitFor(() => expect(document.querySelector('[data-panel-name]')!.textContent).toBe('Ana'));
    expect(document.querySelector('[data-panel-id]')!.textContent).toBe('u1');
    const mute = screen.getByRole('button', { name: 'Mute' });
    fireEvent.click(mute);
    expect(fake.voice.toggleMute).toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Unmute' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: 'Settings' }));
    expect(onOpenSettings).toHaveBeenCalled();
  });

  it.each([
    ['a member', {}, { edit: false, share: false, record: true }, ['REC']],
    [
      'a channel manager who may share',
      { rights: ['Manage Channels'], canShare: true },
      { edit: true, share: true, record: true },
      ['REC'],
    ],
    // The record switch is hidden while sharing, so the share row tells of the recording.
    [
      'a member sharing and recording',
      { canShare: true, sharing: true },
      { edit: false, share: true, record: false },
      ['LIVE', 'REC'],
    ],
    [
      'a member sharing without recording',
      { canShare: true, sharing: true, recording: false },
      { edit: false, share: true, record: false },
      ['LIVE'],
    ],
  ])('offers %s the switches they may use', async (_name, options, shown, badges) => {
    setUp(options);
    fireEvent.click(document.querySelector('[data-panel-member]')!);
    expect(menu()!.textContent).toContain('On patrol');
    const has = (name: string) => screen.queryByRole('switch', { name }) !== null;
    expect({ edit: has('Edit mode'), share: has('Share bodycam'), record: has('Record only') }).toEqual(
      shown,
    );
    expect([...menu()!.querySelectorAll('[data-menu-badge]')].map((badge) => badge.textContent)).toEqual(
      badges,
    );
  });

  it.each([
    ['sharing', { canShare: true, sharing: true }],
    ['recording only', {}],
  ])('says while %s that the captured window is minimised', (_name, options) => {
    setUp({ ...options, sourceHidden: true });
    fireEvent.click(document.querySelector('[data-panel-member]')!);
    expect(document.querySelector('[data-panel-source-hidden]')!.textContent).toMatch(
      /^The window you capture is minimised/,
    );
  });

  it.each([
    [20 * GIB, '20 GB free of 100 GB', false],
    [4.5 * GIB, '4.5 GB free of 100 GB · Running out of space', true],
  ])('shows the recording disk with %i bytes free', async (free, line, low) => {
    setUp({ free });
    fireEvent.click(document.querySelector('[data-panel-member]')!);
    await waitFor(() => expect(document.querySelector('[data-panel-disk]')?.textContent).toBe(line));
    expect(document.querySelector('[data-panel-disk]')!.hasAttribute('data-low')).toBe(low);
    expect(fake.disk).toHaveBeenCalledWith('/clips');
  });

  it('closes its menu on a click outside and when a settings page opens', () => {
    setUp();
    const member = document.querySelector('[data-panel-member]')!;
    fireEvent.click(member);
    fireEvent.mouseDown(menu()!);
    expect(menu()).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(menu()).toBeNull();
    fireEvent.click(member);
    window.dispatchEvent(new CustomEvent('tolvo:open-settings', { detail: { tab: 'Voice' } }));
    expect(menu()).toBeNull();
  });
});

describe('the panel menu placement', () => {
  it.each([
    ['above the bar', { left: 20, top: 700 }, 800, { left: 20, bottom: 108, maxHeight: 684 }],
    ['inside the left edge', { left: 0, top: 700 }, 800, { left: 8, bottom: 108, maxHeight: 684 }],
    ['a bar below the window', { left: 20, top: 900 }, 800, { left: 20, bottom: 8, maxHeight: 884 }],
    ['a bar at the top', { left: 20, top: 10 }, 800, { left: 20, bottom: 798, maxHeight: 0 }],
  ])('%s', (_name, bar, windowHeight, place) => expect(placePanelMenu(bar, windowHeight)).toEqual(place));
});
