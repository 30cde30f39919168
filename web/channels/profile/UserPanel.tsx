// The signed-in member's bar at the bottom of the channel sidebar: who they are, mute, deafen and the
// settings, and a menu above it with the duty status, the edit mode, the bodycam switches, the recording
// disk, the version and a waiting update.
import { createResource, createSignal, onCleanup, onMount, Show, type JSX } from 'solid-js';
import { Portal } from 'solid-js/web';
import { useBodycam } from '../../bodycam/BodycamProvider';
import { createDiskSpace, LOW_DISK_BYTES } from '../../bodycam/diskSpace';
import { formatBytes } from '../../bodycam/formatBytes';
import { recordingFolder } from '../../bodycam/recordingSettingsStore';
import { DutyPanel } from '../../dispatch/DutyPanel';
import { authClient } from '../../foundation/auth/authSession';
import { appVersion } from '../../foundation/identity';
import { openChangelog } from '../../foundation/update/updateState';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { MIC_ICON } from '../../foundation/uiKit/iconPaths';
import { useMenuKeys } from '../../foundation/uiKit/menuKeys';
import { cx, focusRing } from '../../foundation/uiKit/styles';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { useChat } from '../../voice/realtime/ChatProvider';
import { text } from '../../voice/realtime/fields';
import { useVoice } from '../../voice/VoiceProvider';
import { useRoles } from '../roles/RoleProvider';
import { channelEditMode, setChannelEditMode } from '../sidebar/editMode';
import { PanelUpdateButton } from './PanelUpdateButton';
import { placePanelMenu, type PanelMenuPlace } from './userPanelPlacement';

export const PANEL_DISK_POLL_MS = 5_000;

export interface SessionUser {
  id?: string;
  name?: string;
  image?: string | null;
}

const loadSessionUser = async (): Promise<SessionUser | null> => {
  try {
    const answer = await authClient.getSession();
    return (answer.data?.user as SessionUser | undefined) ?? null;
  } catch (error) {
    console.error('Failed to load the session', error);
    return null;
  }
};

function Identity(props: { user: SessionUser | null; size: number }) {
  const name = () => props.user?.name ?? '';
  return (
    <div class="flex min-w-0 items-center gap-2">
      <span class="relative shrink-0">
        <Avatar name={name()} src={props.user?.image ?? undefined} size={props.size} />
        <span
          aria-hidden="true"
          class="absolute -bottom-0.5 -right-0.5 size-3 rounded-full border-2 border-neutral-900 bg-green-500"
        />
      </span>
      <span class="min-w-0 text-left leading-tight">
        <span data-panel-name class="block truncate text-sm font-semibold">
          {name()}
        </span>
        <span data-panel-id class="block truncate text-[11px] text-fg-muted">
          {props.user?.id ?? 'N/A'}
        </span>
      </span>
    </div>
  );
}

function MenuRow(props: { label: string; description?: string; badge?: JSX.Element; children: JSX.Element }) {
  return (
    <div class="flex items-center gap-3 px-3 py-2">
      <div class="min-w-0 flex-1">
        <div class="flex items-center gap-1.5 text-sm font-medium">
          {props.label}
          {props.badge}
        </div>
        <Show when={props.description}>
          <div class="text-xs text-fg-muted">{props.description}</div>
        </Show>
      </div>
      {props.children}
    </div>
  );
}

const Badge = (props: { children: string }) => (
  <span data-menu-badge class="rounded bg-red-600 px-1 text-[10px] font-bold text-white">
    {props.children}
  </span>
);

