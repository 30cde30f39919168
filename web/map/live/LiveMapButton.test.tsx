import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { setShellForTests } from '../../shell/shell';
import { useChat } from '../../voice/realtime/ChatProvider';
import { roadFixture } from '../fixtures/roadFixture';
import type { GpsSession } from '../gpsSession';
import { GpsSessionProvider, useGpsSession } from '../GpsSessionProvider';
import { RoadNetworkProvider } from '../roadNetworkStore';
import { LiveMapButton } from './LiveMapButton';

// The realtime store's map feed, the preferences and the rights, as the main window's stores offer them. The
// call lies on junction 5 of the road fixture.
vi.mock('../../voice/realtime/ChatProvider', async () => {
  const { fakeMapChat } = await import('../fixtures/mapChatFixture');
  const chat = {
    ...fakeMapChat([{ Player: 'Ana:a1', Team: 'police', Location: { LocationX: 10, LocationY: 20 } }]),
    mapAlarms: () => [{ CallNumber: 5, Team: 'police', Description: 'Pothole', Position: [100, 100] }],
  };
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
  delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
  setShellForTests(undefined);
});

/** The button in the main window's stores; answers the page's GPS session. */
function mountButton(): GpsSession | null {
  localStorage.setItem('tolvo-locale', 'en');
  const roads = { getRoadNetwork: async () => ({ version: 1, updatedAt: 0, network: roadFixture }) };
  let session: GpsSession | null = null;
  const Capture = () => {
    session = useGpsSession();
    return null;
  };
  render(() => (
    <I18nProvider>
      <RoadNetworkProvider service={roads}>
        <GpsSessionProvider>
          <Capture />
          <LiveMapButton />
        </GpsSessionProvider>
      </RoadNetworkProvider>
    </I18nProvider>
  ));
  return session;
}

it('opens the live map over the page on the realtime feed, and closing it ends the feed', () => {
  mountButton();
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

it('offers no navigation in a browser', () => {
  expect(mountButton()).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Map' }));
  fireEvent.click(screen.getByRole('button', { name: 'Call #5' }));
  expect(screen.queryByRole('button', { name: 'Route here' })).toBeNull();
});

it("in the desktop host, draws the session's route once a fix arrives and removes it with the call's cancel", () => {
  // The desktop host's page, with no host behind it: only the session looks.
  Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  setShellForTests(null);
  const session = mountButton()!;
  fireEvent.click(screen.getByRole('button', { name: 'Map' }));
  fireEvent.click(screen.getByRole('button', { name: 'Call #5' }));
  fireEvent.click(screen.getByRole('button', { name: 'Route here' }));
  expect(session.destination()).toMatchObject({ x: 100, y: 100, callNumber: 5 });
  const routeLayer = () => document.querySelector('[data-gps-route]');
  expect(routeLayer()).toBeNull();
  // From junction 4, 100 px west of the call.
  session.updateGps({ x: 0, y: 100 }, roadFixture, 1);
  expect(session.status()).toBe('active');
  expect(routeLayer()?.getAttribute('points')).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Cancel route' }));
  expect(routeLayer()).toBeNull();
  expect(session.status()).toBe('idle');
});
