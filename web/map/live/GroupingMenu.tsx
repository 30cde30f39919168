// The grouping menu of the live map's toolbar: the named distances and a slider; it closes on a click outside
// it or on Escape.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { GROUPING_MAX, groupingChoices, groupingDistance, setGroupingDistance } from './groupingDistance';

export function GroupingMenu() {
  const { t } = useI18n();
  const [open, setOpen] = createSignal(false);
  let root: HTMLDivElement | undefined;
  onMount(() => {
    const outside = (event: PointerEvent) => {
      if (root && !root.contains(event.target as Node)) setOpen(false);
    };
    const escape = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || !open()) return;
      // The key is this menu's: the map around it stays open.
      event.preventDefault();
      setOpen(false);
    };
    document.addEventListener('pointerdown', outside);
    document.addEventListener('keydown', escape);
    onCleanup(() => {
      document.removeEventListener('pointerdown', outside);
      document.removeEventListener('keydown', escape);
    });
  });
  const shown = () => (groupingDistance() === 0 ? t('map.grouping.off') : `${groupingDistance()} px`);
  return (
    <div ref={root} class="relative">
      <button
        type="button"
        aria-expanded={open()}
        class="rounded-md bg-black/60 px-2 py-1 text-sm text-white hover:bg-black/80"
        onClick={() => setOpen((was) => !was)}
      >
        {t('map.grouping.button')}
      </button>
      <Show when={open()}>
        <div
          role="dialog"
          aria-label={t('map.grouping.title')}
          class="absolute right-0 top-full z-30 mt-1 w-64 rounded-md bg-neutral-900/95 p-3 text-sm text-white shadow-lg"
        >
          <div class="font-semibold">{t('map.grouping.title')}</div>
          <p class="mt-1 text-xs text-white/60">{t('map.grouping.hint')}</p>
          <div class="mt-2 flex flex-wrap gap-1">
            <For each={groupingChoices}>
              {(choice) => (
                <button
                  type="button"
                  aria-pressed={groupingDistance() === choice.px}
                  class="rounded px-2 py-0.5"
                  classList={{
                    'bg-white/20': groupingDistance() === choice.px,
                    'bg-white/5': groupingDistance() !== choice.px,
                  }}
                  onClick={() => setGroupingDistance(choice.px)}
                >
                  {t(choice.key)}
                </button>
              )}
            </For>
          </div>
          <label class="mt-3 flex items-center gap-2">
            <span>{t('map.grouping.distance')}</span>
            <input
              type="range"
              min="0"
              max={GROUPING_MAX}
              value={groupingDistance()}
              class="flex-1"
              onInput={(event) => setGroupingDistance(Number(event.currentTarget.value))}
            />
            <output class="w-20 text-right tabular-nums">{shown()}</output>
          </label>
        </div>
      </Show>
    </div>
  );
}
