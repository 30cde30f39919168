// The member's character profiles: the list, creating, editing, deleting and choosing the active one, and
// whether to ask for a profile at launch.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import {
  MAX_PROFILES,
  profilesClient,
  type CharacterProfile,
  type ProfileFields,
} from '../../foundation/api/profilesClient';
import { confirmDialog, pushToast } from '../../foundation/feedback';
import { syncActiveProfile } from '../../foundation/identity';
import { Button, IconButton, SecondaryButton } from '../../foundation/uiKit/buttons';
import { EmptyState, PathIcon, checkPath } from '../../foundation/uiKit/layout';
import { cx } from '../../foundation/uiKit/styles';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { useKeybinds } from '../../voice/keybinds';
import { SettingLine, SettingsSection } from '../blocks';
import { askProfileOnLaunch, setAskProfileOnLaunch } from './askProfileOnLaunch';
import { ProfileForm, type ChannelChoice } from './ProfileForm';

export const PROFILES_CHANGED_EVENT = 'tolvo:profiles-changed';
/** How long the page waits before its one retry of a failed load. */
export const PROFILES_RETRY_MS = 1_500;

/** A person's head and shoulders, the page's icon. */
export const profilesIcon = 'M12 12a4 4 0 1 0 0-8 4 4 0 0 0 0 8zM4 21a8 8 0 0 1 16 0';
const plusIcon = 'M12 5v14M5 12h14';
const pencilIcon = 'M4 20h4L19 9l-4-4L4 16v4zM13.5 6.5l4 4';
const binIcon = 'M4 7h16M9 7V4h6v3M6 7l1 13h10l1-13';
const briefcaseIcon = 'M4 8h16v11H4zM9 8V5h6v3';
const clockIcon = 'M12 21a9 9 0 1 0 0-18 9 9 0 0 0 0 18zM12 7v5l3 2';

type Editor = { profile: CharacterProfile | null } | null;

export function ProfilesPage() {
  const { t } = useI18n();
  const channels = useChannels();
  const keybinds = useKeybinds();
  const [profiles, setProfiles] = createSignal<CharacterProfile[]>([]);
  const [editor, setEditor] = createSignal<Editor>(null);

  let shown = true;
  let retryTimer: ReturnType<typeof setTimeout> | undefined;
  onCleanup(() => {
    shown = false;
    clearTimeout(retryTimer);
  });

  const adopt = (list: CharacterProfile[]) => {
    if (!shown) return;
    setProfiles(list);
    syncActiveProfile(list);
  };
  const load = () =>
    profilesClient.list().then(adopt, () => {
      clearTimeout(retryTimer);
      retryTimer = setTimeout(() => {
        profilesClient
          .list()
          .then(adopt, (error: unknown) => console.error('Failed to load profiles', error));
      }, PROFILES_RETRY_MS);
    });

  onMount(() => void load());
  const onProfilesChanged = () => void load();
  window.addEventListener(PROFILES_CHANGED_EVENT, onProfilesChanged);
  onCleanup(() => window.removeEventListener(PROFILES_CHANGED_EVENT, onProfilesChanged));

  const connectable = (): ChannelChoice[] =>
    channels
      .channels()
      .flatMap((item) =>
        item.type === 'channel' && item.canConnect !== false ? [{ id: item.id, name: item.name }] : [],
      );

  const save = async (fields: ProfileFields) => {
    const edited = editor()?.profile;
    if (edited) await profilesClient.update(edited.id, fields);
    else await profilesClient.create(fields);
    void load();
  };

  // A failed change leaves the profiles as they are, so the member hears of it and keeps every shortcut.
  const attempt = async (change: () => Promise<void>, what: string) => {
    try {
      await change();
    } catch (error) {
      console.error(what, error);
      pushToast({ kind: 'error', key: 'common.error' });
    }
    void load();
  };
  const remove = async (profile: CharacterProfile) => {
    const sure = await confirmDialog({
      messageKey: 'settings.profiles.deleteConfirm',
      confirmKey: 'common.delete',
      danger: true,
    });
    if (!sure) return;
    await attempt(async () => {
      await profilesClient.delete(profile.id);
      keybinds.dropProfileWhispers(profile.id);
    }, 'Failed to delete profile');
  };
  const select = (profile: CharacterProfile) =>
    attempt(async () => void (await profilesClient.setActive(profile.id)), 'Failed to select profile');

  return (
    <div data-page="profiles" class="space-y-6">
      <div data-setting-id="profiles.list" class="flex items-start justify-between gap-4">
        <div>
          <h2 class="text-lg font-semibold text-fg">{t('settings.profiles.title')}</h2>
          <p class="text-sm text-fg-muted">{t('settings.profiles.subtitle')}</p>
        </div>
        <Button disabled={profiles().length >= MAX_PROFILES} onClick={() => setEditor({ profile: null })}>
          <PathIcon d={plusIcon} class="size-4" />
          {t('settings.profiles.createNew')}
        </Button>
      </div>

      <SettingsSection>
        <SettingLine id="profiles.askOnLaunch">
          <Switch
            label={t('settings.profiles.askOnLaunch')}
            checked={askProfileOnLaunch()}
            onChange={() => setAskProfileOnLaunch(!askProfileOnLaunch())}
          />
        </SettingLine>
      </SettingsSection>

      <Show
        when={profiles().length > 0}
        fallback={
          <EmptyState dashed title={t('settings.profiles.empty')} hint={t('settings.profiles.subtitle')} />
        }
      >
        <ul class="space-y-3">
          <For each={profiles()}>
            {(profile) => (
              <ProfileCard
                profile={profile}
                deletable={profiles().length > 1}
                onEdit={() => setEditor({ profile })}
                onDelete={() => void remove(profile)}
                onSelect={() => void select(profile)}
              />
            )}
          </For>
        </ul>
      </Show>

      <ProfileForm
        open={editor() !== null}
        profile={editor()?.profile ?? null}
        channels={connectable()}
        onSave={save}
        onClose={() => setEditor(null)}
      />
    </div>
  );
}

