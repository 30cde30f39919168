// The sheet of actions on a member tapped in the phone's channel list: a direct message, a held whisper to that
// member alone, their volume, moving, renaming and kicking them, and their roles; for oneself, leaving. Each
// action is shown only with its right; the service decides again.
import { createResource, createSignal, For, Match, Show, Switch } from 'solid-js';
import { useChannels } from '../ChannelProvider';
import type { ChannelItem } from '../channelTree';
import { kickFromChannel, moveToChannel } from '../moderation/moderationActions';
import { openNicknameDialog } from '../moderation/openers';
import { roleAssignment, type AssignmentService } from '../roles/roleAssignment';
import { useRoles } from '../roles/RoleProvider';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { isMoveFavorite, splitMoveFavorites, toggleMoveFavorite } from '../../voice/keybinds/moveFavorites';
import { useChat } from '../../voice/realtime/ChatProvider';
import type { VoiceParticipant } from '../../voice/realtime/presence';
import { useVoice } from '../../voice/VoiceProvider';
import { RoleIcon } from '../../foundation/access/RoleIcon';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog } from '../../foundation/feedback';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { cx } from '../../foundation/uiKit/styles';
import { holdToWhisper } from '../../foundation/mobile/holdToWhisper';
import { MobileSheet } from '../../foundation/mobile/MobileSheet';
import { MobileTextField } from '../../foundation/mobile/MobileTextField';

export interface SheetMember {
  participant: VoiceParticipant;
  channelId: string;
}

export type MemberSheetService = Pick<typeof apiClient, 'userInfo'> & AssignmentService;

const VOLUME_STEP = 5;
const action = 'flex w-full items-center gap-3 rounded-lg bg-fg/5 px-4 py-3 text-left text-sm';

const roleIdsOf = (info: unknown): string[] | null => {
  const ids = (info as { roleIds?: unknown } | null)?.roleIds;
  return Array.isArray(ids) ? ids.map(String) : null;
};

