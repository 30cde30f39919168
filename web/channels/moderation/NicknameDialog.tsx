// Staff renames a member: the name starts as the one shown and becomes the member's profile name (or
// nickname) once the user info arrives. Only a member with a character profile has a name that can be locked.
import { createSignal, onCleanup, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { Modal } from '../../foundation/feedback';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { TextInput } from '../../foundation/uiKit/fields';
import { Switch } from '../../foundation/uiKit/toggles';
import { useI18n } from '../../i18n/I18nProvider';
import { useTheme } from '../../preferences/ThemeProvider';
import { renameMember } from './moderationActions';
import { closeNicknameDialog, nicknameTarget } from './openers';

export const NICKNAME_MAX = 32;

const textOf = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);

export function NicknameDialog() {
  return (
    <Show when={nicknameTarget()} keyed>
      {(target) => <NicknameForm userId={target.userId} name={target.name} />}
    </Show>
  );
}

function NicknameForm(props: { userId: string; name: string }) {
  const { t } = useI18n();
  const theme = useTheme();
  const [name, setName] = createSignal(props.name.slice(0, NICKNAME_MAX));
  const [lock, setLock] = createSignal(false);
  const [hasProfile, setHasProfile] = createSignal(false);
  const [saving, setSaving] = createSignal(false);

  // The form lives for one member: an answer that comes after it closed has nobody to fill in.
  let open = true;
  onCleanup(() => (open = false));
  void apiClient
    .userInfo(props.userId)
    .then((info) => {
      if (!open) return;
      const profile = info.profile as Record<string, unknown> | null | undefined;
      setName((textOf(profile?.name) ?? textOf(info.nickname) ?? props.name).slice(0, NICKNAME_MAX));
      setHasProfile(typeof profile === 'object' && profile !== null);
      setLock(profile?.nameLocked === true);
    })
    .catch(() => {
      // Without the user info the member counts as having no profile.
    });
  const close = closeNicknameDialog;

  const trimmed = () => name().trim();
  async function save() {
    if (saving() || trimmed() === '') return;
    setSaving(true);
    const done = await renameMember(props.userId, trimmed(), lock(), {
      volume: theme.cueVolume() / 100,
    });
    setSaving(false);
    if (done) close();
  }

  return (
    <Modal
      isOpen
      onClose={close}
      title={t('nickname.title')}
      footer={
        <>
          <SecondaryButton onClick={close}>{t('common.cancel')}</SecondaryButton>
          <Button disabled={saving() || trimmed() === ''} onClick={() => void save()}>
            {saving() ? t('common.saving') : t('common.save')}
          </Button>
        </>
      }
    >
      <div data-dialog="nickname" class="space-y-4">
        <p class="text-sm text-fg-muted">{t(hasProfile() ? 'nickname.desc' : 'nickname.descNoProfile')}</p>
        <TextInput
          label={t('nickname.label')}
          value={name()}
          maxLength={NICKNAME_MAX}
          onInput={(text) => setName(text.slice(0, NICKNAME_MAX))}
          onKeyDown={(event) => {
            if (event.key === 'Enter') void save();
          }}
        />
        <Show when={hasProfile()}>
          <div data-nickname-lock class="flex items-center justify-between gap-3">
            <div>
              <div class="text-sm font-medium">{t('nickname.lock')}</div>
              <div class="text-xs text-fg-muted">{t('nickname.lockDesc')}</div>
            </div>
            <Switch checked={lock()} label={t('nickname.lock')} onChange={() => setLock(!lock())} />
          </div>
        </Show>
      </div>
    </Modal>
  );
}
