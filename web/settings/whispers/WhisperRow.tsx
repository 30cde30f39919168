// One whisper of the list: its name, key and target button, and under them the summary of its targets.
// Channel ids the member cannot see now are kept (they work again when access returns) until removed here.
import { createMemo, For, Show, type ParentProps } from 'solid-js';
import { ChannelIcon } from '../../channels/ChannelIcon';
import type { ChannelItem } from '../../channels/channelTree';
import { IconButton } from '../../foundation/uiKit/buttons';
import { PathIcon } from '../../foundation/uiKit/layout';
import { cx, fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useKeybinds, type WhisperShortcut } from '../../voice/keybinds';
import { KeyCaptureField } from '../keybinds/KeyCaptureField';

const binIcon = 'M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3';
const lockIcon = 'M7 11V7a5 5 0 0110 0v4M5 11h14v10H5z';
const crossIcon = 'M6 6l12 12M18 6L6 18';

const shownChips = 6;

/** The whisper's row element id, which a focus request scrolls to. */
export const whisperRowId = (id: string) => `whisper-row-${id}`;

/**
 * The whisper's channels split by what the member can see. Unknown ids count as unavailable only against a
 * loaded, non-empty channel list: while it loads or when it is empty nothing is known to be gone.
 */
export function splitWhisperChannels(
  channelIds: readonly string[],
  available: ReadonlyMap<string, ChannelItem> | null,
): { available: ChannelItem[]; unavailable: string[] } {
  if (!available) return { available: [], unavailable: [] };
  const known: ChannelItem[] = [];
  const unavailable: string[] = [];
  for (const id of channelIds) {
    const channel = available.get(id);
    if (channel) known.push(channel);
    else unavailable.push(id);
  }
  return { available: known, unavailable };
}

function Chip(
  props: ParentProps<{ title?: string; tone?: 'warning'; onRemove?: () => void; removeLabel?: string }>,
) {
  return (
    <span
      title={props.title}
      class={cx(
        'inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs',
        props.tone === 'warning' ? 'bg-amber-500/15 text-warn' : 'bg-fg/10 text-fg-muted',
      )}
    >
      {props.children}
      <Show when={props.onRemove}>
        <button
          type="button"
          title={props.removeLabel}
          aria-label={props.removeLabel}
          onClick={() => props.onRemove?.()}
          class="rounded-full p-0.5 hover:bg-fg/15"
        >
          <PathIcon d={crossIcon} class="size-3" />
        </button>
      </Show>
    </span>
  );
}

export function WhisperRow(props: {
  whisper: WhisperShortcut;
  scope: string;
  editorOpen: boolean;
  onToggleEditor: () => void;
  /** The channels the member can see by id; null while the list loads or when it is empty. */
  availableChannels: ReadonlyMap<string, ChannelItem> | null;
}) {
  const { t } = useI18n();
  const keybinds = useKeybinds();
  const update = (patch: Partial<WhisperShortcut>) =>
    keybinds.updateWhisper(props.whisper.id, patch, props.scope);
  const userName = () => props.whisper.userName || t('vs.whispersUnknownUser');
  const split = createMemo(() => splitWhisperChannels(props.whisper.channelIds, props.availableChannels));
  const dropChannels = (ids: readonly string[]) =>
    update({ channelIds: props.whisper.channelIds.filter((id) => !ids.includes(id)) });

  const targetText = () => {
    if (props.whisper.userId) return `@${userName()}`;
    const count = props.whisper.channelIds.length;
    return t(count === 1 ? 'settings.whispers.channelCountOne' : 'settings.whispers.channelCountMany', {
      count,
    });
  };

  return (
    <div id={whisperRowId(props.whisper.id)} class="space-y-2 py-3">
      <div class="flex flex-wrap items-center gap-2">
        <input
          type="text"
          value={props.whisper.name}
          aria-label={t('settings.whispers.nameLabel')}
          onInput={(event) => update({ name: event.currentTarget.value })}
          class={cx(fieldClass, 'w-44')}
        />
        <Show when={props.whisper.private}>
          <span
            title={t('settings.whispers.privateHint')}
            class="inline-flex items-center gap-1 rounded-full bg-violet-500/15 px-2 py-0.5 text-xs text-accent"
          >
            <PathIcon d={lockIcon} class="size-3" />
            {t('settings.whispers.privateChip')}
          </span>
        </Show>
        <KeyCaptureField class="ml-auto" bind={props.whisper.bind} onCapture={(bind) => update({ bind })} />
        <button
          type="button"
          aria-label={t('settings.whispers.editChannels')}
          aria-expanded={props.editorOpen}
          onClick={() => props.onToggleEditor()}
          class="rounded-md border border-fg/10 px-3 py-1.5 text-sm hover:bg-fg/10"
        >
          {targetText()}
        </button>
        <IconButton
          danger
          title={t('settings.whispers.deleteTitle')}
          onClick={() => keybinds.removeWhisper(props.whisper.id, props.scope)}
          class="text-danger"
        >
          <PathIcon d={binIcon} class="size-4" />
        </IconButton>
      </div>

      <Show when={!props.editorOpen}>
        <Show when={!props.whisper.userId} fallback={<p class="text-xs text-fg-muted">{userName()}</p>}>
          <div data-whisper-summary class="flex flex-wrap items-center gap-1.5">
            <For each={split().available.slice(0, shownChips)}>
              {(channel) => (
                <Chip
                  removeLabel={t('settings.whispers.removeChannel', { name: channel.name })}
                  onRemove={() => dropChannels([channel.id])}
                >
                  <ChannelIcon channel={channel} class="size-3" />
                  <span>{channel.name}</span>
                </Chip>
              )}
            </For>
            <Show when={split().available.length > shownChips}>
              <span class="text-xs text-fg-muted">
                {t('settings.whispers.moreChannels', { count: split().available.length - shownChips })}
              </span>
            </Show>
            <Show when={split().unavailable.length > 0}>
              <Chip
                tone="warning"
                title={t('settings.whispers.unavailableHint')}
                removeLabel={t('settings.whispers.removeUnavailable')}
                onRemove={() => dropChannels(split().unavailable)}
              >
                {t('settings.whispers.unavailable', { count: split().unavailable.length })}
              </Chip>
            </Show>
          </div>
        </Show>
      </Show>
    </div>
  );
}