function PanelMenu(props: { user: SessionUser | null; place: PanelMenuPlace; onClose: () => void }) {
  const { t, locale } = useI18n();
  const chat = useChat();
  const roles = useRoles();
  const bodycam = useBodycam();
  const [version] = createResource(appVersion);
  let panel!: HTMLDivElement;
  useMenuKeys(() => panel, props.onClose);
  const disk = createDiskSpace(() => (bodycam.recording() ? recordingFolder() : null), PANEL_DISK_POLL_MS);
  const dutyStatus = () => {
    const userId = chat.me()?.userId;
    const entry = userId ? chat.dutyStatuses()[userId] : undefined;
    return (entry && text(entry.status)) || t('duty.available');
  };
  const diskLine = () => {
    const space = disk();
    if (!space) return null;
    const line = t('bodycam.diskFree', {
      free: formatBytes(space.free, locale()),
      total: formatBytes(space.total, locale()),
    });
    const low = space.free < LOW_DISK_BYTES;
    return { text: low ? `${line} · ${t('settings.bodycam.diskLow')}` : line, low };
  };

  return (
    <div
      ref={panel}
      data-user-panel-menu
      role="menu"
      class="fixed z-[200] w-72 overflow-y-auto rounded-lg border border-fg/10 bg-raised py-1 text-fg shadow-xl"
      style={{
        left: `${props.place.left}px`,
        bottom: `${props.place.bottom}px`,
        'max-height': `${props.place.maxHeight}px`,
      }}
    >
      <div class="border-b border-fg/10 px-3 py-2">
        <Identity user={props.user} size={40} />
      </div>
      <MenuRow label={t('duty.button')} description={dutyStatus()}>
        <DutyPanel chat={chat} />
      </MenuRow>
      <Show when={roles.can('Manage Channels')}>
        <MenuRow label={t('userpanel.editMode')} description={t('userpanel.editModeDesc')}>
          <Switch
            label={t('userpanel.editMode')}
            checked={channelEditMode()}
            onChange={() => setChannelEditMode(!channelEditMode())}
          />
        </MenuRow>
      </Show>
      <Show when={bodycam.canShare()}>
        <MenuRow
          label={t('bodycam.share')}
          badge={
            bodycam.sharing() ? (
              <>
                <Badge>{t('bodycam.live')}</Badge>
                {/* The switch below it is hidden while sharing: this says that a recording goes on. */}
                <Show when={bodycam.recording()}>
                  <Badge>{t('bodycam.rec')}</Badge>
                </Show>
              </>
            ) : undefined
          }
          description={t(bodycam.starting() ? 'bodycam.starting' : 'bodycam.shareDesc')}
        >
          <Switch
            label={t('bodycam.share')}
            checked={bodycam.sharing()}
            disabled={bodycam.starting()}
            onChange={() => void bodycam.toggleSharing()}
          />
        </MenuRow>
      </Show>
      <Show when={bodycam.canRecord() && !bodycam.sharing()}>
        <MenuRow
          label={t('bodycam.recordOnly')}
          badge={bodycam.recording() ? <Badge>{t('bodycam.rec')}</Badge> : undefined}
          description={t('bodycam.recordOnlyDesc')}
        >
          <Switch
            label={t('bodycam.recordOnly')}
            checked={bodycam.recordingOnly()}
            onChange={() => void bodycam.toggleRecordingOnly()}
          />
        </MenuRow>
      </Show>
      <Show when={(bodycam.sharing() || bodycam.recordingOnly()) && bodycam.sourceHidden()}>
        <p data-panel-source-hidden class="px-3 pb-2 text-xs text-warn">
          {t('bodycam.sourceHidden')}
        </p>
      </Show>
      <Show when={bodycam.recording() && diskLine()}>
        {(line) => (
          <p
            data-panel-disk
            data-low={line().low ? '' : undefined}
            class={cx('px-3 pb-2 text-xs', line().low ? 'text-warn' : 'text-fg-muted')}
          >
            {line().text}
          </p>
        )}
      </Show>
      <PanelUpdateButton />
      <div class="flex items-center justify-between border-t border-fg/10 px-3 py-2 text-xs text-fg-muted">
        <span data-panel-version>
          {t('userpanel.version')} {version() ?? ''}
        </span>
        <button
          type="button"
          class="font-semibold text-link hover:underline"
          onClick={() => {
            openChangelog();
            props.onClose();
          }}
        >
          {t('changelog.open')}
        </button>
      </div>
    </div>
  );
}

