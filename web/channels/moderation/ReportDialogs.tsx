// The two report dialogs, a message's and a member's: a preview of what is reported, the reason cards and an
// optional note for the moderators. Each new target starts the form afresh; a report is sent once at a time.
import { createSignal, For, Show, type JSX } from 'solid-js';
import { Modal } from '../../foundation/feedback';
import { Avatar } from '../../foundation/uiKit/Avatar';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { OptionCard } from '../../foundation/uiKit/choices';
import { TextArea } from '../../foundation/uiKit/fields';
import { useI18n } from '../../i18n/I18nProvider';
import type { TextKey } from '../../i18n/keys';
import {
  REPORT_NOTE_MAX,
  reportMember,
  reportMessage,
  reportReasons,
  type ReportReason,
} from './moderationActions';
import { closeReportUser, openMessageReport, reportedMessage, reportedUser } from './openers';

export function MessageReportDialog() {
  const { t } = useI18n();
  return (
    <Show when={reportedMessage()} keyed>
      {(message) => (
        <ReportForm
          title={t('report.title')}
          hint="report.noteHint"
          onClose={() => openMessageReport(null)}
          send={(reason, note) => reportMessage(message.id, reason, note)}
        >
          <div data-report-preview class="flex items-start gap-2 rounded-lg bg-fg/5 p-2">
            <Avatar name={message.name} src={message.avatar} size={24} />
            <div class="min-w-0">
              <div class="text-sm font-semibold">{message.name}</div>
              <div class="truncate text-sm">{message.content || (message.gif ? 'GIF' : '')}</div>
            </div>
          </div>
        </ReportForm>
      )}
    </Show>
  );
}

export function ReportUserDialog() {
  const { t } = useI18n();
  return (
    <Show when={reportedUser()} keyed>
      {(user) => (
        <ReportForm
          title={t('reportUser.title')}
          hint="reportUser.noteHint"
          onClose={closeReportUser}
          send={(reason, note) => reportMember(user.userId, reason, note)}
        >
          <div data-report-preview class="flex items-center gap-2 rounded-lg bg-fg/5 p-2">
            <Avatar name={user.name} src={user.avatar} size={28} />
            <div class="min-w-0">
              <div class="text-sm font-semibold">{user.name}</div>
              <div class="truncate text-xs text-fg-muted">{user.userId}</div>
            </div>
          </div>
        </ReportForm>
      )}
    </Show>
  );
}

function ReportForm(props: {
  title: string;
  hint: TextKey;
  onClose: () => void;
  send: (reason: ReportReason, note: string) => Promise<boolean>;
  children: JSX.Element;
}) {
  const { t } = useI18n();
  const [reason, setReason] = createSignal<ReportReason>('spam');
  const [note, setNote] = createSignal('');
  const [sending, setSending] = createSignal(false);

  async function submit() {
    if (sending()) return;
    setSending(true);
    const sent = await props.send(reason(), note());
    setSending(false);
    if (sent) props.onClose();
  }

  return (
    <Modal
      isOpen
      onClose={props.onClose}
      title={props.title}
      footer={
        <>
          <SecondaryButton onClick={props.onClose}>{t('common.cancel')}</SecondaryButton>
          <Button tone="danger" disabled={sending()} onClick={() => void submit()}>
            {sending() ? t('report.sending') : t('report.submit')}
          </Button>
        </>
      }
    >
      <div data-dialog="report" class="space-y-4">
        {props.children}
        <div>
          <div class="mb-2 text-sm font-medium">{t('report.reasonLabel')}</div>
          <div role="radiogroup" class="grid grid-cols-2 gap-2">
            <For each={reportReasons}>
              {(option) => (
                <OptionCard
                  checked={reason() === option}
                  label={t('report.reason.' + option)}
                  onSelect={() => setReason(option)}
                  class="!p-3"
                >
                  <div class="text-sm font-semibold">{t('report.reason.' + option)}</div>
                  <div class="text-xs text-fg-muted">{t('report.reasonDesc.' + option)}</div>
                </OptionCard>
              )}
            </For>
          </div>
        </div>
        <TextArea
          label={t('report.noteLabel')}
          hint={t(props.hint)}
          placeholder={t('report.notePlaceholder')}
          rows={3}
          maxLength={REPORT_NOTE_MAX}
          value={note()}
          onInput={(text) => setNote(text.slice(0, REPORT_NOTE_MAX))}
        />
      </div>
    </Modal>
  );
}
