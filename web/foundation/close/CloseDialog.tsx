// The question the host asks when the main window is closed in "ask" mode:
// send the window to the tray or quit, remembered for next time. It also
// gives the host the stored choice and the tray's texts at every start.
import { createEffect, createSignal, onCleanup, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopShell } from '../../platform/desktopHost';
import { getShell } from '../../shell/shell';
import { Modal } from '../feedback';
import { PathIcon } from '../uiKit/layout';
import { closeBehaviorStore, type CloseBehavior } from './closeBehaviorStore';
import { applyCloseBehavior, hideToTray, quitApp, type TrayLabels } from './closeCommands';

const INBOX_TRAY =
  'M22 12h-6l-2 3h-4l-2-3H2M5.45 5.11 2 12v6a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2v-6l-3.45-6.89A2 2 0 0 0 16.76 4H7.24a2 2 0 0 0-1.79 1.11z';
const LOG_OUT = 'M9 21H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h4M16 17l5-5-5-5M21 12H9';

export function CloseDialog() {
  return (
    <Show when={isDesktopShell()}>
      <CloseQuestion />
    </Show>
  );
}

function CloseQuestion() {
  const { t } = useI18n();
  const [open, setOpen] = createSignal(false);
  // The tooltip is the product's name in every language.
  const labels = (): TrayLabels => ({ open: t('tray.open'), quit: t('tray.quit'), tooltip: 'Corvane' });

  createEffect(() => {
    closeBehaviorStore.get();
    void applyCloseBehavior(labels());
  });

  let unmounted = false;
  let unlisten: (() => void) | undefined;
  onCleanup(() => {
    unmounted = true;
    unlisten?.();
  });
  void getShell()
    ?.listen('app:close-requested', () => setOpen(true))
    .then((stop) => (unmounted ? stop() : (unlisten = stop)));

  // The host forgets when it asked, so the next close asks again.
  const dismiss = () => {
    if (!open()) return;
    setOpen(false);
    void applyCloseBehavior(labels());
  };

  const choose = async (choice: Exclude<CloseBehavior, 'ask'>) => {
    setOpen(false);
    closeBehaviorStore.set(choice);
    await applyCloseBehavior(labels());
    try {
      await (choice === 'tray' ? hideToTray() : quitApp());
    } catch (error) {
      console.error('[close] action failed:', error);
    }
  };

  const option = (
    choice: Exclude<CloseBehavior, 'ask'>,
    icon: string,
    title: string,
    description: string,
  ) => (
    <button
      type="button"
      class="flex w-full items-start gap-3 rounded-lg border border-fg/10 p-3 text-left hover:bg-fg/5"
      onClick={() => void choose(choice)}
    >
      <PathIcon d={icon} class="mt-0.5 size-5 shrink-0" />
      <span class="flex flex-col gap-0.5">
        <span class="text-sm font-semibold">{title}</span>
        <span class="text-xs text-fg-muted">{description}</span>
      </span>
    </button>
  );

  return (
    <Modal isOpen={open()} onClose={dismiss} zIndexClass="z-[160]" title={t('closeDialog.title')}>
      <div class="flex flex-col gap-3">
        <p class="text-sm text-fg-muted">{t('closeDialog.message')}</p>
        {option('tray', INBOX_TRAY, t('closeDialog.tray'), t('closeDialog.trayDesc'))}
        {option('quit', LOG_OUT, t('closeDialog.quit'), t('closeDialog.quitDesc'))}
        <p class="text-xs text-fg-muted">{t('closeDialog.remember')}</p>
      </div>
    </Modal>
  );
}