const SETTINGS_ICON =
  'M12 15a3 3 0 1 0 0-6 3 3 0 0 0 0 6Z M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1Z';

/** A square button of the bar; a switch one (`on` given) is red and pressed while on, with a stroke through it. */
function PanelButton(props: {
  action: string;
  on?: boolean;
  label: string;
  icon: string;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      data-panel-action={props.action}
      aria-pressed={props.on}
      title={props.label}
      aria-label={props.label}
      class={iconButton(props.on === true)}
      onClick={() => props.onClick()}
    >
      <svg
        viewBox="0 0 24 24"
        class="size-4"
        fill="none"
        stroke="currentColor"
        stroke-width="2"
        aria-hidden="true"
      >
        <path d={props.icon} />
        <Show when={props.on}>
          <path d="M4 4l16 16" />
        </Show>
      </svg>
    </button>
  );
}

const iconButton = (on: boolean) =>
  cx(
    'inline-flex size-8 items-center justify-center rounded-md',
    on ? 'bg-red-500/20 text-danger' : 'text-fg-muted hover:bg-fg/10',
    focusRing,
  );

export function UserPanel(props: {
  onOpenSettings?: () => void;
  loadUser?: () => Promise<SessionUser | null>;
}) {
  const { t } = useI18n();
  const voice = useVoice();
  const [user] = createResource(props.loadUser ?? loadSessionUser);
  const [menu, setMenu] = createSignal<PanelMenuPlace | null>(null);
  let bar!: HTMLDivElement;
  let menuRoot: HTMLDivElement | undefined;

  const close = () => setMenu(null);
  function toggleMenu() {
    if (menu()) return close();
    const box = bar.getBoundingClientRect();
    setMenu(placePanelMenu(box, window.innerHeight));
  }
  const onDown = (event: MouseEvent) => {
    const target = event.target as Node;
    if (menu() && !bar.contains(target) && !menuRoot?.contains(target)) close();
  };
  onMount(() => {
    document.addEventListener('mousedown', onDown, true);
    window.addEventListener('tolvo:open-settings', close);
  });
  onCleanup(() => {
    document.removeEventListener('mousedown', onDown, true);
    window.removeEventListener('tolvo:open-settings', close);
  });

  return (
    <div
      ref={bar}
      data-view="user-panel"
      class="flex items-center gap-1 border-t border-fg/10 bg-fg/5 px-2 py-1.5"
    >
      <button
        type="button"
        data-panel-member
        aria-expanded={menu() !== null}
        class={cx('min-w-0 flex-1 rounded-md px-1 py-0.5 hover:bg-fg/10', focusRing)}
        onClick={toggleMenu}
      >
        <Identity user={user() ?? null} size={32} />
      </button>
      <PanelButton
        action="mute"
        on={voice.muted()}
        label={t(voice.muted() ? 'mobile.voice.unmute' : 'mobile.voice.mute')}
        icon={MIC_ICON}
        onClick={() => voice.toggleMute()}
      />
      <PanelButton
        action="deafen"
        on={voice.deafened()}
        label={t(voice.deafened() ? 'mobile.voice.undeafen' : 'mobile.voice.deafen')}
        icon="M4 15v-3a8 8 0 0 1 16 0v3M4 15h3v5H4zM17 15h3v5h-3z"
        onClick={() => voice.toggleDeafen()}
      />
      <PanelButton
        action="settings"
        label={t('settings.title')}
        icon={SETTINGS_ICON}
        onClick={() => {
          close();
          props.onOpenSettings?.();
        }}
      />
      <Show when={menu()}>
        {(place) => (
          <Portal>
            <div ref={menuRoot}>
              <PanelMenu user={user() ?? null} place={place()} onClose={close} />
            </div>
          </Portal>
        )}
      </Show>
    </div>
  );
}
