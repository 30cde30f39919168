// The settings page's live picture of the HUD: a game screenshot with one box per overlay where the layout
// would put it. A box toggles its overlay on a click, or jumps to that overlay's settings on a double click.
import { createMemo, For, onCleanup } from 'solid-js';
import { useI18n } from '../i18n/I18nProvider';
import { cx, focusRing } from '../foundation/uiKit/styles';
import type { SlotKind } from './overlayEventBus';
import type { PreviewBox } from './overlayLayout';

/** How long a click waits for a second one before it toggles. */
export const SINGLE_CLICK_DELAY_MS = 240;

export interface PreviewItem {
  kind: SlotKind;
  label: string;
  on: boolean;
  toggle: () => void;
  openSection: () => void;
}

const percent = (fraction: number) => `${fraction * 100}%`;

export function OverlayPreview(props: { items: PreviewItem[]; boxes: Record<SlotKind, PreviewBox> }) {
  const { t } = useI18n();
  let pendingClick: ReturnType<typeof setTimeout> | undefined;
  const cancelClick = () => clearTimeout(pendingClick);
  onCleanup(cancelClick);

  // A double click begins with a click, so a click toggles only when no second one follows in time.
  const clickLater = (item: PreviewItem) => {
    cancelClick();
    pendingClick = setTimeout(item.toggle, SINGLE_CLICK_DELAY_MS);
  };
  const openNow = (item: PreviewItem) => {
    cancelClick();
    item.openSection();
  };
  const onKey = (event: KeyboardEvent, item: PreviewItem) => {
    if (event.key === 'Enter') openNow(item);
    else if (event.key === ' ') item.toggle();
    else return;
    event.preventDefault();
  };

  return (
    <div
      class="relative w-full overflow-hidden rounded-xl bg-neutral-900"
      style={{ 'aspect-ratio': '16 / 9' }}
    >
      <img
        src="/images/overlay-preview-game.webp"
        alt=""
        draggable={false}
        class="absolute inset-0 size-full object-cover"
      />
      <For each={props.items}>
        {(item) => {
          const box = createMemo(() => props.boxes[item.kind]);
          return (
            <div
              role="button"
              tabIndex={0}
              aria-pressed={item.on}
              aria-label={item.label}
              title={t('settings.overlays.boxHint')}
              data-overlay-box={item.kind}
              onClick={() => clickLater(item)}
              onDblClick={() => openNow(item)}
              onKeyDown={(event) => onKey(event, item)}
              style={{
                left: percent(box().x),
                top: percent(box().y),
                width: percent(box().w),
                height: percent(box().h),
              }}
              class={cx(
                'absolute flex cursor-pointer select-none flex-wrap content-center items-center justify-center gap-x-1 overflow-hidden rounded-md border-2 px-1 text-center text-[0.625rem] font-medium leading-tight text-white',
                item.on
                  ? 'border-solid border-sky-400 bg-sky-950/80'
                  : 'border-dashed border-white/50 bg-black/70',
                focusRing,
              )}
            >
              {/* The name and the state share a line where the box is too low for two. */}
              <span class="max-w-full truncate">{item.label}</span>
              <span class="max-w-full truncate text-neutral-300">
                {item.on
                  ? t(box().custom ? 'settings.overlays.custom' : 'settings.overlays.auto')
                  : t('settings.overlays.off')}
              </span>
            </div>
          );
        }}
      </For>
    </div>
  );
}
