// The chat header's map button and the live map it opens over the main window's page, fed from the realtime
// store, the preferences, the member's rights and the page's GPS session. The map exists only while it is open,
// so a closed map holds no map feed. Beside it, in the desktop host, the button that opens the map in a window of its
// own.
import { HeaderDialogButton } from '../../channels/chat/HeaderDialogButton';
import { PopoutButton } from '../../foundation/popout/PopoutButton';
import { RegionBoundary } from '../../foundation/RegionBoundary';
import { useRoles } from '../../channels/roles/RoleProvider';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { useGpsSession } from '../GpsSessionProvider';
import { mapDataFromChat, MapDataProvider } from './mapData';
import { MapView } from './MapView';

export function LiveMapButton() {
  const { t } = useI18n();
  const data = mapDataFromChat(useChat(), useTheme(), useRoles().can, useGpsSession());
  return (
    <>
      <HeaderDialogButton label={t('chat.map')} title={t('chat.openMap')} dialogLabel={t('map.liveMap')}>
        {(close) => (
          <MapDataProvider data={data}>
            <RegionBoundary region="map" class="h-full">
              <MapView onClose={close} />
            </RegionBoundary>
          </MapDataProvider>
        )}
      </HeaderDialogButton>
      <PopoutButton kind="map" title={t('popout.openMap')} />
    </>
  );
}
