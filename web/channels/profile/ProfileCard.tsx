// The profile card that opens on a click on a member: their character, badges and name style, identity,
// voice channel and roles, with the message, copy and report buttons. It floats at the pointer and follows
// its own size and the window's.
import { createResource, createSignal, onCleanup, onMount, Show } from 'solid-js';
import { Portal } from 'solid-js/web';
import { apiClient } from '../../foundation/api/apiClient';
import { confirmDialog } from '../../foundation/feedback';
import { deafenedGlyph, mutedGlyph } from '../../foundation/uiKit/markGlyphs';
import { PathIcon } from '../../foundation/uiKit/layout';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { useVoice } from '../../voice/VoiceProvider';
import { useChannels } from '../ChannelProvider';
import { openReportUser } from '../moderation/openers';
import { useRoles } from '../roles/RoleProvider';
import { placeAtPoint, type Placement } from '../sidebar/placement';
import { closeProfileCard, profileCardRequest, type ProfileCardRequest } from './profileCardOpener';
import { cardFrameStyle, ProfileCardHeader } from './ProfileCardHeader';
import { cardAvatar, cardName, readProfileInfo, type ProfileInfo } from './profileInfo';
import { ProfileRoles } from './ProfileRoles';
import { StyledName } from './StyledName';

export type UserInfoService = Pick<typeof apiClient, 'userInfo'>;

/** Shows the page's profile card while one is asked for. */
export function ProfileCardHost(props: { service?: UserInfoService }) {
  return (
    <Show when={profileCardRequest()} keyed>
      {(request) => <ProfileCard request={request} onClose={closeProfileCard} service={props.service} />}
    </Show>
  );
}

// A filled dot: the member speaks.
const speakingGlyph = 'M12 8a4 4 0 1 0 0 8a4 4 0 1 0 0-8';
const statusColours: Record<string, string> = {
  deafened: 'text-deafened',
  muted: 'text-mic-off',
  speaking: 'text-speaking [&_path]:fill-current',
};

function StatusMark(props: { status: ProfileCardRequest['status'] }) {
  const { t } = useI18n();
  const mark = () => {
    const status = props.status;
    if (!status) return null;
    if (status.deafened) return { key: 'profilemodal.deafened', glyph: deafenedGlyph, name: 'deafened' };
    if (status.muted) return { key: 'profilemodal.muted', glyph: mutedGlyph, name: 'muted' };
    if (status.speaking) return { key: 'profilemodal.speaking', glyph: speakingGlyph, name: 'speaking' };
    return null;
  };
  return (
    <Show when={mark()}>
      {(shown) => (
        <span
          data-status={shown().name}
          title={t(shown().key)}
          aria-label={t(shown().key)}
          class={cx('inline-flex', statusColours[shown().name])}
        >
          <PathIcon d={shown().glyph} class="size-3.5" />
        </span>
      )}
    </Show>
  );
}

