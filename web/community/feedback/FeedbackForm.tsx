// The form of a new report in three steps: the kind, the part of the app (with a map spot for the GPS) and the
// description with its screenshots. A failed send keeps everything as it was.
import { For, Show, type ParentProps } from 'solid-js';
import { Button, Card, OptionCard, RadioGroup, TextInput } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import { hostPlatform } from '../../platform/platform';
import { ImageAttachmentField } from '../uploads/ImageAttachmentField';
import { CategoryChips } from './CategoryChips';
import type { FeedbackReport } from './feedbackReport';
import { KindIcon } from './FeedbackChips';
import { MESSAGE_MAX, TITLE_MAX, type FeedbackKind } from './feedbackVocabulary';
import { MapSpotPicker } from './MapSpotPicker';
import { MessageField } from './MessageField';
import { createNewReport } from './newReport';

const kinds: { kind: FeedbackKind; label: TextKey; desc: TextKey; tint: string }[] = [
  {
    kind: 'bug',
    label: 'settings.feedback.kindBug',
    desc: 'settings.feedback.kindBugDesc',
    tint: 'bg-red-500/10 ring-red-500',
  },
  {
    kind: 'suggestion',
    label: 'settings.feedback.kindSuggestion',
    desc: 'settings.feedback.kindSuggestionDesc',
    tint: 'bg-amber-500/10 ring-amber-500',
  },
];

function Step(props: ParentProps<{ number: number; title: string }>) {
  return (
    <section class="space-y-3">
      <h4 class="flex items-center gap-2 text-sm font-semibold text-fg">
        <span class="flex size-5 items-center justify-center rounded-full bg-sky-700 text-[0.6875rem] text-white">
          {props.number}
        </span>
        {props.title}
      </h4>
      {props.children}
    </section>
  );
}

export function FeedbackForm(props: { onSent: (report: FeedbackReport) => void }) {
  const { t } = useI18n();
  const { draft, setDraft, setTitle, images, sending, canSend, send, sendLabel } = createNewReport({
    platform: hostPlatform,
    onSent: (report) => props.onSent(report),
  });
  const isBug = () => draft.kind === 'bug';

  return (
    <Card>
      <div data-setting-id="feedback.report" class="space-y-6">
        <div>
          <h3 class="text-base font-semibold text-fg">{t('settings.feedback.title')}</h3>
          <p class="mt-1 text-sm text-fg-muted">{t('settings.feedback.subtitle')}</p>
        </div>
        <Step number={1} title={t('settings.feedback.kind')}>
          <RadioGroup label={t('settings.feedback.kind')} class="grid gap-3 sm:grid-cols-2">
            <For each={kinds}>
              {(option) => (
                <OptionCard
                  checked={draft.kind === option.kind}
                  onSelect={() => setDraft('kind', option.kind)}
                  label={t(option.label)}
                  class={cx(draft.kind === option.kind && cx('ring-2', option.tint))}
                >
                  <span class="flex items-center gap-2 text-sm font-semibold">
                    <KindIcon kind={option.kind} />
                    {t(option.label)}
                  </span>
                  <span class="mt-1 block text-xs text-fg-muted">{t(option.desc)}</span>
                </OptionCard>
              )}
            </For>
          </RadioGroup>
        </Step>
        <Step number={2} title={t('settings.feedback.area')}>
          <CategoryChips value={draft.category} onChange={(category) => setDraft('category', category)} />
          <Show when={draft.category === 'gps'}>
            <div>
              <p class="text-sm font-medium text-fg">{t('settings.feedback.gpsSpot')}</p>
              <p class="mb-2 text-xs text-fg-muted">{t('settings.feedback.gpsSpotHint')}</p>
              <MapSpotPicker
                value={draft.spot}
                onChange={(spot) => setDraft('spot', spot)}
                disabled={sending()}
              />
            </div>
          </Show>
        </Step>
        <Step number={3} title={t('settings.feedback.describe')}>
          <TextInput
            label={t('settings.feedback.titleLabel')}
            value={draft.title}
            maxLength={TITLE_MAX}
            placeholder={t(isBug() ? 'settings.feedback.titlePhBug' : 'settings.feedback.titlePhSuggestion')}
            disabled={sending()}
            onInput={setTitle}
          />
          <MessageField
            label={t('settings.feedback.messageLabel')}
            hint={t(isBug() ? 'settings.feedback.messageHintBug' : 'settings.feedback.messageHintSuggestion')}
            placeholder={t(
              isBug() ? 'settings.feedback.placeholderBug' : 'settings.feedback.placeholderSuggestion',
            )}
            rows={6}
            value={draft.message}
            disabled={sending()}
            onInput={(message) => setDraft('message', message)}
          />
          <Show when={images.enabled()}>
            <div>
              <p class="mb-1.5 text-xs font-semibold uppercase tracking-wide text-fg-muted">
                {t('uploads.label')}
              </p>
              <ImageAttachmentField images={images} disabled={sending()} pasteAnywhere />
            </div>
          </Show>
        </Step>
        <div class="flex items-center justify-between gap-3">
          <span data-message-count="" class="text-xs tabular-nums text-fg-muted">
            {draft.message.trim().length}/{MESSAGE_MAX}
          </span>
          <Button disabled={!canSend()} onClick={() => void send()}>
            {t(sendLabel())}
          </Button>
        </div>
      </div>
    </Card>
  );
}
