import { Show, type JSX, type ParentProps } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { useCatalogText } from './catalogText';

interface LineProps {
  id: string;
  title?: string;
  desc?: string;
  badge?: JSX.Element;
  stacked?: boolean;
}

function LineText(props: { title: string; desc?: string; badge?: JSX.Element; size: 'line' | 'sub' }) {
  return (
    <div class="min-w-0">
      <div
        class={cx(
          'flex items-center gap-2 font-medium text-fg',
          props.size === 'line' ? 'text-sm' : 'text-[0.8125rem]',
        )}
      >
        <span>{props.title}</span>
        {props.badge}
      </div>
      <Show when={props.desc}>
        <p class="mt-0.5 text-xs text-fg-muted">{props.desc}</p>
      </Show>
    </div>
  );
}

/**
 * One setting: its title and description (the catalogue's unless given) with the control beside them or,
 * stacked, below them; nested settings follow behind an accent border while `showNested` allows.
 */
export function SettingLine(
  props: ParentProps<LineProps & { nested?: JSX.Element; showNested?: boolean; disabled?: boolean }>,
) {
  const text = useCatalogText(props);
  return (
    <div data-setting-id={props.id} class={cx('py-3', props.disabled && 'opacity-50')}>
      <div class={props.stacked ? 'space-y-2' : 'flex items-center justify-between gap-4'}>
        <LineText title={text.title()} desc={text.desc()} badge={props.badge} size="line" />
        <div class={props.stacked ? 'w-full' : 'shrink-0'}>{props.children}</div>
      </div>
      <Show when={props.nested !== undefined && props.showNested !== false}>
        <div class="mt-3 space-y-1 border-l-2 border-sky-500 pl-4">{props.nested}</div>
      </Show>
    </div>
  );
}

/** The smaller form of a setting line, for the nested content of another one. */
export function SettingSubLine(props: ParentProps<LineProps>) {
  const text = useCatalogText(props);
  return (
    <div
      data-setting-id={props.id}
      class={cx('py-1.5', props.stacked ? 'space-y-1.5' : 'flex items-center justify-between gap-3')}
    >
      <LineText title={text.title()} desc={text.desc()} badge={props.badge} size="sub" />
      <div class={props.stacked ? 'w-full' : 'shrink-0'}>{props.children}</div>
    </div>
  );
}
