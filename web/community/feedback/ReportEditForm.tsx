// The edit of one own report inside its edit window. Only what changed of the screenshots and the spot is sent;
// the screenshots the report already had are never deleted by closing the form.
import { createSignal, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback';
import {
  Button,
  IconButton,
  PathIcon,
  SecondaryButton,
  SegmentedControl,
  TextInput,
} from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { ImageAttachmentField } from '../uploads/ImageAttachmentField';
import { imageAttachments } from '../uploads/imageAttachments';
import { CategoryChips } from './CategoryChips';
import { editBody } from './feedbackBodies';
import { readFeedbackReport, type FeedbackReport } from './feedbackReport';
import { TITLE_MAX, type FeedbackKind } from './feedbackVocabulary';
import { MapSpotPicker } from './MapSpotPicker';
import { MessageField } from './MessageField';
import { createReportDraft } from './reportDraft';
import { deleteIcon } from './OwnReport';

export function ReportEditForm(props: {
  report: FeedbackReport;
  minutesLeft: number;
  onSaved: (report: FeedbackReport) => void;
  onClose: () => void;
  onRemove: () => void;
}) {
  const { t } = useI18n();
  const { draft, setDraft, setTitle, ready } = createReportDraft({
    kind: props.report.kind,
    title: props.report.title ?? '',
    message: props.report.message,
    category: props.report.category,
    spot: props.report.location,
  });
  const images = imageAttachments('feedback', props.report.attachments);
  const [saving, setSaving] = createSignal(false);

  async function save() {
    if (!ready(saving(), images.uploading())) return;
    setSaving(true);
    try {
      const body = editBody(props.report, draft, images.changed() ? images.ids() : null);
      const answer = await apiClient.editMyFeedback(props.report.id, body);
      images.reset();
      props.onSaved(readFeedbackReport(answer.report));
      pushToast({ kind: 'success', key: 'settings.feedback.editSaved' });
    } catch (error) {
      console.error('Failed to save the report', error);
      if (images.takeSendError(error)) return;
      if (error instanceof ApiError && error.status === 403) {
        pushToast({ kind: 'error', key: 'settings.feedback.editWindowClosed' });
        props.onClose();
        return;
      }
      pushToast({ kind: 'error', key: 'settings.feedback.actionFailed' });
    } finally {
      setSaving(false);
    }
  }

  return (
    <div data-report-edit={props.report.id} class="space-y-4">
      <SegmentedControl
        label={t('settings.feedback.kind')}
        value={draft.kind}
        onChange={(kind: FeedbackKind) => setDraft('kind', kind)}
        options={[
          { value: 'bug', label: t('settings.feedback.kindBug') },
          { value: 'suggestion', label: t('settings.feedback.kindSuggestion') },
        ]}
      />
      <Show when={props.report.status === 'open'}>
        <CategoryChips value={draft.category} onChange={(category) => setDraft('category', category)} />
      </Show>
      <Show when={draft.category === 'gps'}>
        <MapSpotPicker value={draft.spot} onChange={(spot) => setDraft('spot', spot)} disabled={saving()} />
      </Show>
      <TextInput
        label={t('settings.feedback.titleLabel')}
        value={draft.title}
        maxLength={TITLE_MAX}
        disabled={saving()}
        onInput={setTitle}
      />
      <MessageField
        label={t('settings.feedback.messageLabel')}
        rows={5}
        value={draft.message}
        disabled={saving()}
        onInput={(message) => setDraft('message', message)}
      />
      <ImageAttachmentField images={images} disabled={saving()} />
      <div class="flex items-center justify-between gap-3">
        <span class="text-xs text-fg-muted">
          {t('settings.feedback.editFor', { min: props.minutesLeft })}
        </span>
        <div class="flex gap-2">
          <IconButton danger title={t('settings.feedback.removeHint')} onClick={() => props.onRemove()}>
            <PathIcon d={deleteIcon} class="size-4" />
          </IconButton>
          <SecondaryButton onClick={() => props.onClose()}>{t('common.cancel')}</SecondaryButton>
          <Button disabled={!ready(saving(), images.uploading())} onClick={() => void save()}>
            {t(images.uploading() ? 'uploads.waiting' : 'common.save')}
          </Button>
        </div>
      </div>
    </div>
  );
}
