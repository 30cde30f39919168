// Whether other members may send direct messages, and the members whose whispers are blocked.
import { createSignal, For, onMount, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { isRecord } from '../../foundation/api/request';
import { pushToast } from '../../foundation/feedback';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { SecondaryButton } from '../../foundation/uiKit/buttons';
import { Card, SectionHeader, SettingRow } from '../../foundation/uiKit/layout';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { useVoice } from '../../voice/VoiceProvider';

interface ShownPerson {
  name: string;
  picture?: string;
}

const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);

/** The name and picture a user-info answer gives: the character profile's first, then the account's. */
export function personOf(userId: string, info: unknown): ShownPerson {
  const record = isRecord(info) ? info : {};
  const profile = isRecord(record.profile) ? record.profile : {};
  return {
    name: text(profile.name) ?? text(record.realName) ?? userId,
    picture: text(profile.avatar) ?? text(record.image),
  };
}

export function PrivacySection() {
  const { t } = useI18n();
  const voice = useVoice();
  const [allowDms, setAllowDms] = createSignal(true);
  const [loading, setLoading] = createSignal(true);
  const [saving, setSaving] = createSignal(false);
  const [people, setPeople] = createSignal<Record<string, ShownPerson>>({});

  const lookUp = (userId: string) =>
    apiClient.userInfo(userId).then(
      (info) => setPeople((known) => ({ ...known, [userId]: personOf(userId, info) })),
      (error: unknown) => console.error('Failed to look up a blocked member', error),
    );

  onMount(() => {
    apiClient
      .getPreferences()
      .then(
        (preferences) => {
          if (typeof preferences?.allowDms === 'boolean') setAllowDms(preferences.allowDms);
        },
        (error: unknown) => console.error('Failed to load privacy preferences', error),
      )
      .finally(() => setLoading(false));
    void voice.loadWhisperBlocks().then(() => {
      for (const userId of voice.blockedWhisperers()) void lookUp(userId);
    });
  });

  const toggleDms = async () => {
    if (saving()) return;
    const wanted = !allowDms();
    setAllowDms(wanted);
    setSaving(true);
    try {
      const stored = await apiClient.setPreferences({ allowDms: wanted });
      if (typeof stored?.allowDms === 'boolean') setAllowDms(stored.allowDms);
    } catch (error) {
      console.error('Failed to save privacy preferences', error);
      setAllowDms(!wanted);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      setSaving(false);
    }
  };

  const unblock = (userId: string) =>
    voice.setWhisperBlock(userId, false).catch((error: unknown) => {
      console.error('Failed to unblock whispers', error);
      pushToast({ kind: 'error', key: 'common.error' });
    });

  return (
    <section class="space-y-4">
      <SectionHeader>{t('settings.privacy.title')}</SectionHeader>
      <Card class="px-4">
        <SettingRow
          id="privacy.allowDms"
          title={t('settings.privacy.allowDMs')}
          desc={t('settings.privacy.allowDMsDesc')}
        >
          <Switch
            label={t('settings.privacy.allowDMs')}
            checked={allowDms()}
            disabled={loading() || saving()}
            onChange={() => void toggleDms()}
          />
        </SettingRow>
      </Card>
      <div data-setting-id="privacy.whisperBlocks" class="space-y-2">
        <h4 class="text-sm font-semibold text-fg">{t('settings.privacy.whisperBlocks')}</h4>
        <Card class="space-y-3 p-4">
          <p class="text-xs text-fg-muted">{t('settings.privacy.whisperBlocksDesc')}</p>
          <Show
            when={voice.blockedWhisperers().length > 0}
            fallback={<p class="text-sm italic text-fg-muted">{t('settings.privacy.whisperBlocksEmpty')}</p>}
          >
            <ul class="space-y-2">
              <For each={voice.blockedWhisperers()}>
                {(userId) => {
                  const person = () => people()[userId] ?? { name: userId };
                  return (
                    <li aria-label={person().name} class="flex items-center justify-between gap-3">
                      <span class="flex min-w-0 items-center gap-2 text-sm">
                        <Avatar name={person().name} src={person().picture} size={24} />
                        <span class="truncate">{person().name}</span>
                      </span>
                      <SecondaryButton onClick={() => void unblock(userId)}>
                        {t('settings.privacy.unblock')}
                      </SecondaryButton>
                    </li>
                  );
                }}
              </For>
            </ul>
          </Show>
        </Card>
      </div>
    </section>
  );
}
