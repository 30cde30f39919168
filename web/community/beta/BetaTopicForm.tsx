// A new topic or the edit of one. The owner chooses whether a new topic is an announcement; everyone else
// opens discussions. The text stays after a refusal, so nothing written is lost.
import { createSignal, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import {
  Button,
  FieldHint,
  SecondaryButton,
  SegmentedControl,
  TextArea,
  TextInput,
} from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { readPost, type BetaPost } from './betaRecords';
import { showPostFailure } from './postFailure';

export const isTopicPublishable = (title: string, body: string) =>
  title.trim().length >= 3 && body.trim().length >= 10;

export function BetaTopicForm(props: {
  owner: boolean;
  appVersion: string;
  editing?: BetaPost;
  onDone: (postId: string) => void;
  onCancel: () => void;
}) {
  const { t } = useI18n();
  const [kind, setKind] = createSignal<BetaPost['kind']>('discussion');
  const [title, setTitle] = createSignal(props.editing?.title ?? '');
  const [body, setBody] = createSignal(props.editing?.body ?? '');
  const [saving, setSaving] = createSignal(false);

  async function save() {
    setSaving(true);
    try {
      const editing = props.editing;
      if (editing) {
        await apiClient.updateBetaPost(editing.id, { title: title().trim(), body: body().trim() });
        props.onDone(editing.id);
      } else {
        const answer = await apiClient.createBetaPost({
          kind: props.owner ? kind() : 'discussion',
          title: title().trim(),
          body: body().trim(),
          appVersion: props.appVersion,
        });
        props.onDone(readPost(answer.post).id);
      }
    } catch (error) {
      showPostFailure(error);
    } finally {
      setSaving(false);
    }
  }

  return (
    <div data-view="beta-topic-form" class="space-y-3">
      <Show when={props.owner && !props.editing}>
        <SegmentedControl
          label={t('settings.betaBoard.kind')}
          value={kind()}
          onChange={setKind}
          options={[
            { value: 'discussion', label: t('settings.betaBoard.kindDiscussion') },
            { value: 'announcement', label: t('settings.betaBoard.kindAnnouncement') },
          ]}
        />
      </Show>
      <TextInput
        label={t('settings.betaBoard.titleLabel')}
        placeholder={t('settings.betaBoard.titlePh')}
        maxLength={120}
        value={title()}
        onInput={setTitle}
      />
      <div>
        <TextArea
          label={t('settings.betaBoard.bodyLabel')}
          placeholder={t('settings.betaBoard.bodyPh')}
          rows={8}
          maxLength={4000}
          value={body()}
          onInput={setBody}
        />
        <FieldHint>{t('settings.betaBoard.formatHint')}</FieldHint>
      </div>
      <div class="flex justify-end gap-2">
        <SecondaryButton onClick={props.onCancel}>{t('common.cancel')}</SecondaryButton>
        <Button disabled={saving() || !isTopicPublishable(title(), body())} onClick={() => void save()}>
          {t(props.editing ? 'common.save' : 'settings.betaBoard.publish')}
        </Button>
      </div>
    </div>
  );
}
