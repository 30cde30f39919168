import { Show, type JSX, type ParentProps } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useCatalogText } from './catalogText';
import { panelCorners, useCompactDesign } from './compactDesign';
import { toneBox, type Tone } from './tones';

/** A large card for a whole feature: icon, texts and a control on top, an optional preview, then its rows. */
export function FeatureCard(
  props: ParentProps<{
    id: string;
    icon: JSX.Element;
    tone: Tone;
    title?: string;
    desc?: string;
    control?: JSX.Element;
    preview?: JSX.Element;
    active?: boolean;
  }>,
) {
  const text = useCatalogText(props);
  const compact = useCompactDesign();
  return (
    <div
      data-setting-id={props.id}
      class={cx(
        'border bg-raised/60 p-4',
        panelCorners(compact()),
        props.active ? 'border-sky-500' : 'border-fg/10',
      )}
    >
      <div class="flex items-start gap-3">
        <div
          class={cx(
            'flex size-10 shrink-0 items-center justify-center',
            panelCorners(compact()),
            toneBox(props.tone),
          )}
        >
          {props.icon}
        </div>
        <div class="min-w-0 flex-1">
          <div class="text-sm font-semibold text-fg">{text.title()}</div>
          <Show when={text.desc()}>
            <p class="mt-0.5 text-xs text-fg-muted">{text.desc()}</p>
          </Show>
        </div>
        <Show when={props.control}>
          <div class="shrink-0">{props.control}</div>
        </Show>
      </div>
      <Show when={props.preview !== undefined && !compact()}>
        <div class="mt-3">{props.preview}</div>
      </Show>
      <Show when={props.children}>
        <div class="mt-3 divide-y divide-fg/10 border-t border-fg/10">{props.children}</div>
      </Show>
    </div>
  );
}
