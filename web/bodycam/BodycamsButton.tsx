// The chat header's bodycams button, for members who may view bodycams: the number of members sharing one
// (red while anyone does), and the grid of their bodycams over the page, fed like the live map from the
// realtime store. The grid exists only while it is open, so a closed grid holds no view. Beside it, in the
// desktop host, the button that opens the grid in a window of its own.
import { createSignal, Show } from 'solid-js';
import { Portal } from 'solid-js/web';
import { useRoles } from '../channels/roles/RoleProvider';
import { PopoutButton } from '../foundation/popout/PopoutButton';
import { cx } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import { mapDataFromChat, MapDataProvider } from '../map/live/mapData';
import { useTheme } from '../preferences/ThemeProvider';
import { useChat } from '../voice/realtime/ChatProvider';
import { BodycamGrid } from './BodycamGrid';
import { useBodycam } from './BodycamProvider';

export function BodycamsButton() {
  const { t } = useI18n();
  const bodycam = useBodycam();
  const chat = useChat();
  const data = mapDataFromChat(chat, useTheme(), useRoles().can);
  const [open, setOpen] = createSignal(false);
  const sharers = () => chat.bodycamSharers().length;
  return (
    <Show when={bodycam.canView()}>
      <button
        type="button"
        title={t('bodycam.gridTitle')}
        class={cx(
          'flex items-center gap-1.5 rounded-md px-2 py-1 text-sm',
          sharers() > 0 ? 'bg-red-600/80 text-white hover:bg-red-600' : 'hover:bg-fg/10',
        )}
        onClick={() => setOpen(true)}
      >
        {t('bodycam.button')}
        <span data-sharer-count class="rounded-full bg-black/30 px-1.5 text-xs tabular-nums">
          {sharers()}
        </span>
      </button>
      <PopoutButton kind="bodycams" title={t('popout.openBodycams')} />
      <Show when={open()}>
        <Portal>
          <MapDataProvider data={data}>
            <BodycamGrid onClose={() => setOpen(false)} />
          </MapDataProvider>
        </Portal>
      </Show>
    </Show>
  );
}
