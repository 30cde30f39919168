// A new report being written and its sending, shared by the settings page's form and the phone's: the draft, its
// screenshots and the send rule. A successful send empties the form; a failed one keeps everything as it was and
// says why, a screenshot's refusal being told by the screenshot field itself.
import { createSignal } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback';
import { appVersion } from '../../foundation/identity';
import type { TextKey } from '../../i18n/keys';
import { imageAttachments } from '../uploads/imageAttachments';
import { sendBody } from './feedbackBodies';
import { readFeedbackReport, type FeedbackReport } from './feedbackReport';
import { createReportDraft, emptyDraft } from './reportDraft';

export function createNewReport(options: {
  platform: () => string;
  onSent: (report: FeedbackReport) => void;
}) {
  const { draft, setDraft, setTitle, ready } = createReportDraft(emptyDraft());
  const images = imageAttachments('feedback');
  const [sending, setSending] = createSignal(false);
  const canSend = () => ready(sending(), images.uploading());

  async function send() {
    if (!canSend()) return;
    setSending(true);
    try {
      const body = sendBody(draft, images.ids(), {
        appVersion: await appVersion(),
        platform: options.platform(),
      });
      const answer = await apiClient.sendFeedback(body);
      images.reset();
      setDraft(emptyDraft());
      options.onSent(readFeedbackReport(answer.report));
      pushToast({ kind: 'success', key: 'settings.feedback.sent' });
    } catch (error) {
      console.error('Failed to send the report', error);
      if (images.takeSendError(error)) return;
      const cooldown = error instanceof ApiError && error.status === 429;
      pushToast({ kind: 'error', key: cooldown ? 'settings.feedback.cooldown' : 'settings.feedback.failed' });
    } finally {
      setSending(false);
    }
  }

  const sendLabel = (): TextKey =>
    sending()
      ? 'settings.feedback.sending'
      : images.uploading()
        ? 'uploads.waiting'
        : 'settings.feedback.send';

  return { draft, setDraft, setTitle, images, sending, canSend, send, sendLabel };
}
