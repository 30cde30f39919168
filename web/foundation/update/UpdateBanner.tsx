// The notice while an update installs, and the start-up run with the background checks after it.
import { onMount, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopHost } from '../../platform/desktopHost';
import {
  claimBannerStart,
  pendingUpdateVersion,
  pollForUpdate,
  runUpdateOnce,
  updateInstalling,
  updateProgress,
} from './updateState';

export const updatePollIntervalMs = 600_000;

export function UpdateBanner() {
  const { t } = useI18n();

  onMount(() => {
    if (!isDesktopHost() || !claimBannerStart()) return;
    void runUpdateOnce().then((result) => {
      if (result === 'installing') return;
      // Lives as long as the page: a pending version waits for the user, so ticks then do nothing.
      setInterval(() => {
        if (pendingUpdateVersion() === null) void pollForUpdate();
      }, updatePollIntervalMs);
    });
  });

  return (
    <Show when={updateInstalling()}>
      <div
        role="status"
        data-testid="update-banner"
        class="dark-surface fixed left-1/2 top-3 flex -translate-x-1/2 items-center gap-2 rounded-md bg-neutral-900/90 px-4 py-2 text-sm text-white shadow-lg"
        style={{ 'z-index': 150 }}
      >
        <span
          class="h-4 w-4 animate-spin rounded-full border-2 border-fg/30 border-t-fg"
          aria-hidden="true"
        />
        <span>{t('update.installing')}</span> <span class="font-mono text-ok">{updateProgress()}%</span>
      </div>
    </Show>
  );
}