export function MobileMemberSheet(props: {
  member: SheetMember;
  onClose: () => void;
  onOpenChat: () => void;
  service?: MemberSheetService;
}) {
  const { t } = useI18n();
  const voice = useVoice();
  const chat = useChat();
  const roles = useRoles();
  const channels = useChannels();
  const theme = useTheme();
  const service = props.service ?? apiClient;
  const member = props.member.participant;
  const channelId = props.member.channelId;
  const cue = () => ({ volume: theme.cueVolume() / 100 });
  const [view, setView] = createSignal<'main' | 'roles' | 'move'>('main');

  // The member's roles: unknown (and the toggles disabled) until their info has loaded.
  const [held, setHeld] = createSignal<readonly string[] | null>(null);
  createResource(async () => {
    try {
      setHeld(roleIdsOf(await service.userInfo(member.identity)) ?? []);
    } catch (error) {
      console.error('member info failed', error);
    }
    return true;
  });
  const [query, setQuery] = createSignal('');
  const assignment = roleAssignment(roles, service, {
    userId: member.identity,
    held: () => held() ?? [],
    update: setHeld,
    query,
  });
  const mayAssign = () => assignment.assignable().length > 0;

  const self = member.isLocal || member.identity === chat.me()?.userId;
  const whisperer = member.isWhisper === true;
  const moveTargets = () =>
    channels
      .channels()
      .filter(
        (item): item is ChannelItem => item.type === 'channel' && item.canMoveTo && item.id !== channelId,
      );

  const hold = holdToWhisper(() => voice.stopWhisper(), { vibrate: false });
  const [volume, setVolume] = createSignal(voice.participantVolume(member.identity));

  function message() {
    chat.openDm({ userId: member.identity, name: member.name, avatar: member.avatar });
    props.onOpenChat();
    props.onClose();
  }
  function leave() {
    void voice.leaveChannel();
    props.onClose();
  }
  function rename() {
    openNicknameDialog({ userId: member.identity, name: member.name });
    props.onClose();
  }
  async function kick() {
    const sure = await confirmDialog({
      titleKey: 'mobile.member.kick',
      messageKey: 'mobile.member.kickConfirm',
      params: { name: member.name },
      danger: true,
    });
    props.onClose();
    if (sure) await kickFromChannel(channelId, member.identity, cue());
  }
  function moveTo(channel: ChannelItem) {
    void moveToChannel([member.identity], channel.id, cue());
    props.onClose();
  }

  const Back = () => (
    <button type="button" class="mb-2 py-2 text-sm text-link" onClick={() => setView('main')}>
      ← {t('mobile.back')}
    </button>
  );

  return (
    <MobileSheet onClose={props.onClose} label={member.name}>
      <Switch>
        <Match when={view() === 'main'}>
          <div data-sheet-view="main" class="space-y-3">
            <div class="flex items-center gap-3">
              <Avatar name={member.name} src={member.avatar || undefined} size={40} />
              <div class="min-w-0">
                <div class="truncate font-semibold">{member.name}</div>
                <Show when={whisperer}>
                  <div class="text-xs italic text-accent">{t('mobile.member.whisperingHere')}</div>
                </Show>
              </div>
            </div>
            <div class="flex flex-wrap items-center gap-1">
              <For each={assignment.memberRoles()}>
                {(role) => (
                  <span
                    data-role-chip={role.id}
                    class="inline-flex items-center gap-1 rounded bg-fg/10 px-1.5 py-0.5 text-xs"
                  >
                    <RoleIcon icon={role.icon} color={role.color} size={12} />
                    {role.name}
                  </span>
                )}
              </For>
              <Show when={mayAssign()}>
                <button
                  type="button"
                  data-open-roles
                  class="rounded bg-fg/10 px-2 py-0.5 text-xs"
                  onClick={() => setView('roles')}
                >
                  {t('mobile.member.roles')}
                </button>
              </Show>
            </div>
            <Show
              when={!self}
              fallback={
                <button type="button" class={cx(action, 'text-danger')} onClick={leave}>
                  {t('mobile.voice.leave')}
                </button>
              }
            >
              <button type="button" class={action} onClick={message}>
                {t('mobile.member.message')}
              </button>
              <Show when={roles.can('Whisper User') && voice.currentChannelId() !== null}>
                <button
                  type="button"
                  data-hold-whisper
                  aria-pressed={hold.held() !== null}
                  class={cx(action, 'select-none', hold.held() !== null && 'bg-purple-600 text-white')}
                  style={{ 'touch-action': 'none' }}
                  {...hold.bind(member.identity, () => voice.startWhisper([], [member.identity]))}
                >
                  {t('mobile.member.holdToWhisper')}
                </button>
              </Show>
              <label class="block rounded-lg bg-fg/5 px-4 py-3 text-sm">
                <span class="flex justify-between">
                  {t('mobile.member.volume')}
                  <span class="tabular-nums">{volume()}%</span>
                </span>
                <input
                  type="range"
                  data-volume-slider
                  class="mt-2 w-full"
                  min={0}
                  max={voice.userVolumeMax}
                  step={VOLUME_STEP}
                  value={volume()}
                  onInput={(event) => {
                    const value = Number(event.currentTarget.value);
                    setVolume(value);
                    voice.setParticipantVolume(member.identity, value);
                  }}
                />
              </label>
              <Show when={!whisperer && moveTargets().length > 0}>
                <button type="button" class={action} onClick={() => setView('move')}>
                  {t('mobile.member.moveTo')}
                </button>
              </Show>
              <Show when={roles.can('Manage Nicknames')}>
                <button type="button" class={action} onClick={rename}>
                  {t('usermenu.nickname')}
                </button>
              </Show>
              <Show when={!whisperer && roles.can('Kick Members')}>
                <button type="button" class={cx(action, 'text-danger')} onClick={() => void kick()}>
                  {t('mobile.member.kick')}
                </button>
              </Show>
            </Show>
          </div>
        </Match>
        <Match when={view() === 'roles'}>
          <div data-sheet-view="roles">
            <Back />
            <MobileTextField
              type="search"
              class="mb-2"
              value={query()}
              placeholder={t('common.search')}
              onInput={setQuery}
            />
            <Show
              when={assignment.assignableSections().length > 0}
              fallback={<p class="py-3 text-sm text-fg-faint">{t('profilemodal.noAssignable')}</p>}
            >
              <For each={assignment.assignableSections()}>
                {(section) => (
                  <div class="mb-2">
                    <div
                      class="py-1 text-xs font-semibold uppercase text-fg-faint"
                      style={{ 'padding-left': `${16 + 12 * (section.group?.depth ?? 0)}px` }}
                    >
                      {section.group?.name ?? t('group.ungrouped')}
                    </div>
                    <For each={section.roles}>
                      {(role) => (
                        <button
                          type="button"
                          role="switch"
                          data-role-toggle={role.id}
                          aria-checked={assignment.isHeld(role.id)}
                          disabled={held() === null}
                          class="flex w-full items-center gap-2 rounded px-4 py-2 text-left text-sm disabled:opacity-50"
                          onClick={() => void assignment.toggle(role.id)}
                        >
                          <RoleIcon icon={role.icon} color={role.color} size={14} />
                          <span class="flex-1 truncate">{role.name}</span>
                          <span aria-hidden="true">{assignment.isHeld(role.id) ? '✓' : ''}</span>
                        </button>
                      )}
                    </For>
                  </div>
                )}
              </For>
            </Show>
          </div>
        </Match>
        <Match when={view() === 'move'}>
          <div data-sheet-view="move">
            <Back />
            <For
              each={(() => {
                const { favorites, others } = splitMoveFavorites(moveTargets());
                return [...favorites, ...others];
              })()}
            >
              {(channel) => (
                <div class="flex items-center">
                  <button
                    type="button"
                    data-move-to={channel.id}
                    class="flex-1 truncate py-3 text-left text-sm"
                    onClick={() => moveTo(channel)}
                  >
                    {channel.name}
                  </button>
                  <button
                    type="button"
                    data-favorite={channel.id}
                    class="px-3 py-3 text-warn"
                    aria-label={t(
                      isMoveFavorite(channel.id) ? 'usermenu.unfavoriteChannel' : 'usermenu.favoriteChannel',
                    )}
                    onClick={() => toggleMoveFavorite(channel.id)}
                  >
                    {isMoveFavorite(channel.id) ? '★' : '☆'}
                  </button>
                </div>
              )}
            </For>
          </div>
        </Match>
      </Switch>
    </MobileSheet>
  );
}
