// The categories a reporter may pick, as chips; the chosen one clicked again clears the choice.
import { For } from 'solid-js';
import { PathIcon, ToggleChip } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { isDesktopHost } from '../../platform/desktopHost';
import { reporterCategories } from './feedbackVocabulary';

export function CategoryChips(props: { value: string | null; onChange: (category: string | null) => void }) {
  const { t } = useI18n();
  return (
    <div role="group" aria-label={t('settings.feedback.area')} class="flex flex-wrap gap-2">
      <For each={reporterCategories(isDesktopHost())}>
        {(category) => (
          <ToggleChip
            label={t(category.label)}
            active={props.value === category.id}
            icon={<PathIcon d={category.icon} class="size-3.5" />}
            onClick={() => props.onChange(props.value === category.id ? null : category.id)}
          />
        )}
      </For>
    </div>
  );
}
