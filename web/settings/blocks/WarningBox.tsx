import { Show, type ParentProps } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit/layout';

const warningIcon = 'M12 3 2 20h20L12 3zM12 10v4M12 17v.5';

/** An amber box with a title, its text and what else it holds, with a warning sign before them when `icon` is set. */
export function WarningBox(props: ParentProps<{ title?: string; text: string; icon?: boolean }>) {
  return (
    <div
      role="note"
      class="flex gap-3 rounded-lg border border-amber-500/40 bg-amber-500/10 px-4 py-3 text-sm text-warn"
    >
      <Show when={props.icon}>
        <PathIcon d={warningIcon} class="mt-0.5 size-4 shrink-0" />
      </Show>
      <div class="space-y-1">
        <Show when={props.title}>
          <div class="font-semibold">{props.title}</div>
        </Show>
        <p>{props.text}</p>
        {props.children}
      </div>
    </div>
  );
}
