import { Show, type JSX, type ParentProps } from 'solid-js';
import { chevronPath, PathIcon } from '../../foundation/uiKit/layout';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { panelCorners, useCompactDesign } from './compactDesign';
import { toneBox, type Tone } from './tones';

/** A tile of the home page: what a setting is now, with a button that opens its page. */
export function QuickTile(
  props: ParentProps<{
    icon: JSX.Element;
    tone: Tone;
    title: string;
    value?: string;
    openLabel: string;
    onOpen: () => void;
  }>,
) {
  const compact = useCompactDesign();
  return (
    <div class={cx('border border-fg/10 bg-raised/60 p-3', panelCorners(compact()))}>
      <div class="flex items-start gap-2">
        <div class={cx('flex size-7 shrink-0 items-center justify-center rounded-md', toneBox(props.tone))}>
          {props.icon}
        </div>
        <div class="min-w-0 flex-1">
          <div class="text-[0.6875rem] font-semibold uppercase tracking-wider text-fg-muted">
            {props.title}
          </div>
          <Show when={props.value !== undefined}>
            <div class="truncate text-sm font-medium text-fg" title={props.value}>
              {props.value}
            </div>
          </Show>
        </div>
        <button
          type="button"
          title={props.openLabel}
          aria-label={props.openLabel}
          onClick={() => props.onOpen()}
          class={cx(
            'flex size-7 shrink-0 items-center justify-center rounded-full text-fg-muted hover:bg-fg/5',
            'text-fg-muted',
            focusRing,
          )}
        >
          <PathIcon d={chevronPath} class="size-4" />
        </button>
      </div>
      <Show when={props.children}>
        <div class="mt-2">{props.children}</div>
      </Show>
    </div>
  );
}
