// The application to the beta programme: eight numbered questions, the rules to accept, and the send. The
// fields cut each answer at its limit; the body leaves the optional answers out when they are empty.
import { createSignal, For, Show, type JSX, type ParentProps } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { pushToast } from '../../foundation/feedback';
import { Button, Checkbox, ChoiceChips, TextArea, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { hostPlatform } from '../../platform/platform';
import { statusOf } from './betaPageKit';
import {
  answerChoices,
  applicationBody,
  applicationComplete,
  emptyApplicationForm,
  LONG_ANSWER_MAX,
  MOTIVATION_MIN,
  presetPlatform,
  readOwnApplicationRecord,
  SPECS_MAX,
  type ApplicationForm,
  type ChoiceQuestion,
  type OwnApplication,
} from './betaProgramme';

function Question(props: ParentProps<{ number: number; title: string }>): JSX.Element {
  return (
    <div class="space-y-2">
      <h4 class="text-sm font-medium text-fg">
        {props.number}. {props.title}
      </h4>
      {props.children}
    </div>
  );
}

export function BetaApplicationForm(props: {
  previouslyRejected: boolean;
  appVersion: string | null;
  onSent: (application: OwnApplication) => void;
  /** After a refusal that means the status changed meanwhile. */
  onStale: () => void;
}) {
  const { t } = useI18n();
  const [form, setForm] = createSignal<ApplicationForm>(emptyApplicationForm(presetPlatform(hostPlatform())));
  const [sending, setSending] = createSignal(false);
  const numbered = (number: number, key: string) => `${number}. ${t(key)}`;
  const change = <K extends keyof ApplicationForm>(field: K, value: ApplicationForm[K]) =>
    setForm((current) => ({ ...current, [field]: value }));

  const chips = (question: ChoiceQuestion, title: string) => (
    <ChoiceChips
      label={title}
      options={answerChoices[question].map(([value, key]) => ({ value, label: t(key) }))}
      value={form()[question]}
      onChange={(value) => change(question, value as never)}
    />
  );

  async function send() {
    if (sending() || !applicationComplete(form())) return;
    setSending(true);
    try {
      const answer = await apiClient.applyBeta(applicationBody(form(), props.appVersion));
      pushToast({ kind: 'success', key: 'settings.beta.sent' });
      props.onSent(readOwnApplicationRecord(answer?.application));
    } catch (error) {
      console.error('beta application failed', error);
      const status = statusOf(error);
      pushToast({
        kind: 'error',
        key: status === 429 ? 'settings.beta.tooSoon' : 'settings.beta.sendFailed',
      });
      if (status === 409 || status === 429) props.onStale();
    } finally {
      setSending(false);
    }
  }

  return (
    <div class="space-y-5">
      <Show when={props.previouslyRejected}>
        <p class="text-sm text-danger">{t('settings.beta.previouslyRejected')}</p>
      </Show>
      <p class="text-sm text-fg-muted">{t('settings.beta.formIntro')}</p>
      <TextArea
        label={numbered(1, 'settings.beta.q.motivation')}
        value={form().motivation}
        rows={4}
        maxLength={LONG_ANSWER_MAX}
        placeholder={t('settings.beta.q.motivationPh')}
        hint={t('settings.beta.q.motivationHint', { min: MOTIVATION_MIN })}
        onInput={(text) => change('motivation', text)}
      />
      <Question number={2} title={t('settings.beta.q.platform')}>
        {chips('platform', t('settings.beta.q.platform'))}
      </Question>
      <Question number={3} title={t('settings.beta.q.frequency')}>
        {chips('frequency', t('settings.beta.q.frequency'))}
      </Question>
      <Question number={4} title={t('settings.beta.q.department')}>
        {chips('department', t('settings.beta.q.department'))}
      </Question>
      <Question number={5} title={t('settings.beta.q.reportedBugs')}>
        {chips('reportedBugs', t('settings.beta.q.reportedBugs'))}
        <Show when={form().reportedBugs === 'yes'}>
          <TextArea
            label={t('settings.beta.q.bugExample')}
            value={form().bugExample}
            rows={3}
            maxLength={LONG_ANSWER_MAX}
            placeholder={t('settings.beta.q.bugExamplePh')}
            onInput={(text) => change('bugExample', text)}
          />
        </Show>
      </Question>
      <TextInput
        label={numbered(6, 'settings.beta.q.specs')}
        value={form().specs}
        maxLength={SPECS_MAX}
        placeholder={t('settings.beta.q.specsPh')}
        onInput={(text) => change('specs', text)}
      />
      <TextArea
        label={numbered(7, 'settings.beta.q.extra')}
        value={form().extra}
        rows={3}
        maxLength={LONG_ANSWER_MAX}
        onInput={(text) => change('extra', text)}
      />
      <Question number={8} title={t('settings.beta.q.rules')}>
        <ul class="list-disc space-y-1 pl-5 text-sm text-fg-muted">
          <For each={[1, 2, 3, 4]}>{(rule) => <li>{t(`settings.beta.rule${rule}`)}</li>}</For>
        </ul>
        <label class="flex items-center gap-2 text-sm text-fg">
          <Checkbox
            label={t('settings.beta.acceptRules')}
            checked={form().acceptRules}
            onChange={() => change('acceptRules', !form().acceptRules)}
          />
          <span aria-hidden="true">{t('settings.beta.acceptRules')}</span>
        </label>
      </Question>
      <Button disabled={sending() || !applicationComplete(form())} onClick={() => void send()}>
        {sending() ? t('settings.beta.sending') : t('settings.beta.send')}
      </Button>
    </div>
  );
}