export function ProfileCard(props: {
  request: ProfileCardRequest;
  onClose: () => void;
  service?: UserInfoService;
}) {
  const { t } = useI18n();
  const chat = useChat();
  const voice = useVoice();
  const roles = useRoles();
  const channels = useChannels();
  const service = props.service ?? apiClient;
  const user = props.request.user;
  let card!: HTMLDivElement;

  const [info] = createResource(async (): Promise<ProfileInfo | null> => {
    try {
      return readProfileInfo((await service.userInfo(user.userId)) ?? {});
    } catch (error) {
      console.error('Failed to load user info:', error);
      return null;
    }
  });
  const loaded = () => info() ?? null;
  // The roles the card shows change at once with an assignment and go back when it is refused.
  const [heldRoles, setHeldRoles] = createSignal<readonly string[] | null>(null);
  const held = () => heldRoles() ?? loaded()?.roleIds ?? [];

  const name = () => cardName(loaded(), user.name);
  const avatar = () => cardAvatar(loaded(), user.avatar);
  const self = () => user.userId === chat.me()?.userId;

  // --- placement ---
  const [place, setPlace] = createSignal<Placement | null>(null);
  const measure = () =>
    setPlace(
      placeAtPoint(
        props.request.x,
        props.request.y,
        card.offsetWidth,
        card.scrollHeight,
        window.innerWidth,
        window.innerHeight,
      ),
    );
  const onDown = (event: MouseEvent) => {
    if (event.button === 2 || !card.contains(event.target as Node)) props.onClose();
  };
  const onContextMenu = () => props.onClose();
  onMount(() => {
    measure();
    // The card grows as its user info arrives: it is placed again for its new size.
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(card);
    window.addEventListener('resize', measure);
    document.addEventListener('mousedown', onDown, true);
    document.addEventListener('contextmenu', onContextMenu, true);
    onCleanup(() => {
      observer?.disconnect();
      window.removeEventListener('resize', measure);
      document.removeEventListener('mousedown', onDown, true);
      document.removeEventListener('contextmenu', onContextMenu, true);
    });
  });

  // --- voice channel ---
  const channelId = () => {
    if (self()) return voice.currentChannelId();
    return (
      Object.entries(chat.presenceByChannel).find(([, members]) =>
        members.some((member) => member.identity === user.userId && !member.isWhisper),
      )?.[0] ?? null
    );
  };
  const channel = () => {
    const id = channelId();
    const found = channels.channels().find((item) => item.type === 'channel' && item.id === id);
    return found?.type === 'channel' ? found : null;
  };
  const ownChannel = () => channelId() !== null && channelId() === voice.currentChannelId();
  async function join() {
    const target = channel();
    if (!target || ownChannel()) return;
    const sure = await confirmDialog({
      title: target.name,
      messageKey: 'profilemodal.confirmJoin',
      params: { channel: target.name },
      confirmKey: 'profilemodal.joinChannel',
    });
    if (!sure) return;
    void voice.joinChannel(target.id);
    props.onClose();
  }

  // --- buttons ---
  const dmsClosed = () => loaded()?.allowDms === false && !roles.can('Bypass DM Block');
  function sendMessage() {
    chat.openDm({ userId: user.userId, name: name(), avatar: avatar() ?? '' });
    props.onClose();
  }
  const copyId = () => navigator.clipboard.writeText(user.userId).catch(() => {});
  function report() {
    openReportUser({ userId: user.userId, name: name(), avatar: avatar() ?? '' });
    props.onClose();
  }

  const robloxLine = () => {
    const current = loaded();
    if (!current?.robloxId) return t('profilemodal.robloxNotLinked');
    const shown = current.robloxUsername ?? current.robloxDisplayName ?? '—';
    return `${shown} (${current.robloxId})`;
  };
  const realLine = () => {
    const current = loaded();
    if (!current?.realName) return null;
    return current.discordId ? `${current.realName} (${current.discordId})` : current.realName;
  };
  const button = 'rounded-md bg-fg/10 px-2 py-1 text-xs font-medium hover:bg-fg/20 disabled:opacity-50';

  return (
    <Portal>
      <div
        ref={card}
        role="dialog"
        aria-label={name()}
        data-profile-card={user.userId}
        class="dark-surface fixed z-[210] w-64 overflow-y-auto rounded-xl bg-neutral-900 text-neutral-100 shadow-2xl"
        style={{
          ...cardFrameStyle(loaded()?.style),
          left: `${place()?.left ?? props.request.x}px`,
          top: `${place()?.top ?? props.request.y}px`,
          'max-height': place() ? `${place()!.maxHeight}px` : undefined,
          visibility: place() ? 'visible' : 'hidden',
        }}
      >
        <ProfileCardHeader
          name={name()}
          avatar={avatar()}
          badges={loaded()?.badges ?? []}
          style={loaded()?.style ?? {}}
        >
          <div class="flex items-center gap-1.5">
            <StyledName
              name={name()}
              style={loaded()?.style.name}
              animate="always"
              class="truncate text-base font-semibold"
            />
            <StatusMark status={props.request.status} />
          </div>
          <div data-card-subtitle class="truncate text-xs text-fg-faint">
            {loaded()?.profile?.occupation ?? user.userId}
          </div>
        </ProfileCardHeader>

        <div class="space-y-3 p-3 text-sm">
          <Show when={loaded()?.profile}>
            {(profile) => (
              <section data-card-character class="space-y-1">
                <h3 class="text-[11px] font-semibold uppercase tracking-wide text-fg-faint">
                  {t('profilemodal.characterProfile')}
                </h3>
                <Show when={profile().bio}>
                  <p class="whitespace-pre-line text-xs">{profile().bio}</p>
                </Show>
                <Show when={profile().playtime}>
                  {(time) => (
                    <p class="text-xs text-fg-faint">{t('profilemodal.played', { time: time() })}</p>
                  )}
                </Show>
              </section>
            )}
          </Show>

          <Show when={loaded()}>
            <section data-card-identity class="space-y-0.5 text-xs">
              <h3 class="text-[11px] font-semibold uppercase tracking-wide text-fg-faint">
                {t('profilemodal.realIdentity')}
              </h3>
              <Show when={realLine()}>{(line) => <p>{line()}</p>}</Show>
              <p>{robloxLine()}</p>
            </section>
          </Show>

          <section data-card-voice class="space-y-1">
            <h3 class="text-[11px] font-semibold uppercase tracking-wide text-fg-faint">
              {t('profilemodal.voiceChannel')}
            </h3>
            <Show
              when={channel()}
              fallback={<p class="text-xs text-fg-muted">{t('profilemodal.notInVoice')}</p>}
            >
              {(shown) => (
                <button
                  type="button"
                  data-card-channel={shown().id}
                  class={button}
                  title={ownChannel() ? undefined : t('profilemodal.joinChannelTitle')}
                  onClick={() => void join()}
                >
                  {shown().name} · {t(ownChannel() ? 'profilemodal.currentChannel' : 'profilemodal.join')}
                </button>
              )}
            </Show>
          </section>

          <ProfileRoles userId={user.userId} held={held} update={setHeldRoles} />

          <div class="flex flex-wrap gap-1.5">
            <Show when={!self()}>
              <button
                type="button"
                data-card-action="message"
                class={button}
                disabled={dmsClosed()}
                title={dmsClosed() ? t('profilemodal.dmsClosed') : undefined}
                onClick={sendMessage}
              >
                {t(dmsClosed() ? 'profilemodal.dmsClosed' : 'profilemodal.sendMessage')}
              </button>
            </Show>
            <button type="button" data-card-action="copy" class={button} onClick={() => void copyId()}>
              {t('profilemodal.copyId')}
            </button>
            <Show when={!self()}>
              <button
                type="button"
                data-card-action="report"
                class={`${button} text-danger`}
                title={t('profilemodal.report')}
                aria-label={t('profilemodal.report')}
                onClick={report}
              >
                ⚑
              </button>
            </Show>
          </div>
        </div>
      </div>
    </Portal>
  );
}
