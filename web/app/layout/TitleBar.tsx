// The main window has no system frame: this bar stands in for it in the
// desktop host, above every view. Dragging the bar moves the window (the
// shell's page script acts on its drag-region attribute); its buttons do not.
import { Show, type JSX } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopHost } from '../../platform/desktopHost';
import { isMacOS } from '../../platform/platform';
import { windowOf } from '../../shell/window';
import { pendingUpdateVersion } from '../../foundation/update/updateState';
import { RegionBoundary } from '../../foundation/RegionBoundary';

// A window call that fails leaves the window as it is; there is nothing the bar could say about it.
const windowCall = (call: (window: ReturnType<typeof windowOf>) => Promise<void>) => () =>
  void call(windowOf()).catch(() => {});
const minimize = windowCall((window) => window.minimize());
const toggleMaximize = windowCall((window) => window.toggleMaximize());
// Through the host's close behaviour: it asks, sends to the tray or quits.
const close = windowCall((window) => window.close());

// Orange while the updater knows a newer version that is not installed yet.
function StatusDot() {
  return (
    <span
      data-update-pending={pendingUpdateVersion() !== null}
      class={
        'size-2.5 rounded-[3px] ' +
        (pendingUpdateVersion() === null
          ? 'bg-green-500 shadow-[0_0_6px_rgb(34_197_94/0.8)]'
          : 'bg-orange-500 shadow-[0_0_6px_rgb(249_115_22/0.8)]')
      }
    />
  );
}

function TitleArea(props: { class?: string }) {
  return (
    <div data-nimbra-drag-region class={'flex h-full items-center gap-2 px-3 ' + (props.class ?? '')}>
      <StatusDot />
      <span class="text-xs font-medium text-fg-muted">Corvane</span>
    </div>
  );
}

function MacButton(props: { label: string; colour: string; onClick: () => void; children: JSX.Element }) {
  return (
    <button
      type="button"
      aria-label={props.label}
      onClick={props.onClick}
      class="flex size-3 items-center justify-center rounded-full text-[9px] leading-none text-black/70"
      style={{ 'background-color': props.colour }}
    >
      <span class="opacity-0 group-hover:opacity-100">{props.children}</span>
    </button>
  );
}

function MacLayout() {
  const { t } = useI18n();
  return (
    <>
      <div class="group flex items-center gap-2 px-3">
        <MacButton label={t('titlebar.close')} colour="#ff5f57" onClick={close}>
          ×
        </MacButton>
        <MacButton label={t('titlebar.minimize')} colour="#febc2e" onClick={minimize}>
          −
        </MacButton>
        <MacButton label={t('titlebar.maximize')} colour="#28c840" onClick={toggleMaximize}>
          ⤢
        </MacButton>
      </div>
      <TitleArea class="justify-center" />
      <div />
    </>
  );
}

function WindowButton(props: {
  label: string;
  danger?: boolean;
  onClick: () => void;
  children: JSX.Element;
}) {
  return (
    <button
      type="button"
      aria-label={props.label}
      onClick={props.onClick}
      class={
        'flex h-full w-11 items-center justify-center text-fg-faint transition-colors hover:text-fg ' +
        (props.danger ? 'hover:bg-red-600' : 'hover:bg-fg/10')
      }
    >
      {props.children}
    </button>
  );
}

function OtherLayout() {
  const { t } = useI18n();
  return (
    <>
      <TitleArea class="flex-1" />
      <WindowButton label={t('titlebar.minimize')} onClick={minimize}>
        <span class="h-px w-2.5 bg-current" />
      </WindowButton>
      <WindowButton label={t('titlebar.maximize')} onClick={toggleMaximize}>
        <span class="size-2.5 border border-current" />
      </WindowButton>
      <WindowButton label={t('titlebar.close')} danger onClick={close}>
        <span class="text-base leading-none">×</span>
      </WindowButton>
    </>
  );
}

export function TitleBar() {
  return (
    <Show when={isDesktopHost()}>
      <header
        data-nimbra-drag-region
        class={
          'dark-surface relative z-[10000] h-8 shrink-0 select-none border-b border-fg/10 bg-neutral-950 ' +
          (isMacOS() ? 'grid grid-cols-3' : 'flex')
        }
      >
        <RegionBoundary region="title-bar" class="h-full flex-1 !py-0">
          <Show when={isMacOS()} fallback={<OtherLayout />}>
            <MacLayout />
          </Show>
        </RegionBoundary>
      </header>
    </Show>
  );
}
