// The profile question at launch: a dialog with one button per character profile when the member asked to
// choose each time, then the one join of the chosen profile's launch channel.
import { For, onCleanup } from 'solid-js';
import { useChannels } from '../../channels/ChannelProvider';
import { profilesClient } from '../../foundation/api/profilesClient';
import { Modal, pushToast } from '../../foundation/feedback';
import { setActiveProfileId, syncActiveProfile } from '../../foundation/identity';
import { SecondaryButton } from '../../foundation/uiKit/buttons';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { askProfileOnLaunch } from '../../settings/profiles/askProfileOnLaunch';
import { useVoice } from '../VoiceProvider';
import { createProfileLaunch, profileLabel, type ProfileLaunchPorts } from './profileLaunch';

export function ProfileLaunchPrompt(props: { ports: ProfileLaunchPorts }) {
  const { t } = useI18n();
  const launch = createProfileLaunch(props.ports);
  onCleanup(launch.dispose);
  return (
    <Modal
      isOpen={launch.asking()}
      onClose={launch.skip}
      title={t('profileLaunch.title')}
      footer={<SecondaryButton onClick={launch.skip}>{t('profileLaunch.skip')}</SecondaryButton>}
    >
      <p class="mb-3 text-sm text-fg-muted">{t('profileLaunch.subtitle')}</p>
      <div class="flex flex-col gap-2">
        <For each={launch.profiles()}>
          {(profile) => (
            <button
              type="button"
              data-profile={profile.id}
              disabled={profile.status === 'banned'}
              onClick={() => launch.choose(profile)}
              class={cx(
                'rounded-md border px-3 py-2 text-left transition-colors disabled:cursor-not-allowed disabled:opacity-50',
                profile.status === 'active'
                  ? 'border-green-500 bg-green-500/15 text-ok'
                  : 'border-fg/20 hover:bg-raised',
              )}
            >
              <div class="text-sm font-semibold">{profileLabel(profile)}</div>
              <div class="text-xs opacity-75">{profile.occupation}</div>
            </button>
          )}
        </For>
      </div>
    </Modal>
  );
}

/** The prompt on the signed-in application's own stores and services. */
export function ProfileLaunchPicker() {
  const channels = useChannels();
  const voice = useVoice();
  return (
    <ProfileLaunchPrompt
      ports={{
        listProfiles: profilesClient.list,
        activateProfile: profilesClient.setActive,
        setActiveProfileId,
        syncActiveProfile,
        askOnLaunch: askProfileOnLaunch,
        channels: channels.channels,
        channelsLoading: channels.loading,
        joinChannel: (id) => voice.joinChannel(id),
        notify: (key) => pushToast({ kind: 'info', key }),
      }}
    />
  );
}
