import { For, Show } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { formatKeybind, type Keybind } from '../../voice/keybinds';

/** One key label drawn as a keyboard key. */
export function Keycap(props: { label: string; small?: boolean }) {
  return (
    <kbd
      class={cx(
        'inline-block rounded border border-b-2 border-fg/20 bg-raised font-mono text-fg',
        props.small ? 'px-1 text-[0.625rem]' : 'px-1.5 py-0.5 text-xs',
      )}
    >
      {props.label}
    </kbd>
  );
}

/** A bind as its keys, or "Not set" when it has none. */
export function BindKeys(props: { bind: Keybind | undefined; small?: boolean }) {
  const { t } = useI18n();
  return (
    <Show
      when={props.bind?.code}
      fallback={<span class="text-xs italic text-fg-muted">{t('settings.keybinds.unbound')}</span>}
    >
      <span class="inline-flex items-center gap-1">
        <For each={formatKeybind(props.bind).split(' + ')}>
          {(label, index) => (
            <>
              <Show when={index() > 0}>
                <span class="text-[0.625rem] text-fg-faint">+</span>
              </Show>
              <Keycap label={label} small={props.small} />
            </>
          )}
        </For>
      </span>
    </Show>
  );
}
