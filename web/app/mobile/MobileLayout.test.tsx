// The mobile layout over fake stores, with the pieces it mounts from elsewhere as markers: the first visit's push-to-talk,
// the transmit button and a hidden page, the map tab and the call alerts behind View Map, the calls badge, and
// the order of the mounted pieces.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { PermissionFlag } from '../../channels/permissions';
import { setCurrentTeam } from '../../map/currentPlayer';
import MobileLayout from './MobileLayout';
import {
  fakeCall as call,
  NOW_S,
  fakeStores,
  hidePage,
  renderMobile,
  resetFakeStores,
  showPage,
} from '../../voice/mobile/mobileTestKit';

const marker = vi.hoisted(() => (name: string) => () => {
  const element = document.createElement('i');
  element.dataset.marker = name;
  return element;
});
vi.mock(
  '../../voice/VoiceProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.voice,
);
vi.mock(
  '../../voice/realtime/ChatProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.chat,
);
vi.mock(
  '../../channels/roles/RoleProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.roles,
);
vi.mock(
  '../../channels/ChannelProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.channels,
);
vi.mock(
  '../../voice/keybinds/KeybindsProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.keybinds,
);
vi.mock(
  '../../map/mapAreasStore',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.areas,
);
vi.mock('../../foundation/feedback', () => ({ ToastHost: marker('ToastHost') }));
vi.mock('../../voice/audio/MicConsentPrompt', () => ({ MicConsentPrompt: marker('MicConsentPrompt') }));
vi.mock('../../voice/remote/TakenOverScreen', () => ({ TakenOverScreen: marker('TakenOverScreen') }));
vi.mock('../../voice/profileLaunch/ProfileLaunchPicker', () => ({
  ProfileLaunchPicker: marker('ProfileLaunchPicker'),
}));
vi.mock('../../foundation/update/ChangelogDialog', () => ({ ChangelogDialog: marker('ChangelogDialog') }));
vi.mock('../../channels/moderation/NicknameDialog', () => ({ NicknameDialog: marker('NicknameDialog') }));
vi.mock('./mobileMapData', () => ({ MobileMapData: (props: { children: unknown }) => props.children }));
vi.mock('../../map/live/MapView', () => ({ MapView: marker('MapView') }));
vi.mock('../../dispatch/mdtView', () => ({ MdtView: marker('MdtView') }));
vi.mock('../../community/feedback/MobileFeedbackPage', () => ({
  MobileFeedbackPage: marker('MobileFeedbackPage'),
}));
vi.mock('../../bodycam/BodycamGrid', () => ({ BodycamGrid: marker('BodycamGrid') }));

beforeEach(() => {
  vi.useFakeTimers({
    now: NOW_S * 1000,
    toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date'],
  });
  localStorage.setItem('tolvo-locale', 'en');
  resetFakeStores();
});
afterEach(() => {
  cleanup();
  showPage();
  vi.useRealTimers();
  localStorage.clear();
  setCurrentTeam(null);
});

const tabNames = () => screen.getAllByRole('tab').map((tab) => tab.dataset.mobileTab);

it('mounts its pieces in order, refreshes the channels and roles, and resumes audio on any touch', () => {
  renderMobile(() => <MobileLayout onLogout={() => {}} />);
  const markers = [...document.querySelectorAll<HTMLElement>('[data-marker]')].map(
    (item) => item.dataset.marker,
  );
  expect(markers).toEqual([
    'ToastHost',
    'MicConsentPrompt',
    'TakenOverScreen',
    'ProfileLaunchPicker',
    'ChangelogDialog',
    'NicknameDialog',
  ]);
  const { channels, roles, voice } = fakeStores.current;
  expect(channels.refresh).toHaveBeenCalledTimes(1);
  expect(roles.refresh).toHaveBeenCalledTimes(1);
  fireEvent.pointerDown(screen.getByText('Channels', { selector: 'h1' }));
  expect(voice.resumeAudio).toHaveBeenCalledTimes(1);
});

it('starts a first visit in push-to-talk; holding to talk ends when the page is hidden', () => {
  renderMobile(() => <MobileLayout onLogout={() => {}} />);
  const { voice } = fakeStores.current;
  expect(voice.setInputMode).toHaveBeenCalledWith('ptt');
  const talk = screen.getByRole('button', { name: 'Hold to talk' });
  fireEvent.pointerDown(talk, { pointerId: 1 });
  expect(voice.transmitting()).toBe(true);
  screen.getByRole('button', { name: 'Talking…' });
  hidePage();
  expect(voice.setTransmitting.mock.calls).toEqual([[true], [false]]);
});

it('keeps the input mode of an earlier visit', () => {
  localStorage.setItem('tolvo-input-mode', 'vad');
  renderMobile(() => <MobileLayout onLogout={() => {}} />);
  expect(fakeStores.current.voice.setInputMode).not.toHaveBeenCalled();
});

it('shows the map tab and the call alerts only with View Map, falling back to the channels', () => {
  const { roles, chat } = fakeStores.current;
  setCurrentTeam('police');
  renderMobile(() => <MobileLayout onLogout={() => {}} />);
  expect(tabNames()).toEqual(['channels', 'whispers', 'chat', 'calls']);
  chat.setMapAlarms([call(7)]);
  expect(chat.subscribeMap).not.toHaveBeenCalled();
  expect(document.querySelector('[data-view="mobile-call-alert"]')).toBeNull();

  roles.setRights([PermissionFlag.VIEW_MAP]);
  expect(tabNames()).toEqual(['channels', 'whispers', 'chat', 'map', 'calls']);
  fireEvent.click(screen.getByRole('tab', { name: 'Map' }));
  expect(document.querySelector('[data-marker="MapView"]')).not.toBeNull();
  roles.setRights([]);
  expect(screen.getByRole('tab', { name: 'Channels' }).getAttribute('aria-selected')).toBe('true');
  expect(document.querySelector('[data-marker="MapView"]')).toBeNull();
});

it('counts the active calls of the team on the calls tab, every 5 s', () => {
  const { chat } = fakeStores.current;
  setCurrentTeam('police');
  localStorage.setItem('tolvo-call-max-age-min', '3');
  chat.setMapAlarms([
    call(1, { StartedAt: NOW_S - 170 }),
    call(2, { StartedAt: undefined }),
    call(3, { Team: 'fire' }),
    call(4),
  ]);
  renderMobile(() => <MobileLayout onLogout={() => {}} />);
  const badge = () => document.querySelector('[data-calls-badge]')?.textContent;
  expect(badge()).toBe('3');
  vi.advanceTimersByTime(5000);
  expect(badge()).toBe('3');
  vi.advanceTimersByTime(10_000);
  expect(badge()).toBe('2');
});

it('leads back from the feedback to the settings, and from the settings to the tab', () => {
  renderMobile(() => <MobileLayout onLogout={() => {}} />);
  fireEvent.click(screen.getByRole('button', { name: 'Settings' }));
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Settings');
  fireEvent.click(screen.getByRole('button', { name: 'Report a problem' }));
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Report a problem');
  fireEvent.click(screen.getByRole('button', { name: 'Back' }));
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Settings');
  fireEvent.click(screen.getByRole('button', { name: 'Back' }));
  expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Channels');
});
