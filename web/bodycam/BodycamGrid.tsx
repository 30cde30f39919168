// Every live bodycam at once, one tile per sharing member, with one of them enlarged at a time and the
// administrator's stop on each tile. Over the main window it covers the page below the title bar; embedded in
// the bodycams pop-out it fills that window.
import { createEffect, createMemo, createSignal, For, onCleanup, Show } from 'solid-js';
import { IconButton } from '../foundation/uiKit/buttons';
import { escapeCloses } from '../foundation/uiKit/escapeCloses';
import { PathIcon } from '../foundation/uiKit/layout';
import { cx } from '../foundation/uiKit/styles';
import { useI18n } from '../i18n/I18nProvider';
import { useMapData } from '../map/live/mapData';
import { isDesktopHost } from '../platform/desktopHost';
import { text, type Frame } from '../voice/realtime/fields';
import { BodycamTile } from './BodycamTile';
import { useBodycam } from './BodycamProvider';

export interface BodycamGridProps {
  onClose: () => void;
  /** Inside the bodycams pop-out: no header, always two columns, the whole window. */
  embedded?: boolean;
}

const sameIds = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((id, index) => id === b[index]);

const columnsFor = (count: number, embedded: boolean) =>
  embedded ? 2 : count <= 1 ? 1 : count <= 4 ? 2 : count <= 9 ? 3 : 4;

export function BodycamGrid(props: BodycamGridProps) {
  const { t } = useI18n();
  const bodycam = useBodycam();
  const data = useMapData();

  const sharerById = createMemo(() => {
    const found = new Map<string, Frame>();
    for (const sharer of data.bodycamSharers()) {
      const id = text(sharer.userId);
      if (id && !found.has(id)) found.set(id, sharer);
    }
    return found;
  });
  // Compared by content, so a list that comes again unchanged keeps every tile as it is.
  const ids = createMemo(() => [...sharerById().keys()], [], { equals: sameIds });
  // Names are other members' own text: shown as text only, the id standing in for a missing or blank one.
  const nameOf = (id: string) => {
    const name = text(sharerById().get(id)?.name);
    return name?.trim() ? name : id;
  };

  const [enlarged, setEnlarged] = createSignal<string | null>(null);
  const toggle = (id: string) => setEnlarged((current) => (current === id ? null : id));
  createEffect(() => {
    const id = enlarged();
    if (id !== null && !ids().includes(id)) setEnlarged(null);
  });

  // While a tile is enlarged, Escape shrinks it and nothing else: the window's capture phase comes before
  // every other listener (the dialogs and the settings window among them), and the key goes no further.
  const onEscape = (event: KeyboardEvent) => {
    if (event.key !== 'Escape' || enlarged() === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    setEnlarged(null);
  };
  window.addEventListener('keydown', onEscape, true);
  onCleanup(() => window.removeEventListener('keydown', onEscape, true));
  // Over the page, an Escape nothing else used closes the grid.
  if (!props.embedded) escapeCloses(() => props.onClose());

  const columns = () => columnsFor(ids().length, !!props.embedded);
  const countText = () =>
    ids().length === 1 ? t('bodycam.liveOne', { count: 1 }) : t('bodycam.liveMany', { count: ids().length });

  return (
    <div
      data-view="bodycam-grid"
      role={props.embedded ? undefined : 'dialog'}
      aria-label={t('bodycam.gridTitle')}
      class={cx(
        'dark-surface isolate flex flex-col bg-neutral-950 text-white',
        props.embedded ? 'relative h-full w-full' : 'app-portal fixed inset-x-0 bottom-0 z-[90]',
      )}
      style={props.embedded ? undefined : { top: isDesktopHost() ? '2rem' : '0' }}
    >
      <Show when={!props.embedded}>
        <header class="flex shrink-0 items-center gap-3 border-b border-fg/10 px-4 py-2">
          <h2 class="text-sm font-semibold">{t('bodycam.gridTitle')}</h2>
          <span class="text-xs text-fg-muted">{countText()}</span>
          <IconButton title={t('common.close')} class="ml-auto" onClick={() => props.onClose()}>
            <PathIcon d="M6 6l12 12M18 6L6 18" class="size-4" />
          </IconButton>
        </header>
      </Show>
      <div class="min-h-0 flex-1 overflow-auto">
        <Show
          when={bodycam.canView()}
          fallback={<p class="p-6 text-center text-sm text-fg-muted">{t('bodycam.noView')}</p>}
        >
          <Show
            when={ids().length > 0}
            fallback={<p class="p-6 text-center text-sm text-fg-muted">{t('bodycam.none')}</p>}
          >
            <ul
              class="mx-auto grid w-full gap-2 p-2"
              style={{
                'grid-template-columns': `repeat(${columns()}, minmax(0, 1fr))`,
                // As wide as lets every row of 16:9 tiles fit the window's height, so that few tiles need no
                // scrolling.
                'max-width': `calc((100vh - 5rem) * ${(16 * columns()) / (9 * Math.ceil(ids().length / columns()))})`,
              }}
            >
              <For each={ids()}>
                {(id) => {
                  const isEnlarged = () => enlarged() === id;
                  const label = () => t(isEnlarged() ? 'bodycam.collapse' : 'bodycam.expand');
                  return (
                    <li
                      aria-label={nameOf(id)}
                      data-enlarged={isEnlarged() ? '' : undefined}
                      class={cx(
                        'dark-surface overflow-hidden rounded-lg bg-black',
                        isEnlarged() ? 'absolute inset-[2%] z-20' : 'relative aspect-video',
                      )}
                    >
                      <div
                        role="button"
                        tabIndex={0}
                        title={label()}
                        aria-label={label()}
                        class="h-full w-full cursor-pointer outline-none focus-visible:ring-2 focus-visible:ring-sky-500"
                        onClick={() => toggle(id)}
                        onKeyDown={(event) => {
                          if (event.key !== 'Enter' && event.key !== ' ') return;
                          event.preventDefault();
                          toggle(id);
                        }}
                      >
                        <BodycamTile userId={id} name={nameOf(id)} class="h-full w-full" />
                      </div>
                      <Show when={bodycam.canStopBodycamOf(id)}>
                        <button
                          type="button"
                          class="absolute bottom-2 right-2 rounded-md bg-red-600 px-2 py-1 text-xs font-semibold text-white hover:bg-red-500"
                          onClick={() => void bodycam.stopBodycamOf(id, nameOf(id))}
                        >
                          {t('bodycam.stopOther')}
                        </button>
                      </Show>
                    </li>
                  );
                }}
              </For>
            </ul>
          </Show>
        </Show>
      </div>
      <Show when={enlarged() !== null}>
        <div
          data-bodycam-backdrop
          class="absolute inset-0 z-10 bg-black/80"
          onClick={() => setEnlarged(null)}
        />
      </Show>
    </div>
  );
}
