// The phone's feedback sub-page: the short one-column form of a new report, and the member's own reports with
// their progress and the team's replies, read-only.
import { createSignal, For, onCleanup, onMount, Show } from 'solid-js';
import { CategoryChips } from './CategoryChips';
import { readFeedbackReport, type FeedbackReport } from './feedbackReport';
import { TITLE_MAX, type FeedbackKind } from './feedbackVocabulary';
import { MessageField } from './MessageField';
import { createNewReport } from './newReport';
import { OwnReport } from './OwnReport';
import { ImageAttachmentField } from '../uploads/ImageAttachmentField';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { hostPlatform } from '../../platform/platform';
import { apiClient } from '../../foundation/api/apiClient';
import { Button } from '../../foundation/uiKit/buttons';
import { TextInput } from '../../foundation/uiKit/fields';
import { SegmentedControl } from '../../foundation/uiKit/choices';

const kinds: { kind: FeedbackKind; label: TextKey }[] = [
  { kind: 'bug', label: 'settings.feedback.kindBug' },
  { kind: 'suggestion', label: 'settings.feedback.kindSuggestion' },
];

export function MobileFeedbackPage() {
  const { t } = useI18n();
  const [reports, setReports] = createSignal<FeedbackReport[]>([]);
  const report = createNewReport({
    platform: () => 'web-mobile/' + hostPlatform(),
    onSent: (sent) => setReports((list) => [sent, ...list]),
  });
  const { draft, setDraft } = report;
  const isBug = () => draft.kind === 'bug';

  async function load() {
    try {
      const answer = await apiClient.myFeedback();
      setReports(answer.reports.map(readFeedbackReport));
    } catch (error) {
      console.error('Failed to load your reports', error);
    }
  }

  onMount(() => {
    void load();
    const reload = () => void load();
    window.addEventListener('tolvo:feedback-updated', reload);
    onCleanup(() => window.removeEventListener('tolvo:feedback-updated', reload));
  });

  return (
    <div data-view="mobile-feedback" class="space-y-4 p-3">
      <SegmentedControl
        full
        label={t('settings.feedback.kind')}
        options={kinds.map((option) => ({ value: option.kind, label: t(option.label) }))}
        value={draft.kind}
        onChange={(kind) => setDraft('kind', kind)}
      />
      <CategoryChips value={draft.category} onChange={(category) => setDraft('category', category)} />
      <TextInput
        label={t('settings.feedback.titleLabel')}
        value={draft.title}
        maxLength={TITLE_MAX}
        placeholder={t(isBug() ? 'settings.feedback.titlePhBug' : 'settings.feedback.titlePhSuggestion')}
        disabled={report.sending()}
        onInput={report.setTitle}
      />
      <MessageField
        label={t('settings.feedback.messageLabel')}
        placeholder={t(
          isBug() ? 'settings.feedback.placeholderBug' : 'settings.feedback.placeholderSuggestion',
        )}
        rows={6}
        value={draft.message}
        disabled={report.sending()}
        onInput={(message) => setDraft('message', message)}
      />
      <ImageAttachmentField images={report.images} disabled={report.sending()} mobile />
      <Button class="w-full" disabled={!report.canSend()} onClick={() => void report.send()}>
        {t(report.sendLabel())}
      </Button>
      <section class="space-y-2">
        <h2 class="text-sm font-semibold">{t('settings.feedback.mineTitle')}</h2>
        <ul class="space-y-2">
          <For each={reports()}>
            {(own) => (
              <li data-report={own.id} class="rounded-xl bg-fg/5 p-3">
                <OwnReport report={own} />
              </li>
            )}
          </For>
        </ul>
      </section>
    </div>
  );
}
