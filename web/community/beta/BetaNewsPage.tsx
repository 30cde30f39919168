// What each beta brings, the testers' settings page "betaNews": the running version's betas (or its release
// notes), newest first, and the earlier versions' betas as closed sections. Everything is built in.
import { createSignal, For, onMount, Show } from 'solid-js';
import type { ChangelogItem } from '../../foundation/update/changelogData';
import { APP_VERSION, appVersion } from '../../foundation/identity';
import { Card, EmptyState } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { textIn } from '../../foundation/update/releaseNotes';
import { useI18n, type Locale } from '../../i18n/I18nProvider';
import { longDate } from '../dates';
import { earlierBetaNews, shownBetaNews } from './betaNews';
import { betaNotes, type BetaNotesEntry, type BetaUpdate } from './betaNotes';

// A sparkle, the news of the betas.
export const betaNewsIcon =
  'M12 3v4M12 17v4M3 12h4M17 12h4M6 6l2.5 2.5M15.5 15.5 18 18M6 18l2.5-2.5M15.5 8.5 18 6';

const kindStyles = {
  new: 'bg-emerald-500/15 text-ok',
  change: 'bg-sky-500/15 text-link',
  fix: 'bg-amber-500/15 text-warn',
};

// A notes date is a day of the calendar: read at noon local time so that no time zone moves it.
const noteDate = (date: string, locale: Locale) =>
  longDate(/^\d{4}-\d{2}-\d{2}$/.test(date) ? date + 'T12:00:00' : date, locale);

function NoteItem(props: { item: ChangelogItem }) {
  const { t, locale } = useI18n();
  const kind = () => props.item.kind ?? 'new';
  return (
    <li class="flex gap-2 text-sm text-fg">
      <span
        class={cx('h-fit shrink-0 rounded px-1.5 py-px text-[0.6875rem] font-semibold', kindStyles[kind()])}
      >
        {t(`settings.betaNews.kind.${kind()}`)}
      </span>
      <div class="min-w-0">
        <p>{textIn(props.item, locale())}</p>
        <Show when={props.item.sub?.length}>
          <ul class="mt-1 list-disc space-y-0.5 pl-5 text-fg-muted">
            <For each={props.item.sub}>{(sub) => <li>{textIn(sub, locale())}</li>}</For>
          </ul>
        </Show>
      </div>
    </li>
  );
}

function UpdateNotes(props: { update: BetaUpdate; latest: boolean }) {
  const { t, locale } = useI18n();
  const heading = () => {
    const date = noteDate(props.update.date, locale());
    return props.update.beta === undefined
      ? date
      : `${t('settings.betaNews.build', { n: props.update.beta })} · ${date}`;
  };
  return (
    <section data-beta-update class="space-y-2">
      <h4 class="flex items-center gap-2 text-sm font-semibold text-fg">
        {heading()}
        <Show when={props.latest}>
          <span class="rounded-full bg-violet-500/20 px-1.5 py-px text-[0.625rem] font-semibold text-accent">
            {t('settings.betaNews.latest')}
          </span>
        </Show>
      </h4>
      <ul class="space-y-2">
        <For each={props.update.items}>{(item) => <NoteItem item={item} />}</For>
      </ul>
    </section>
  );
}

function EntryUpdates(props: { entry: BetaNotesEntry; markLatest: boolean }) {
  return (
    <div class="space-y-4">
      <For each={props.entry.updates}>
        {(update, index) => <UpdateNotes update={update} latest={props.markLatest && index() === 0} />}
      </For>
    </div>
  );
}

export function BetaNewsPage() {
  const { t } = useI18n();
  const [version, setVersion] = createSignal<string | null>(null);
  onMount(() => void appVersion().then(setVersion));
  const shown = () => shownBetaNews(version() ?? APP_VERSION, betaNotes);

  return (
    <div data-page="betaNews" data-setting-id="betaNews.list" class="space-y-4">
      <Card class="space-y-1 p-4">
        <Show when={shown()}>
          {(entry) => (
            <h2 class="text-base font-semibold text-fg">
              {t('settings.betaNews.version', { version: entry().version })}
            </h2>
          )}
        </Show>
        <p class="text-sm text-fg-muted">{t('settings.betaNews.intro')}</p>
        <Show when={version()}>
          {(known) => (
            <p class="text-xs text-fg-muted">{t('settings.beta.installed', { version: known() })}</p>
          )}
        </Show>
      </Card>
      <Show when={shown()} fallback={<EmptyState dashed title={t('settings.betaNews.empty')} />}>
        {(entry) => (
          <>
            <EntryUpdates entry={entry()} markLatest />
            <Show when={earlierBetaNews(entry(), betaNotes).length > 0}>
              <h3 class="pt-2 text-sm font-semibold text-fg-muted">{t('settings.betaNews.earlier')}</h3>
              <For each={earlierBetaNews(entry(), betaNotes)}>
                {(earlier) => (
                  <details class="rounded-xl border border-fg/10 p-3">
                    <summary class="cursor-pointer text-sm font-medium text-fg">
                      {t('settings.betaNews.version', { version: earlier.version })}
                    </summary>
                    <div class="pt-3">
                      <EntryUpdates entry={earlier} markLatest={false} />
                    </div>
                  </details>
                )}
              </For>
            </Show>
          </>
        )}
      </Show>
    </div>
  );
}
