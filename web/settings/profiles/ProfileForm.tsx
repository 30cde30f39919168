// The dialog that creates a profile or edits one. It stays open until the service took the save, so a refused
// save keeps what the member typed.
import { createEffect, createSignal, For, on } from 'solid-js';
import type { CharacterProfile, ProfileFields } from '../../foundation/api/profilesClient';
import { Modal, pushToast } from '../../foundation/feedback';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { Select, TextArea, TextInput } from '../../foundation/uiKit/fields';
import { useI18n } from '../../i18n/I18nProvider';
import { draftComplete, draftOf, emptyDraft, fieldsToSend, type ProfileDraft } from './profileFields';

export interface ChannelChoice {
  id: string;
  name: string;
}

export function ProfileForm(props: {
  open: boolean;
  /** The profile being edited, or null while creating one. */
  profile: CharacterProfile | null;
  channels: readonly ChannelChoice[];
  onSave: (fields: ProfileFields) => Promise<void>;
  onClose: () => void;
}) {
  const { t } = useI18n();
  const [draft, setDraft] = createSignal<ProfileDraft>(emptyDraft());
  const [saving, setSaving] = createSignal(false);
  const editing = () => props.profile !== null;

  createEffect(
    on(
      () => [props.open, props.profile] as const,
      ([open, profile]) => {
        if (open) setDraft(profile ? draftOf(profile) : emptyDraft());
      },
    ),
  );

  const change = (field: keyof ProfileDraft) => (value: string) =>
    setDraft((current) => ({ ...current, [field]: value }));

  const save = async () => {
    if (saving() || !draftComplete(draft())) return;
    setSaving(true);
    try {
      await props.onSave(fieldsToSend(draft(), props.profile));
      props.onClose();
    } catch (error) {
      console.error('Failed to save profile', error);
      pushToast({ kind: 'error', key: 'common.error' });
    } finally {
      setSaving(false);
    }
  };
  const saveOnEnter = (event: KeyboardEvent) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    void save();
  };
  const optional = (label: string) => `${t(label)} ${t('profileform.optional')}`;

  return (
    <Modal
      isOpen={props.open}
      onClose={props.onClose}
      title={t(editing() ? 'profileform.editTitle' : 'profileform.title')}
      footer={
        <>
          <SecondaryButton onClick={props.onClose}>{t('common.cancel')}</SecondaryButton>
          <Button disabled={saving() || !draftComplete(draft())} onClick={() => void save()}>
            {t(editing() ? 'profileform.save' : 'profileform.create')}
          </Button>
        </>
      }
    >
      <div class="space-y-4">
        <TextInput
          label={t('profileform.name')}
          value={draft().name}
          maxLength={32}
          placeholder={t('profileform.namePh')}
          disabled={props.profile?.nameLocked === true}
          hint={props.profile?.nameLocked ? t('profileform.nameLocked') : undefined}
          onInput={change('name')}
          onKeyDown={saveOnEnter}
        />
        <TextInput
          label={optional('profileform.titleField')}
          value={draft().title}
          maxLength={64}
          placeholder={t('profileform.titleFieldPh')}
          onInput={change('title')}
          onKeyDown={saveOnEnter}
        />
        <TextInput
          label={t('profileform.occupation')}
          value={draft().occupation}
          maxLength={48}
          placeholder={t('profileform.occupationPh')}
          onInput={change('occupation')}
          onKeyDown={saveOnEnter}
        />
        <TextArea
          label={optional('profileform.bio')}
          value={draft().bio}
          rows={3}
          maxLength={300}
          placeholder={t('profileform.bioPh')}
          onInput={change('bio')}
        />
        <Select
          label={t('profileform.defaultChannel')}
          hint={t('profileform.defaultChannelHint')}
          value={draft().defaultChannelId}
          onChange={change('defaultChannelId')}
        >
          <option value="">{t('profileform.defaultChannelNone')}</option>
          <For each={props.channels}>{(channel) => <option value={channel.id}>{channel.name}</option>}</For>
        </Select>
      </div>
    </Modal>
  );
}
