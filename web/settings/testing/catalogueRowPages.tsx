// Stand-in page bodies for tests of the settings window: each page draws one row per catalogue setting of
// its page, with the id the jumps look for, and a text field. Rows named in `hidden` stay out, as a row
// hidden behind its parent's switch does.
import { For } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { settingsEntries, settingsPages } from '../settingsCatalog';
import type { SettingsPageTable } from '../settingsPageTable';

export function catalogueRowPages(hidden: readonly string[] = []): SettingsPageTable {
  return Object.fromEntries(
    settingsPages.map((page) => [
      page.id,
      {
        component: () => {
          const { t } = useI18n();
          const rows = settingsEntries.filter(
            (entry) => entry.page === page.id && !hidden.includes(entry.id),
          );
          return (
            <div data-page={page.id}>
              <input aria-label={`${page.id} field`} />
              <For each={rows}>
                {(entry) => (
                  <div data-setting-id={entry.id}>
                    <button type="button">{t(entry.title)}</button>
                  </div>
                )}
              </For>
            </div>
          );
        },
      },
    ]),
  );
}
