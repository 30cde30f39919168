// The release notes: after an update, what changed since the version seen last; on request, every version
// with a search over their texts.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { appVersion } from '../identity';
import { Modal } from '../feedback/Modal';
import { Button, SecondaryButton } from '../uiKit/buttons';
import { chevronPath, PathIcon } from '../uiKit/layout';
import { cx } from '../uiKit/styles';
import { changelogData, type ChangelogEntry } from './changelogData';
import { longDate, matchingEntries, notesAtStart, textIn } from './releaseNotes';
import { openChangelogEvent } from './updateState';

type Mode = 'update' | 'all';

export function ChangelogDialog() {
  const { t, locale } = useI18n();
  const [open, setOpen] = createSignal(false);
  const [mode, setMode] = createSignal<Mode>('update');
  const [shown, setShown] = createSignal<ChangelogEntry[]>([]);
  const [search, setSearch] = createSignal('');
  const [expanded, setExpanded] = createSignal<ReadonlySet<string>>(new Set());

  const showAll = () => {
    setMode('all');
    setSearch('');
    setExpanded(new Set(changelogData.slice(0, 1).map((entry) => entry.version)));
  };
  const openAll = () => {
    showAll();
    if (changelogData.length > 0) setOpen(true);
  };

  onMount(() => {
    window.addEventListener(openChangelogEvent, openAll);
    onCleanup(() => window.removeEventListener(openChangelogEvent, openAll));
    void appVersion().then((running) => {
      if (!running) return;
      const entries = notesAtStart(running);
      if (entries.length === 0) return;
      setShown(entries);
      setMode('update');
      setOpen(true);
    });
  });

  const toggle = (version: string) => {
    const next = new Set(expanded());
    if (!next.delete(version)) next.add(version);
    setExpanded(next);
  };

  const Items = (props: { entry: ChangelogEntry }) => (
    <ul class="list-disc space-y-1 pl-5 text-sm">
      <For each={props.entry.items}>
        {(item) => (
          <li>
            {textIn(item, locale())}
            <Show when={item.sub?.length}>
              <ul class="mt-1 list-[circle] space-y-0.5 pl-5 opacity-80">
                <For each={item.sub}>{(sub) => <li>{textIn(sub, locale())}</li>}</For>
              </ul>
            </Show>
          </li>
        )}
      </For>
    </ul>
  );

  const footer = () => (
    <Show
      when={mode() === 'update'}
      fallback={<Button onClick={() => setOpen(false)}>{t('changelog.close')}</Button>}
    >
      <SecondaryButton onClick={showAll}>{t('changelog.seeAll')}</SecondaryButton>
      <Button onClick={() => setOpen(false)}>{t('changelog.close')}</Button>
    </Show>
  );

  return (
    <Modal
      isOpen={open()}
      onClose={() => setOpen(false)}
      title={mode() === 'update' ? t('changelog.title') : t('changelog.allTitle')}
      footer={footer()}
    >
      <Show
        when={mode() === 'all'}
        fallback={
          <div class="max-h-[60vh] space-y-4 overflow-y-auto">
            <For each={shown()}>
              {(entry) => (
                <section>
                  <h3 class="font-semibold">
                    v{entry.version}{' '}
                    <span class="text-xs font-normal opacity-70">{longDate(entry.date, locale())}</span>
                  </h3>
                  <Items entry={entry} />
                </section>
              )}
            </For>
          </div>
        }
      >
        <input
          type="search"
          value={search()}
          placeholder={t('changelog.search')}
          aria-label={t('changelog.search')}
          onInput={(event) => setSearch(event.currentTarget.value)}
          class="mb-3 w-full rounded-md border border-fg/10 bg-black/20 px-3 py-2 text-sm"
        />
        <div class="max-h-[60vh] space-y-2 overflow-y-auto">
          <For
            each={matchingEntries(search(), locale())}
            fallback={<p class="text-sm opacity-70">{t('changelog.noMatch')}</p>}
          >
            {(entry) => {
              const isOpen = () => search().trim() !== '' || expanded().has(entry.version);
              return (
                <section data-version={entry.version}>
                  <button
                    type="button"
                    aria-expanded={isOpen()}
                    onClick={() => toggle(entry.version)}
                    class="flex w-full items-center gap-2 text-left"
                  >
                    <span class="font-semibold">v{entry.version}</span>
                    <Show when={entry === changelogData[0]}>
                      <span class="rounded bg-green-600/30 px-1.5 text-xs">{t('changelog.latest')}</span>
                    </Show>
                    <span class="text-xs opacity-70">{longDate(entry.date, locale())}</span>
                    <span class="ml-auto text-xs opacity-70">
                      {t('changelog.count', { count: entry.items.length })}
                    </span>
                    <PathIcon
                      d={chevronPath}
                      class={cx('h-4 w-4 transition-transform', isOpen() && 'rotate-90')}
                    />
                  </button>
                  <Show when={isOpen()}>
                    <div class="mt-2">
                      <Items entry={entry} />
                    </div>
                  </Show>
                </section>
              );
            }}
          </For>
        </div>
      </Show>
    </Modal>
  );
}
