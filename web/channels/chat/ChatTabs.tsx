// The room tabs: global, the voice channel's room and each direct conversation.
import { For, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';

export interface ChatTab {
  room: string;
  label: string;
  kind: 'global' | 'channel' | 'direct';
  /** For a direct conversation: whether the peer is connected. */
  peerOnline?: boolean;
}

export function ChatTabs(props: {
  tabs: ChatTab[];
  active: string;
  onSelect: (room: string) => void;
  onClose: (room: string) => void;
}) {
  const { t } = useI18n();
  return (
    <div role="tablist" class="flex min-w-0 items-center gap-1 overflow-x-auto">
      <For each={props.tabs}>
        {(tab) => (
          <div
            role="tab"
            data-room={tab.room}
            aria-selected={props.active === tab.room}
            class="flex shrink-0 cursor-pointer items-center gap-1.5 rounded px-2 py-1 text-sm"
            classList={{
              'bg-fg/10 font-semibold': props.active === tab.room,
              'hover:bg-fg/5': props.active !== tab.room,
            }}
            onClick={() => props.onSelect(tab.room)}
          >
            <Show when={tab.kind === 'channel'}>
              <span data-dot="channel" class="h-2 w-2 rounded-full bg-green-500" />
            </Show>
            <Show when={tab.kind === 'direct'}>
              <span
                data-dot={tab.peerOnline ? 'online' : 'offline'}
                class="h-2 w-2 rounded-full"
                classList={{ 'bg-purple-500': tab.peerOnline, 'bg-gray-500': !tab.peerOnline }}
              />
            </Show>
            <span class="max-w-[10rem] truncate">{tab.label}</span>
            <Show when={tab.kind === 'direct'}>
              <button
                type="button"
                class="rounded px-1 text-xs opacity-60 hover:opacity-100"
                title={t('chat.closeConversation')}
                aria-label={t('chat.closeConversation')}
                onClick={(event) => {
                  event.stopPropagation();
                  props.onClose(tab.room);
                }}
              >
                ×
              </button>
            </Show>
          </div>
        )}
      </For>
    </div>
  );
}
