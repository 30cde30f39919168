// The guidance controller's place in the signed-in desktop layout: it runs only inside the desktop host, where the
// page has a GPS session, and renders nothing.
import { useRoles } from '../channels/roles/RoleProvider';
import { useI18n } from '../i18n/I18nProvider';
import { overlayEvents, sendOverlayGps } from '../overlay/overlayEventBus';
import { onOverlayEvent } from '../overlay/useOverlayEvent';
import { isDesktopHost } from '../platform/desktopHost';
import { useTheme } from '../preferences/ThemeProvider';
import { bindLabel } from '../voice/keybinds/keybind';
import { useKeybinds } from '../voice/keybinds/KeybindsProvider';
import { useChat } from '../voice/realtime/ChatProvider';
import { currentRobloxId } from './currentPlayer';
import { createGpsController } from './gpsController';
import { useGpsSession } from './GpsSessionProvider';
import { gpsVoicePack } from './gpsVoicePack';
import { useRoadNetwork } from './roadNetworkStore';

export function GpsController() {
  if (!isDesktopHost()) return null;
  const session = useGpsSession();
  if (!session) return null;
  const chat = useChat();
  const roles = useRoles();
  const keybinds = useKeybinds();
  const { locale } = useI18n();
  createGpsController({
    session,
    realtime: {
      mapSelf: chat.mapSelf,
      players: chat.mapPlayers,
      roadAlerts: chat.roadAlerts,
      alarms: chat.mapAlarms,
      subscribeMap: chat.subscribeMap,
      unsubscribeMap: chat.unsubscribeMap,
    },
    gameId: currentRobloxId,
    roads: useRoadNetwork(),
    preferences: useTheme(),
    can: (flag) => roles.can(flag),
    locale,
    acceptAltRouteKey: () => {
      const bind = keybinds.binds.acceptAltRoute;
      return bind?.code ? bindLabel(bind) : null;
    },
    voice: gpsVoicePack(),
    listen: (event, handler) => void onOverlayEvent(event, handler),
    send: (payload) => void sendOverlayGps(payload),
  });
  return null;
}
