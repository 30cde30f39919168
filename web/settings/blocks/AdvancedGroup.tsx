import { createComputed, createSignal, createUniqueId, Show, type ParentProps } from 'solid-js';
import { chevronPath, PathIcon } from '../../foundation/uiKit/layout';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { settingEntry } from '../settingsCatalog';
import { settingHighlight } from '../settingHighlight';

/**
 * Settings most members leave alone, behind a toggle. The group opens itself when a highlight is requested
 * for one of its settings, so the row is there to be found; it never closes itself.
 */
export function AdvancedGroup(props: ParentProps<{ id: string; count?: number }>) {
  const { t } = useI18n();
  const [open, setOpen] = createSignal(false);
  const contentId = createUniqueId();

  // A computation, not an effect: it runs before effects, so the settings window's own effect that looks
  // for the row finds it drawn instead of falling back to the row's parent.
  createComputed(() => {
    const request = settingHighlight();
    if (request && settingEntry(request.id)?.advanced === props.id) setOpen(true);
  });

  const label = () => {
    if (open()) return t('settings.advanced.hide');
    const count = props.count ?? 0;
    return count > 0 ? `${t('settings.advanced.show')} (${count})` : t('settings.advanced.show');
  };

  return (
    <div data-setting-id={props.id}>
      <button
        type="button"
        aria-expanded={open()}
        aria-controls={contentId}
        onClick={() => setOpen(!open())}
        class={cx(
          'flex w-full items-center gap-1.5 py-2.5 text-xs font-medium text-fg-muted hover:text-fg',
          'text-fg-muted',
          focusRing,
        )}
      >
        <PathIcon d={chevronPath} class={cx('size-3.5 transition-transform', open() && 'rotate-90')} />
        {label()}
      </button>
      <Show when={open()}>
        <div id={contentId} class="divide-y divide-fg/10">
          {props.children}
        </div>
      </Show>
    </div>
  );
}
