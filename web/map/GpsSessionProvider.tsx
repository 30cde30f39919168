// The main page's one GPS session. Only the desktop host guides: in a browser the page has no session, and the
// map and responding to calls offer no navigation.
import { createContext, onCleanup, useContext, type ParentProps } from 'solid-js';
import { provideCallNavigation } from '../dispatch/callNavigation';
import { isDesktopHost } from '../platform/desktopHost';
import { GpsSession } from './gpsSession';

const GpsSessionContext = createContext<{ session: GpsSession | null }>();

export function GpsSessionProvider(props: ParentProps) {
  const session = isDesktopHost() ? new GpsSession() : null;
  if (session) {
    const withdraw = provideCallNavigation(session);
    onCleanup(() => {
      withdraw();
      session.cancelNavigation();
    });
  }
  return <GpsSessionContext.Provider value={{ session }}>{props.children}</GpsSessionContext.Provider>;
}

/** The page's session, or null outside the desktop host. */
export function useGpsSession(): GpsSession | null {
  const held = useContext(GpsSessionContext);
  if (!held) throw new Error('useGpsSession must be used within a GpsSessionProvider');
  return held.session;
}
