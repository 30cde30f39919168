// The dialog in which the member picks the display or window the host captures. It holds no state: the
// bodycam store fills in the sources and their thumbnails as they arrive, and closes it after a choice.
// Window titles are other programs' text and are only ever shown as text.
import { For, Show } from 'solid-js';
import { Modal } from '../foundation/feedback/Modal';
import { useI18n } from '../i18n/I18nProvider';
import type { CaptureSource } from './bodycamBridge';

export interface CaptureSourcePickerProps {
  open: boolean;
  title?: string;
  sources: CaptureSource[];
  onSelect: (sourceId: string) => void;
  onClose: () => void;
}

function MonitorOutline() {
  return (
    <svg
      viewBox="0 0 24 24"
      class="size-8 text-fg-faint"
      fill="none"
      stroke="currentColor"
      stroke-width="1.5"
    >
      <rect x="3" y="4" width="18" height="12" rx="1.5" />
      <path d="M8 20h8M12 16v4" />
    </svg>
  );
}

function SourceTile(props: { source: CaptureSource; onSelect: (sourceId: string) => void }) {
  return (
    <button
      type="button"
      data-source={props.source.id}
      title={props.source.title}
      class="flex min-w-0 flex-col gap-1 rounded-md p-1 text-left hover:bg-fg/10 focus-visible:outline focus-visible:outline-2"
      onClick={() => props.onSelect(props.source.id)}
    >
      <div class="flex aspect-video w-full items-center justify-center overflow-hidden rounded bg-black">
        <Show
          when={props.source.thumbnail}
          fallback={
            <div
              data-placeholder
              class="flex size-full animate-pulse items-center justify-center bg-neutral-800"
            >
              <MonitorOutline />
            </div>
          }
        >
          {(thumbnail) => <img src={thumbnail()} alt="" class="size-full object-contain" />}
        </Show>
      </div>
      <span class="truncate text-xs">{props.source.title}</span>
    </button>
  );
}

function Section(props: { heading: string; sources: CaptureSource[]; onSelect: (sourceId: string) => void }) {
  return (
    <Show when={props.sources.length > 0}>
      <section class="flex flex-col gap-2">
        <h3 class="text-xs font-semibold uppercase tracking-wide opacity-70">{props.heading}</h3>
        <div class="grid grid-cols-2 gap-2">
          <For each={props.sources}>
            {(source) => <SourceTile source={source} onSelect={props.onSelect} />}
          </For>
        </div>
      </section>
    </Show>
  );
}

export function CaptureSourcePicker(props: CaptureSourcePickerProps) {
  const { t } = useI18n();
  const ofKind = (kind: CaptureSource['kind']) => props.sources.filter((source) => source.kind === kind);
  return (
    <Modal isOpen={props.open} onClose={props.onClose} title={props.title ?? t('bodycam.pickTitle')}>
      <div
        data-view="capture-source-picker"
        class="flex flex-col gap-4 overflow-y-auto"
        style={{ 'max-height': 'calc(60vh / var(--ui-scale, 1))' }}
      >
        <Show
          when={props.sources.length > 0}
          fallback={<p class="py-6 text-center text-sm opacity-70">{t('bodycam.noSources')}</p>}
        >
          <Section heading={t('bodycam.pickScreens')} sources={ofKind('screen')} onSelect={props.onSelect} />
          <Section heading={t('bodycam.pickWindows')} sources={ofKind('window')} onSelect={props.onSelect} />
        </Show>
      </div>
    </Modal>
  );
}
