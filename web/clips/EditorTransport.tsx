// The row under the preview: play or pause, the playhead and total, and the tools that change the edit.
import { createSignal, For, onCleanup, Show } from 'solid-js';
import { SecondaryButton } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import type { CensorKind } from './editDocument';
import { censorColours } from './EditorPreview';
import { formatTimeline } from './thumbnails';
import { useMenuKeys } from '../foundation/uiKit/menuKeys';

const censorKinds: CensorKind[] = ['blur', 'pixelate', 'box'];

export interface EditorTransportProps {
  playing: boolean;
  playhead: number;
  total: number;
  canDelete: boolean;
  cropMode: boolean;
  onTogglePlay: () => void;
  onSplit: () => void;
  onDelete: () => void;
  onToggleCrop: () => void;
  onAddCensor: (kind: CensorKind) => void;
  onBleep: () => void;
  onMusic: () => void;
}

export function EditorTransport(props: EditorTransportProps) {
  const { t } = useI18n();
  const [menuOpen, setMenuOpen] = createSignal(false);
  let menuPlace!: HTMLDivElement;
  let menu: HTMLDivElement | undefined;
  useMenuKeys(
    () => (menuOpen() ? menu : undefined),
    () => setMenuOpen(false),
  );

  // A press anywhere outside the menu and its button closes it.
  const onOutsidePress = (event: PointerEvent) => {
    if (!(event.target instanceof Node) || !menuPlace.contains(event.target)) setMenuOpen(false);
  };
  document.addEventListener('pointerdown', onOutsidePress, true);
  onCleanup(() => document.removeEventListener('pointerdown', onOutsidePress, true));

  return (
    <div class="flex shrink-0 flex-wrap items-center gap-2 border-t border-fg/10 px-4 py-2">
      <SecondaryButton onClick={props.onTogglePlay}>
        {t(props.playing ? 'clips.pause' : 'clips.play')}
      </SecondaryButton>
      <span data-role="playhead" class="text-sm tabular-nums">
        {formatTimeline(props.playhead)} / {formatTimeline(props.total)}
      </span>
      <SecondaryButton title={t('clips.split') + ' (S)'} onClick={props.onSplit}>
        {t('clips.split')}
      </SecondaryButton>
      <SecondaryButton disabled={!props.canDelete} onClick={props.onDelete}>
        {t('clips.deleteSelected')}
      </SecondaryButton>
      <SecondaryButton aria-expanded={props.cropMode} onClick={props.onToggleCrop}>
        {t('clips.zoomTool')}
      </SecondaryButton>
      <div ref={menuPlace} class="relative">
        <SecondaryButton aria-expanded={menuOpen()} onClick={() => setMenuOpen(!menuOpen())}>
          {t('clips.addCensor')}
        </SecondaryButton>
        <Show when={menuOpen()}>
          <div
            ref={menu}
            role="menu"
            class="absolute bottom-full left-0 z-10 mb-1 min-w-40 rounded-md border border-fg/10 bg-raised py-1 shadow-lg"
          >
            <For each={censorKinds}>
              {(kind) => (
                <button
                  type="button"
                  role="menuitem"
                  class="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-fg/10"
                  onClick={() => {
                    setMenuOpen(false);
                    props.onAddCensor(kind);
                  }}
                >
                  <span class="size-3 rounded-sm" style={{ background: censorColours[kind] }} />
                  {t('clips.censor.' + kind)}
                </button>
              )}
            </For>
          </div>
        </Show>
      </div>
      <SecondaryButton title={t('clips.bleepHere')} onClick={props.onBleep}>
        {t('clips.bleepShort')}
      </SecondaryButton>
      <SecondaryButton title={t('clips.addMusic')} onClick={props.onMusic}>
        {t('clips.musicShort')}
      </SecondaryButton>
    </div>
  );
}
