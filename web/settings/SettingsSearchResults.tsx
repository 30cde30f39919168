// The search results of the settings window's left column: one option per result, with its page's icon, its
// title with the query's words marked, and for a single setting the way to it.
import { For, Show } from 'solid-js';
import { PathIcon } from '../foundation/uiKit/layout';
import { useI18n } from '../i18n/I18nProvider';
import { settingEntry, settingsPage } from './settingsCatalog';
import type { SettingsEntryResult, SettingsSearchResult } from './settingsSearch';
import { markMatches } from './matchMarks';

export const searchIconPath = 'M11 4a7 7 0 1 0 0 14 7 7 0 0 0 0-14zm9 16-4.35-4.35';

interface Props {
  id: string;
  results: readonly SettingsSearchResult[];
  query: string;
  active: number;
  iconOf: (page: string) => string | undefined;
  onActivate: (index: number) => void;
  onOpen: (result: SettingsSearchResult) => void;
}

export function SettingsSearchResults(props: Props) {
  const { t } = useI18n();

  // The page, then the section unless it is the title, then the parent's title unless it is the section.
  const breadcrumb = (result: SettingsEntryResult) => {
    const title = t(result.title);
    const section = result.section ? t(result.section) : undefined;
    const parentEntry = result.parent ? settingEntry(result.parent) : undefined;
    const parent = parentEntry ? t(parentEntry.title) : undefined;
    const parts = [t(settingsPage(result.page)!.label)];
    if (section && section !== title) parts.push(section);
    if (parent && parent !== section) parts.push(parent);
    return parts.join(' › ');
  };

  return (
    <Show
      when={props.results.length > 0}
      fallback={<p class="px-3 py-4 text-sm text-fg-muted">{t('settings.search.empty')}</p>}
    >
      <div
        id={props.id}
        role="listbox"
        aria-label={t('settings.search.results')}
        class="flex flex-col gap-0.5"
      >
        <For each={props.results}>
          {(result, index) => (
            <div
              id={`${props.id}-${index()}`}
              role="option"
              aria-selected={index() === props.active}
              onMouseEnter={() => props.onActivate(index())}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => props.onOpen(result)}
              class="flex cursor-pointer items-start gap-2 rounded-md px-3 py-2 text-sm"
              classList={{ 'bg-sky-500/15': index() === props.active }}
            >
              <PathIcon d={props.iconOf(result.page) ?? searchIconPath} class="mt-0.5 size-4 shrink-0" />
              <div class="min-w-0">
                <div class="truncate text-fg">
                  <For each={markMatches(t(result.title), props.query)}>
                    {(run) =>
                      run.marked ? <strong class="font-semibold text-link">{run.text}</strong> : run.text
                    }
                  </For>
                </div>
                <Show when={'setting' in result && (result as SettingsEntryResult)}>
                  {(entry) => <div class="truncate text-xs text-fg-muted">{breadcrumb(entry())}</div>}
                </Show>
              </div>
            </div>
          )}
        </For>
      </div>
    </Show>
  );
}
