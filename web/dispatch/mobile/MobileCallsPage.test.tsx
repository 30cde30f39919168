// The calls tab over a fake map feed: the feed held while shown, the team and age filter, the order, the cards
// kept as they are over feed updates, and responding.
import { cleanup, fireEvent, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { hideCall } from '../cadCallHelpers';
import { setCurrentTeam } from '../../map/currentPlayer';
import { MobileCallsPage } from './MobileCallsPage';
import { fakeCall, NOW_S, fakeStores, renderMobile, resetFakeStores } from '../../voice/mobile/mobileTestKit';

vi.mock(
  '../../voice/realtime/ChatProvider',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.chat,
);
vi.mock(
  '../../map/mapAreasStore',
  async () => (await import('../../voice/mobile/mobileTestKit')).fakeModules.areas,
);

beforeEach(() => {
  vi.useFakeTimers({ now: NOW_S * 1000 });
  localStorage.setItem('tolvo-locale', 'en');
  resetFakeStores();
  setCurrentTeam('police');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  localStorage.clear();
  setCurrentTeam(null);
});

// Call n started n seconds ago.
const call = (number: number, fields: Record<string, unknown> = {}) =>
  fakeCall(number, { StartedAt: NOW_S - number, ...fields });
const shownCalls = () =>
  [...document.querySelectorAll<HTMLElement>('[data-mobile-call]')].map((card) => card.dataset.mobileCall);

it('lists the fresh calls of the team newest first, calls without a start last, and all teams on request', () => {
  const { chat } = fakeStores.current;
  hideCall(9);
  chat.setMapAlarms([
    call(5),
    call(2, { StartedAt: undefined }),
    call(1),
    call(3, { Team: 'fire' }),
    call(4, { StartedAt: NOW_S - 181 }),
    call(9),
  ]);
  const view = renderMobile(() => <MobileCallsPage />);
  expect(chat.subscribeMap).toHaveBeenCalledTimes(1);
  expect(chat.refreshMap).toHaveBeenCalledTimes(1);
  expect(shownCalls()).toEqual(['1', '5', '2']);
  expect(screen.getByText('Active calls: 3')).toBeTruthy();
  fireEvent.click(screen.getByRole('switch', { name: 'My team only' }));
  expect(shownCalls()).toEqual(['1', '3', '5', '2']);
  vi.advanceTimersByTime(180_000);
  expect(shownCalls()).toEqual(['2']);
  view.unmount();
  expect(chat.unsubscribeMap).toHaveBeenCalledTimes(1);
});

it('keeps a card as it is while its call is unchanged, and redraws a changed one', () => {
  const { chat } = fakeStores.current;
  chat.setMapAlarms([call(1), call(2)]);
  renderMobile(() => <MobileCallsPage />);
  const first = document.querySelector('[data-mobile-call="1"]');
  const second = document.querySelector('[data-mobile-call="2"]');
  chat.setMapAlarms([call(1), call(2, { Players: ['Luis:7'] })]);
  expect(document.querySelector('[data-mobile-call="1"]')).toBe(first);
  const changed = document.querySelector('[data-mobile-call="2"]');
  expect(changed).not.toBe(second);
  expect(changed?.textContent).toContain('Units: 1');
});

it('shows the own status, responds to a call and sets the unit available again', () => {
  const { chat } = fakeStores.current;
  chat.setMapAlarms([call(1)]);
  renderMobile(() => <MobileCallsPage />);
  expect(document.querySelector('[data-own-status]')?.textContent).toBe('Available');
  expect(screen.queryByRole('button', { name: 'Set available' })).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Respond' }));
  expect(chat.setDutyStatus).toHaveBeenLastCalledWith({ status: 'Responding to call #1' });
  chat.setDutyStatus.mockClear();
  chat.setDutyStatuses({ u1: { status: 'Responding to call #1', notes: 'Near the pier' } });
  expect(document.querySelector('[data-own-status]')?.textContent).toBe('Responding to call #1');
  screen.getByText('Near the pier');
  expect(document.querySelector('[data-mobile-call="1"]')?.className).toContain('border-amber-500');
  fireEvent.click(screen.getByRole('button', { name: 'Stop responding' }));
  expect(chat.setDutyStatus).toHaveBeenLastCalledWith({ status: 'available' });
  fireEvent.click(screen.getByRole('button', { name: 'Set available' }));
  expect(chat.setDutyStatus).toHaveBeenCalledTimes(2);
});
