// The chat header's map button and the live map it opens over the main window's page, fed from the realtime
// store, the preferences and the member's rights. The map exists only while it is open, so a closed map holds
// no map feed.
import { createSignal, Show } from 'solid-js';
import { Portal } from 'solid-js/web';
import { useRoles } from '../../channels/roles/RoleProvider';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { mapDataFromChat, MapDataProvider } from './mapData';
import { MapView } from './MapView';

export function LiveMapButton() {
  const { t } = useI18n();
  const data = mapDataFromChat(useChat(), useTheme(), useRoles().can);
  const [open, setOpen] = createSignal(false);
  return (
    <>
      <button
        type="button"
        title={t('chat.openMap')}
        class="rounded-md px-2 py-1 text-sm hover:bg-white/10"
        onClick={() => setOpen(true)}
      >
        {t('chat.map')}
      </button>
      <Show when={open()}>
        <Portal>
          <div
            role="dialog"
            aria-modal="true"
            aria-label={t('map.liveMap')}
            class="app-portal fixed inset-0 z-[90] bg-black/60 p-4"
          >
            <div class="h-full w-full overflow-hidden rounded-xl shadow-2xl">
              <MapDataProvider data={data}>
                <MapView onClose={() => setOpen(false)} />
              </MapDataProvider>
            </div>
          </div>
        </Portal>
      </Show>
    </>
  );
}
