// The change lines of a proposal under "Changes ({n})", each with the dot of its tone, or the text for none.
import { For, Show } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { TONE_DOT, type ChangeLine } from './changeLines';

export function ChangeList(props: { lines: readonly ChangeLine[]; emptyKey: string }) {
  const { t } = useI18n();
  return (
    <div data-change-list class="space-y-2">
      <h4 class="text-xs font-semibold uppercase tracking-wide text-fg-muted">
        {t('proposals.changes', { n: props.lines.length })}
      </h4>
      <Show when={props.lines.length > 0} fallback={<p class="text-sm text-fg-muted">{t(props.emptyKey)}</p>}>
        <ul class="space-y-1 text-sm text-fg">
          <For each={props.lines}>
            {(line) => (
              <li data-change-tone={line.tone} class="flex items-start gap-2">
                <span class={cx('mt-1.5 size-2 shrink-0 rounded-full', TONE_DOT[line.tone])} />
                <span class="min-w-0 break-words">{line.text}</span>
              </li>
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
