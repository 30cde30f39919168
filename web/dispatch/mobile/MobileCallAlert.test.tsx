// The new-call alerts over a fake map feed and fake timers: only calls started after the switch-on ring, each
// call once, one card at a time; tapping, closing and responding move on; switching off forgets the queue.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { PermissionFlag } from '../../channels/permissions';
import { setCurrentTeam } from '../../map/currentPlayer';
import { MobileCallAlert } from './MobileCallAlert';
import {
  CALL_ALERT_SOUND_KEY,
  CALL_ALERTS_KEY,
  useMobilePreferences,
  type MobilePreferences,
} from '../../foundation/mobile/mobilePreferences';
import {
  fakeCall as call,
  NOW_S,
  fakeStores,
  renderMobile,
  resetFakeStores,
} from '../../voice/mobile/mobileTestKit';

const tone = vi.hoisted(() => vi.fn());
vi.mock('../../voice/sounds/tones', () => ({ playAlertTone: tone }));
vi.mock(
  '../../voice/realtime/ChatProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.chat,
);
vi.mock(
  '../../channels/roles/RoleProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.roles,
);
vi.mock(
  '../../map/mapAreasStore',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.areas,
);

const DURATION_MS = 10_000;
const vibrate = vi.fn();

beforeEach(() => {
  vi.useFakeTimers({ now: NOW_S * 1000 });
  localStorage.setItem('tolvo-locale', 'en');
  localStorage.setItem('tolvo-alert-overlay-duration', String(DURATION_MS));
  tone.mockReset();
  vibrate.mockReset();
  Object.defineProperty(navigator, 'vibrate', { value: vibrate, configurable: true });
  resetFakeStores().roles.setRights([PermissionFlag.VIEW_MAP]);
  setCurrentTeam('police');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  localStorage.clear();
  setCurrentTeam(null);
});

const card = () => document.querySelector('[data-view="mobile-call-alert"]');

function mount() {
  const opened = vi.fn();
  let preferences!: MobilePreferences;
  renderMobile(() => {
    preferences = useMobilePreferences();
    return <MobileCallAlert onOpenCalls={opened} />;
  });
  return { opened, preferences };
}

it('alerts each new call of the team once, never one that was running before, and shows them one at a time', () => {
  const { chat } = fakeStores.current;
  chat.setMapAlarms([call(1, { StartedAt: NOW_S - 30 })]);
  mount();
  expect(chat.subscribeMap).toHaveBeenCalledTimes(1);
  expect(card()).toBeNull();

  chat.setMapAlarms([call(1, { StartedAt: NOW_S - 30 }), call(2), call(3, { Team: 'fire' }), call(4)]);
  chat.setMapAlarms([call(4), call(2), call(1, { StartedAt: NOW_S - 30 })]);
  expect(tone).toHaveBeenCalledTimes(1);
  expect(vibrate.mock.calls).toEqual([[[120, 60, 120]]]);
  expect(card()?.textContent).toContain('New call · #2');
  vi.advanceTimersByTime(DURATION_MS - 1);
  expect(card()?.textContent).toContain('#2');
  vi.advanceTimersByTime(1);
  expect(card()?.textContent).toContain('#4');
  vi.advanceTimersByTime(DURATION_MS);
  expect(card()).toBeNull();
});

it('opens the calls tab on a tap, moves on when closed, and keeps a responded card 1.5 s', () => {
  const { chat } = fakeStores.current;
  const { opened } = mount();
  chat.setMapAlarms([call(2), call(3), call(4)]);
  fireEvent.click(card()!);
  expect(opened).toHaveBeenCalledTimes(1);
  expect(card()?.textContent).toContain('#3');
  fireEvent.click(screen.getByRole('button', { name: 'Close' }));
  expect(opened).toHaveBeenCalledTimes(1);
  expect(card()?.textContent).toContain('#4');
  fireEvent.click(screen.getByRole('button', { name: 'Respond' }));
  expect(chat.setDutyStatus).toHaveBeenCalledWith({ status: 'Responding to call #4' });
  vi.advanceTimersByTime(1499);
  expect(card()).not.toBeNull();
  vi.advanceTimersByTime(1);
  expect(card()).toBeNull();
});

it('stays quiet without sound, and switching off drops the feed and the queue', () => {
  localStorage.setItem(CALL_ALERT_SOUND_KEY, 'false');
  const { chat } = fakeStores.current;
  const { preferences } = mount();
  chat.setMapAlarms([call(2), call(3)]);
  expect(tone).not.toHaveBeenCalled();
  expect(vibrate).toHaveBeenCalledTimes(1);
  preferences.setCallAlerts(false);
  expect(localStorage.getItem(CALL_ALERTS_KEY)).toBe('false');
  expect(chat.unsubscribeMap).toHaveBeenCalledTimes(1);
  expect(card()).toBeNull();
  // Switched on again later, the calls of before stay quiet.
  vi.advanceTimersByTime(5000);
  preferences.setCallAlerts(true);
  expect(chat.subscribeMap).toHaveBeenCalledTimes(2);
  expect(card()).toBeNull();
});

it("keeps the card, the feed and the switch-on time through a refresh of the member's rights that keeps the map", () => {
  const { chat, roles } = fakeStores.current;
  mount();
  chat.setMapAlarms([call(2)]);
  expect(card()?.textContent).toContain('#2');
  // The rights come again, as at every role refresh, with the map right still in them.
  roles.setRights([PermissionFlag.VIEW_MAP, PermissionFlag.VIEW_MAP]);
  expect(card()?.textContent).toContain('#2');
  expect(chat.subscribeMap).toHaveBeenCalledTimes(1);
  expect(chat.unsubscribeMap).not.toHaveBeenCalled();
  // A call that started just before the refresh still rings.
  vi.advanceTimersByTime(DURATION_MS);
  chat.setMapAlarms([call(2), call(5, { StartedAt: NOW_S + 1 })]);
  expect(card()?.textContent).toContain('#5');
});
