import { Show, type JSX, type ParentProps } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { panelCorners, useCompactDesign } from './compactDesign';

/** A card of settings rows under an upper-case heading, with a divider between the rows. */
export function SettingsSection(
  props: ParentProps<{ title?: string; icon?: JSX.Element; desc?: string; id?: string; class?: string }>,
) {
  const compact = useCompactDesign();
  return (
    <section data-setting-id={props.id} class={cx('space-y-2', props.class)}>
      <Show when={props.title}>
        <h3 class="flex items-center gap-1.5 text-xs font-semibold uppercase tracking-wider text-fg-muted">
          <Show when={props.icon}>
            <span class="size-3.5 shrink-0">{props.icon}</span>
          </Show>
          {props.title}
        </h3>
      </Show>
      <Show when={props.desc}>
        <p class="text-xs text-fg-muted">{props.desc}</p>
      </Show>
      <div class={cx('divide-y divide-fg/10 border border-fg/10 bg-raised/60 px-4', panelCorners(compact()))}>
        {props.children}
      </div>
    </section>
  );
}
