// A searchable selection tree of channels by category, used by the whisper settings (the member's whisper
// rights lock channels) and by the roles editor's move rules (nothing locked). A locked channel that is
// already selected can still be taken out, but not put back.
import { createMemo, createSelector, createSignal, For, Show, type JSX } from 'solid-js';
import { Checkbox, chevronPath, PathIcon, SecondaryButton } from '../../foundation/uiKit';
import { cx, fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { ChannelIcon } from '../ChannelIcon';
import type { ChannelItem } from '../channelTree';
import { useChannels } from '../ChannelProvider';
import {
  buildPickerNodes,
  channelsUnder,
  visibleIds,
  whisperLockRule,
  type LockRule,
  type PickerNode,
} from './pickerTree';

const folderPath = 'M3 7a2 2 0 012-2h4l2 2h8a2 2 0 012 2v8a2 2 0 01-2 2H5a2 2 0 01-2-2V7z';
const lockPath = 'M7 11V7a5 5 0 0110 0v4M5 11h14v10H5z';

const indent = (depth: number, extra: number) => ({ 'padding-left': `${depth * 14 + extra}px` });
// Rows out of view skip style, layout and paint; each keeps its height meanwhile, so the scroll bar stays true.
const rowClass =
  'flex items-center gap-2 py-1 pr-2 text-sm [contain-intrinsic-size:auto_28px] [content-visibility:auto]';
const lockedRowClass = rowClass + ' opacity-60';
const nodeRowClass = rowClass + ' font-medium';

export function ChannelPicker(props: {
  selected: readonly string[];
  onChange: (ids: string[]) => void;
  disabled?: boolean;
  lockRule?: LockRule;
  class?: string;
}): JSX.Element {
  const { t } = useI18n();
  const store = useChannels();
  const [query, setQuery] = createSignal('');
  const [collapsed, setCollapsed] = createSignal<ReadonlySet<string>>(new Set());

  const isLocked = (channel: ChannelItem) => (props.lockRule ?? whisperLockRule)(channel);
  const selectedSet = createMemo(() => new Set(props.selected));
  const nodes = createMemo(() => buildPickerNodes(store.channels(), t('settings.whispers.uncategorized')));
  const searching = () => query().trim() !== '';
  // Every row stays in the page and a search only hides rows, so a keystroke touches just the rows whose
  // visibility changed.
  const shown = createMemo(() => visibleIds(nodes(), query()));
  // Per row, so that only the rows that appear or go run again.
  const channelShown = createSelector(
    () => shown().channels,
    (id: string, ids) => ids.has(id),
  );
  const nodeShown = createSelector(
    () => shown().nodes,
    (id: string, ids) => ids.has(id),
  );
  const hasChannels = () => store.channels().some((item) => item.type === 'channel');

  // Additions go to the end, so the selection keeps the order in which it was made.
  const select = (ids: readonly string[], on: boolean) => {
    const current = props.selected;
    if (on) {
      const have = selectedSet();
      props.onChange([...current, ...ids.filter((id, index) => !have.has(id) && ids.indexOf(id) === index)]);
    } else {
      const drop = new Set(ids);
      props.onChange(current.filter((id) => !drop.has(id)));
    }
  };

  const toggleCollapsed = (id: string) =>
    setCollapsed((before) => {
      const next = new Set(before);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  function ChannelRow(rowProps: { channel: ChannelItem; depth: number }) {
    const selected = () => selectedSet().has(rowProps.channel.id);
    const locked = createMemo(() => isLocked(rowProps.channel));
    // Worked out once: a row's attributes are set together whenever one of them changes.
    const rowStyle = indent(rowProps.depth, 30);
    const rowLook = () => (locked() ? lockedRowClass : rowClass);
    return (
      <li hidden={!channelShown(rowProps.channel.id)} class={rowLook()} style={rowStyle}>
        <Checkbox
          checked={selected()}
          label={rowProps.channel.name}
          disabled={props.disabled || (locked() && !selected())}
          onChange={() => select([rowProps.channel.id], !selected())}
        />
        <ChannelIcon channel={rowProps.channel} />
        <span class="min-w-0 flex-1 truncate">{rowProps.channel.name}</span>
        <Show when={locked()}>
          <span class="flex shrink-0 items-center gap-1 text-xs text-fg-muted">
            <PathIcon d={lockPath} class="size-3" />
            {t('settings.whispers.noAccess')}
          </span>
        </Show>
      </li>
    );
  }

  function NodeRows(nodeProps: { node: PickerNode; depth: number }): JSX.Element {
    const open = () => searching() || !collapsed().has(nodeProps.node.id);
    const nodeStyle = indent(nodeProps.depth, 8);
    // The box covers the unlocked channels under the node that the search leaves.
    const unlocked = createMemo(() =>
      channelsUnder(nodeProps.node)
        .filter((channel) => !isLocked(channel))
        .map((channel) => channel.id),
    );
    const selectable = createMemo(() => {
      const ids = shown().channels;
      return unlocked().filter((id) => ids.has(id));
    });
    const selectedCount = () => selectable().filter((id) => selectedSet().has(id)).length;
    const all = () => selectable().length > 0 && selectedCount() === selectable().length;
    const some = () => selectedCount() > 0 && !all();
    return (
      <>
        <li hidden={!nodeShown(nodeProps.node.id)} class={nodeRowClass} style={nodeStyle}>
          <button
            type="button"
            aria-label={nodeProps.node.label}
            aria-expanded={open()}
            disabled={searching()}
            onClick={() => toggleCollapsed(nodeProps.node.id)}
            class="flex size-4 items-center justify-center text-fg-muted disabled:opacity-40"
          >
            <PathIcon d={chevronPath} class={cx('size-3 transition-transform', open() && 'rotate-90')} />
          </button>
          <Checkbox
            checked={all()}
            indeterminate={some()}
            label={
              t(all() ? 'settings.whispers.deselectAllCategory' : 'settings.whispers.selectAllCategory') +
              ': ' +
              nodeProps.node.label
            }
            disabled={props.disabled || selectable().length === 0}
            onChange={() => select(selectable(), !all())}
          />
          <ChannelIcon
            channel={nodeProps.node}
            fallback={<PathIcon d={folderPath} class="size-4 shrink-0 text-fg-muted" />}
          />
          <span
            class="min-w-0 flex-1 truncate"
            style={nodeProps.node.color ? { color: nodeProps.node.color } : undefined}
          >
            {nodeProps.node.label}
          </span>
          <span class="shrink-0 text-xs tabular-nums text-fg-muted">
            {selectedCount()}/{selectable().length}
          </span>
        </li>
        <Show when={open()}>
          <For each={nodeProps.node.channels}>
            {(channel) => <ChannelRow channel={channel} depth={nodeProps.depth} />}
          </For>
          <For each={nodeProps.node.children}>
            {(child) => <NodeRows node={child} depth={nodeProps.depth + 1} />}
          </For>
        </Show>
      </>
    );
  }

  return (
    <div class={cx('flex flex-col gap-2', props.class)}>
      <div class="flex items-center gap-2">
        <input
          type="search"
          value={query()}
          placeholder={t('settings.whispers.searchPlaceholder')}
          aria-label={t('settings.whispers.searchPlaceholder')}
          onInput={(event) => setQuery(event.currentTarget.value)}
          class={cx(fieldClass, 'min-w-0 flex-1')}
        />
        <span class="shrink-0 text-xs text-fg-muted">
          {t('settings.whispers.selectedCount', { count: props.selected.length })}
        </span>
        <SecondaryButton
          disabled={props.disabled || props.selected.length === 0}
          onClick={() => props.onChange([])}
        >
          {t('settings.whispers.clearAll')}
        </SecondaryButton>
      </div>
      <Show
        when={hasChannels()}
        fallback={<p class="py-4 text-center text-sm text-fg-muted">{t('settings.whispers.noChannels')}</p>}
      >
        <Show
          when={shown().nodes.size > 0}
          fallback={<p class="py-4 text-center text-sm text-fg-muted">{t('settings.whispers.noMatches')}</p>}
        >
          <ul class="flex flex-col">
            <For each={nodes()}>{(node) => <NodeRows node={node} depth={0} />}</For>
          </ul>
        </Show>
      </Show>
    </div>
  );
}
