import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { roadFixture } from '../fixtures/roadFixture';
import { RoadNetworkProvider } from '../roadNetworkStore';
import { LiveMapButton } from './LiveMapButton';

// The realtime store's map feed, the preferences and the rights, as the main window's stores offer them.
vi.mock('../../voice/realtime/ChatProvider', async () => {
  const { fakeMapChat } = await import('../fixtures/mapChatFixture');
  const chat = fakeMapChat([
    { Player: 'Ana:a1', Team: 'police', Location: { LocationX: 10, LocationY: 20 } },
  ]);
  return { useChat: () => chat };
});
vi.mock('../../channels/roles/RoleProvider', () => ({
  useRoles: () => ({ can: (flag: string) => flag === 'View Civilians' }),
}));
vi.mock('../../preferences/ThemeProvider', () => ({ useTheme: () => ({ teamCallsOnly: () => false }) }));
vi.mock('../mapImageCache', () => ({
  mapImageUrl: () => '',
  mapImageMissing: () => true,
  mapImageBroken: () => {},
  mapStyle: () => 'plain',
  setMapStyle: () => {},
}));
vi.mock('../mapAreasStore', () => ({
  useMapAreas: () => ({ nearArea: () => null, nearestRegion: () => null }),
}));

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

it('opens the live map over the page on the realtime feed, and closing it ends the feed', () => {
  localStorage.setItem('tolvo-locale', 'en');
  const roads = { getRoadNetwork: async () => ({ version: 1, updatedAt: 0, network: roadFixture }) };
  render(() => (
    <I18nProvider>
      <RoadNetworkProvider service={roads}>
        <LiveMapButton />
      </RoadNetworkProvider>
    </I18nProvider>
  ));
  const button = screen.getByRole('button', { name: 'Map' });
  expect(button.title).toBe('Open the live map');
  expect(screen.queryByRole('dialog', { name: 'Live map' })).toBeNull();
  fireEvent.click(button);
  const dialog = screen.getByRole('dialog', { name: 'Live map' });
  expect(dialog.textContent).toContain('1 player online');
  // The member may see civilians, so the map offers their layer.
  expect(screen.getByRole('button', { name: /civilians/i })).toBeTruthy();
  expect(useChat().subscribeMap).toHaveBeenCalledTimes(1);
  fireEvent.click(screen.getByRole('button', { name: 'Close' }));
  expect(screen.queryByRole('dialog', { name: 'Live map' })).toBeNull();
  expect(useChat().unsubscribeMap).toHaveBeenCalledTimes(1);
});
