// The phone's channels tab: a search, the channel tree with who is in each channel and who is talking, a tap
// to join, and the member sheet for a tapped member.
import { createMemo, createSignal, For, Show } from 'solid-js';
import { useChannels } from '../ChannelProvider';
import type { ChannelItem, SeparatorItem } from '../channelTree';
import { playErrorCue } from '../moderation/moderationActions';
import { useRoles } from '../roles/RoleProvider';
import { cutStatus } from '../sidebar/participantLook';
import { isSpeaking } from '../../voice/realtime/whoSpeaks';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import { useVoice } from '../../voice/VoiceProvider';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { cx } from '../../foundation/uiKit/styles';
import { categoryIndent, channelIndent, mobileChannelRows } from './channelListRows';
import { MobileChannelIcon } from './MobileChannelIcon';
import { MobileMemberSheet, type SheetMember } from './MobileMemberSheet';
import { MobileTextField } from '../../foundation/mobile/MobileTextField';

const MEMBER_INDENT = 28;

export function MobileChannelList(props: { onOpenChat: () => void }) {
  const { t } = useI18n();
  const voice = useVoice();
  const chat = useChat();
  const roles = useRoles();
  const channels = useChannels();
  const theme = useTheme();
  const [search, setSearch] = createSignal('');
  const [collapsed, setCollapsed] = createSignal<ReadonlySet<string>>(new Set());
  const [sheet, setSheet] = createSignal<SheetMember | null>(null);

  const membersOf = (channelId: string): VoiceParticipant[] => chat.presenceByChannel[channelId] ?? [];
  const rows = createMemo(() =>
    mobileChannelRows({
      items: channels.channels(),
      collapsed: collapsed(),
      canManageChannels: roles.can('Manage Channels'),
      search: search(),
      memberNames: (id) => membersOf(id).map((member) => member.name),
    }),
  );

  function toggle(id: string) {
    const next = new Set(collapsed());
    if (!next.delete(id)) next.add(id);
    setCollapsed(next);
  }

  function tapChannel(channel: ChannelItem) {
    if (channel.locked) {
      playErrorCue('mobile.channelLocked', theme.cueVolume() / 100);
      return;
    }
    if (channel.id !== voice.currentChannelId()) void voice.joinChannel(channel.id);
  }

  const ownId = () => chat.me()?.userId ?? null;

  function Category(rowProps: { item: SeparatorItem; collapsed: boolean }) {
    return (
      <button
        type="button"
        data-category-id={rowProps.item.id}
        aria-expanded={!rowProps.collapsed}
        class="flex w-full items-center gap-1.5 py-2 pr-3 text-left text-xs font-semibold uppercase tracking-wide text-fg-faint"
        style={{ 'padding-left': `${categoryIndent(rowProps.item.depth)}px` }}
        onClick={() => toggle(rowProps.item.id)}
      >
        <span aria-hidden="true">{rowProps.collapsed ? '▸' : '▾'}</span>
        <span class="truncate" style={{ color: rowProps.item.color ?? undefined }}>
          {rowProps.item.label}
        </span>
      </button>
    );
  }

  function Member(rowProps: { member: VoiceParticipant; channelId: string }) {
    const member = () => rowProps.member;
    const inCurrent = () => rowProps.channelId === voice.currentChannelId();
    const speaking = () =>
      isSpeaking(member(), inCurrent(), {
        speakingIds: voice.speakingIds(),
        speakingFresh: voice.speakingFresh(),
        localSpeaking: voice.localSpeaking(),
      });
    const own = () => member().isLocal || member().identity === ownId();
    return (
      <div
        data-member-row={member().identity}
        data-speaking={speaking()}
        role={member().isBot ? undefined : 'button'}
        class="flex items-center gap-2 py-1 pr-3"
        style={{ 'padding-left': `${MEMBER_INDENT}px` }}
        onClick={() => {
          if (!member().isBot) setSheet({ participant: member(), channelId: rowProps.channelId });
        }}
      >
        <Avatar
          name={member().name}
          src={member().avatar || undefined}
          size={26}
          class={cx('ring-2', speaking() ? 'ring-green-500' : 'ring-transparent')}
        />
        <span
          class={cx('truncate text-sm', member().isWhisper && 'italic text-accent', own() && 'font-bold')}
        >
          {member().name}
        </span>
        <Show when={member().isBot}>
          <span class="rounded bg-fg/10 px-1 text-[10px]">{t('bots.badge')}</span>
        </Show>
        <Show
          when={member().isDeafened}
          fallback={
            <Show when={member().isMuted}>
              <span data-muted class="ml-auto text-danger" aria-hidden="true">
                <MicOff />
              </span>
            </Show>
          }
        >
          <span data-deafened class="ml-auto text-danger" aria-hidden="true">
            <HeadphonesOff />
          </span>
        </Show>
      </div>
    );
  }

  function Channel(rowProps: { item: ChannelItem; depth: number }) {
    const channel = () => rowProps.item;
    const current = () => channel().id === voice.currentChannelId();
    const count = () => chat.channelCounts[channel().id] ?? membersOf(channel().id).length;
    const status = () => {
      const text = chat.channelStatuses()[channel().id]?.text;
      return typeof text === 'string' && text.trim() !== '' ? cutStatus(text) : null;
    };
    const nameColour = () =>
      current() ? undefined : channel().locked ? undefined : (channel().color ?? undefined);
    return (
      <div data-channel-id={channel().id}>
        <button
          type="button"
          aria-disabled={channel().locked}
          class="flex w-full items-center gap-2 py-2 pr-3 text-left"
          style={{ 'padding-left': `${12 + channelIndent(rowProps.depth)}px` }}
          onClick={() => tapChannel(channel())}
        >
          <MobileChannelIcon channel={channel()} />
          <span class="flex min-w-0 flex-1 flex-col">
            <span
              data-channel-name
              class={cx(
                'truncate',
                current() && 'font-bold text-ok',
                !current() && channel().locked && 'text-fg-muted',
              )}
              style={{ color: nameColour() }}
            >
              {channel().name}
            </span>
            <Show when={status()}>{(text) => <span class="truncate text-xs text-warn">{text()}</span>}</Show>
            <Show when={current() && voice.connecting()}>
              <span class="text-xs text-fg-faint">{t('mobile.voice.connecting')}</span>
            </Show>
          </span>
          <Show
            when={channel().userLimit > 0}
            fallback={
              <Show when={count() > 0}>
                <span data-count class="text-xs tabular-nums text-fg-faint">
                  {count()}
                </span>
              </Show>
            }
          >
            <span data-count class="text-xs tabular-nums text-fg-faint">
              {count()}/{channel().userLimit}
            </span>
          </Show>
        </button>
        <For each={membersOf(channel().id)}>
          {(member) => <Member member={member} channelId={channel().id} />}
        </For>
      </div>
    );
  }

  return (
    <div data-view="mobile-channels" class="flex h-full min-h-0 flex-col">
      <div class="shrink-0 p-3">
        <MobileTextField
          type="search"
          value={search()}
          placeholder={t('mobile.channels.search')}
          onInput={setSearch}
        />
      </div>
      <div data-channel-list class="min-h-0 flex-1 overflow-y-auto pb-3">
        <For each={rows()}>
          {(row) =>
            row.kind === 'category' ? (
              <Category item={row.item} collapsed={row.collapsed} />
            ) : (
              <Channel item={row.item} depth={row.depth} />
            )
          }
        </For>
      </div>
      <Show when={sheet()} keyed>
        {(member) => (
          <MobileMemberSheet member={member} onClose={() => setSheet(null)} onOpenChat={props.onOpenChat} />
        )}
      </Show>
    </div>
  );
}

function MicOff() {
  return (
    <svg viewBox="0 0 24 24" class="size-4 fill-current">
      <path d="M19 11h-1.7c0 .74-.16 1.43-.43 2.05l1.23 1.23c.56-.98.9-2.09.9-3.28zm-4.02.17L9 5.18V5a3 3 0 016 0v6.17zM4.27 3L3 4.27l6.01 6.01V11a3 3 0 004.68 2.49l1.66 1.66A5.3 5.3 0 0112 16c-2.76 0-5.3-2.1-5.3-5.1H5c0 3.41 2.72 6.23 6 6.72V21h2v-3.28a7 7 0 002.5-.88L19.73 21 21 19.73 4.27 3z" />
    </svg>
  );
}

function HeadphonesOff() {
  return (
    <svg viewBox="0 0 24 24" class="size-4 fill-current">
      <path d="M12 3a9 9 0 00-9 9v7a2 2 0 002 2h3v-8H5v-1a7 7 0 0114 0v1h-3v8h3a2 2 0 002-2v-7a9 9 0 00-9-9z" />
      <path d="M3 3l18 18" stroke="currentColor" stroke-width="2" />
    </svg>
  );
}
