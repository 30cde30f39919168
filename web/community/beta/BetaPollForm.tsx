// The owner's new poll: the question, optional details, 2 to 10 options, one or several answers, and when
// it closes.
import { createSignal, For, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback';
import {
  Button,
  FieldLabel,
  IconButton,
  PathIcon,
  SecondaryButton,
  SegmentedControl,
  TextArea,
  TextInput,
} from '../../foundation/uiKit';
import { fieldClass } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import { readPoll, type BetaPoll } from './betaRecords';
import { isPollPublishable, pollClosesAt, pollOptionLabels } from './pollMath';

const removeIcon = 'M6 6l12 12M18 6 6 18';
const closingDays = ['0', '1', '3', '7'] as const;

export function BetaPollForm(props: { onCreated: (poll: BetaPoll) => void; onCancel: () => void }) {
  const { t } = useI18n();
  const [question, setQuestion] = createSignal('');
  const [description, setDescription] = createSignal('');
  const [fields, setFields] = createSignal(['', '']);
  const [multiple, setMultiple] = createSignal(false);
  const [days, setDays] = createSignal<(typeof closingDays)[number]>('0');
  const [saving, setSaving] = createSignal(false);

  const setField = (at: number, text: string) =>
    setFields((current) => current.map((field, index) => (index === at ? text : field)));

  async function publish() {
    setSaving(true);
    try {
      const answer = await apiClient.createBetaPoll({
        question: question().trim(),
        ...(description().trim() ? { description: description().trim() } : {}),
        multiple: multiple(),
        options: pollOptionLabels(fields()),
        closesAt: pollClosesAt(Number(days()), Date.now()),
      });
      props.onCreated(readPoll(answer.poll));
      pushToast({ kind: 'success', key: 'settings.betaPolls.created' });
    } catch (error) {
      console.error('beta poll create failed', error);
      pushToast({ kind: 'error', key: 'settings.betaPolls.failed' });
    } finally {
      setSaving(false);
    }
  }

  const dayLabel = (value: string) =>
    value === '0'
      ? t('settings.betaPolls.noClose')
      : value === '1'
        ? t('settings.betaPolls.oneDay')
        : t('settings.betaPolls.days', { n: Number(value) });

  return (
    <div data-view="beta-poll-form" class="space-y-3 rounded-xl border border-fg/10 p-4">
      <TextInput
        label={t('settings.betaPolls.question')}
        placeholder={t('settings.betaPolls.questionPh')}
        maxLength={200}
        value={question()}
        onInput={setQuestion}
      />
      <TextArea
        label={t('settings.betaPolls.description')}
        rows={2}
        maxLength={1000}
        value={description()}
        onInput={setDescription}
      />
      <div class="space-y-1.5">
        <FieldLabel>{t('settings.betaPolls.options')}</FieldLabel>
        <For each={fields()}>
          {(field, at) => (
            <div class="flex items-center gap-2">
              <input
                type="text"
                class={fieldClass}
                maxLength={100}
                placeholder={t('settings.betaPolls.optionPh', { n: at() + 1 })}
                value={field}
                onInput={(event) => setField(at(), event.currentTarget.value)}
              />
              <IconButton
                title={t('settings.betaPolls.removeOption')}
                disabled={fields().length <= 2}
                onClick={() => setFields((current) => current.filter((_, index) => index !== at()))}
              >
                <PathIcon d={removeIcon} class="size-4" />
              </IconButton>
            </div>
          )}
        </For>
        <Show when={fields().length < 10}>
          <SecondaryButton onClick={() => setFields((current) => [...current, ''])}>
            {t('settings.betaPolls.addOption')}
          </SecondaryButton>
        </Show>
      </div>
      <div class="flex flex-wrap gap-4">
        <div class="space-y-1">
          <FieldLabel>{t('settings.betaPolls.answers')}</FieldLabel>
          <SegmentedControl
            label={t('settings.betaPolls.answers')}
            value={multiple() ? 'multiple' : 'single'}
            onChange={(value) => setMultiple(value === 'multiple')}
            options={[
              { value: 'single', label: t('settings.betaPolls.single') },
              { value: 'multiple', label: t('settings.betaPolls.multiple') },
            ]}
          />
        </div>
        <div class="space-y-1">
          <FieldLabel>{t('settings.betaPolls.closesIn')}</FieldLabel>
          <SegmentedControl
            label={t('settings.betaPolls.closesIn')}
            value={days()}
            onChange={setDays}
            options={closingDays.map((value) => ({ value, label: dayLabel(value) }))}
          />
        </div>
      </div>
      <div class="flex justify-end gap-2">
        <SecondaryButton onClick={props.onCancel}>{t('common.cancel')}</SecondaryButton>
        <Button
          disabled={saving() || !isPollPublishable(question(), fields())}
          onClick={() => void publish()}
        >
          {t('settings.betaPolls.publish')}
        </Button>
      </div>
    </div>
  );
}
