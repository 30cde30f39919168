// A channel: its icon, name, lock, spinner, count and status line. Joining, pre-warming and dropping members
// are the sidebar's; this row only reports the gestures.
import { Show } from 'solid-js';
import { PathIcon } from '../../foundation/uiKit/layout';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { ChannelIcon } from '../ChannelIcon';
import type { ChannelItem } from '../channelTree';

// A padlock drawn as a path: the fonts may have no glyph for it.
const lockPath = 'M7 11V8a5 5 0 0 1 10 0v3M5 11h14v10H5z';
import { cutStatus } from './participantLook';

// The default channel symbol: a speaker.
const Speaker = () => (
  <svg viewBox="0 0 24 24" class="size-4 shrink-0 fill-current opacity-70" aria-hidden="true">
    <path d="M3 10v4h4l5 5V5L7 10H3zm13.5 2a4.5 4.5 0 00-2.5-4v8a4.5 4.5 0 002.5-4z" />
  </svg>
);

export function ChannelRow(props: {
  channel: ChannelItem;
  current: boolean;
  connecting: boolean;
  /** Shown as "count/limit" when the channel has a limit. */
  count: number;
  status: { text: string; byName: string } | null;
  whisperedInto: boolean;
  dropTarget: boolean;
  indent: number;
  onClick: () => void;
  onDoubleClick: () => void;
  onRest: () => void;
  onLeave: () => void;
  onContextMenu: (event: MouseEvent) => void;
  onDrop: (event: DragEvent) => void;
  onDragOver: (event: DragEvent) => void;
}) {
  const { t } = useI18n();
  const c = () => props.channel;
  return (
    <div
      id={'channel-item-' + c().id}
      data-channel-id={c().id}
      role="button"
      tabindex={0}
      aria-disabled={c().locked}
      title={c().locked ? t('sidebar.lockedTitle') : undefined}
      class={cx(
        'flex cursor-pointer select-none flex-col rounded py-1 pr-2',
        props.current ? 'bg-sky-500/15 text-link' : 'hover:bg-fg/5',
        c().locked && 'cursor-not-allowed opacity-50',
        props.whisperedInto && 'outline outline-2 outline-purple-500',
        props.dropTarget && 'ring-2 ring-sky-500',
      )}
      style={{ 'padding-left': `${props.indent}px` }}
      onClick={() => props.onClick()}
      onDblClick={() => props.onDoubleClick()}
      onPointerEnter={() => props.onRest()}
      onFocus={() => props.onRest()}
      onPointerLeave={() => props.onLeave()}
      onContextMenu={(event) => {
        event.preventDefault();
        event.stopPropagation();
        props.onContextMenu(event);
      }}
      onDragOver={(event) => props.onDragOver(event)}
      onDrop={(event) => props.onDrop(event)}
    >
      <div class="flex items-center gap-1.5 text-sm">
        <ChannelIcon channel={c()} fallback={<Speaker />} />
        <span class="truncate" style={{ color: props.current ? undefined : (c().color ?? undefined) }}>
          {c().name}
        </span>
        <Show when={c().locked}>
          <span data-lock aria-hidden="true">
            <PathIcon d={lockPath} class="size-3" />
          </span>
        </Show>
        <Show when={props.connecting}>
          <span
            data-spinner
            class="size-3 animate-spin rounded-full border-2 border-current border-t-transparent"
            aria-hidden="true"
          />
        </Show>
        <Show when={c().userLimit > 0}>
          <span data-count class="ml-auto text-xs tabular-nums text-fg-muted">
            {props.count}/{c().userLimit}
          </span>
        </Show>
      </div>
      <Show when={props.status}>
        {(status) => (
          <div
            data-status
            class="truncate pl-5 text-xs text-fg-muted"
            title={t('sidebar.statusBy', { name: status().byName })}
          >
            {cutStatus(status().text)}
          </div>
        )}
      </Show>
    </div>
  );
}