function Chip(props: { tone: 'green' | 'red'; label: string }) {
  return (
    <span
      class={cx(
        'rounded-full px-2 py-px text-[0.6875rem] font-semibold',
        props.tone === 'green' ? 'bg-green-500/15 text-ok' : 'bg-red-500/15 text-danger',
      )}
    >
      {props.label}
    </span>
  );
}

function ProfileCard(props: {
  profile: CharacterProfile;
  deletable: boolean;
  onEdit: () => void;
  onDelete: () => void;
  onSelect: () => void;
}) {
  const { t } = useI18n();
  const active = () => props.profile.status === 'active';
  const banned = () => props.profile.status === 'banned';
  return (
    <li
      aria-label={props.profile.name}
      class={cx(
        'flex items-center justify-between gap-4 rounded-xl border p-4',
        active() ? 'border-green-500/40 bg-green-500/10' : 'border-fg/10 bg-raised/60',
      )}
    >
      <div class="min-w-0 space-y-1">
        <div class="flex flex-wrap items-center gap-2 font-semibold text-fg">
          <span>{props.profile.name}</span>
          <Show when={props.profile.title}>
            <span class="font-normal text-fg-muted">({props.profile.title})</span>
          </Show>
          <Show when={active()}>
            <Chip tone="green" label={t('settings.profiles.active')} />
          </Show>
          <Show when={banned()}>
            <Chip tone="red" label={t('settings.profiles.banned')} />
          </Show>
        </div>
        <div class="flex flex-wrap items-center gap-3 text-xs text-fg-muted">
          <span class="flex items-center gap-1">
            <PathIcon d={briefcaseIcon} />
            {props.profile.occupation}
          </span>
          <span class="flex items-center gap-1">
            <PathIcon d={clockIcon} />
            {props.profile.playtime}
          </span>
        </div>
      </div>
      <div class="flex shrink-0 items-center gap-1">
        <Show when={!banned()}>
          <IconButton title={t('settings.profiles.editTitle')} onClick={props.onEdit}>
            <PathIcon d={pencilIcon} class="size-4" />
          </IconButton>
        </Show>
        <Show when={props.deletable}>
          <IconButton
            danger
            title={t('settings.profiles.deleteTitle')}
            onClick={props.onDelete}
            class="text-danger"
          >
            <PathIcon d={binIcon} class="size-4" />
          </IconButton>
        </Show>
        <Show
          when={active()}
          fallback={
            <SecondaryButton onClick={props.onSelect}>{t('settings.profiles.select')}</SecondaryButton>
          }
        >
          <span title={t('settings.profiles.active')} class="flex size-8 items-center justify-center text-ok">
            <PathIcon d={checkPath} class="size-5" />
          </span>
        </Show>
      </div>
    </li>
  );
}
