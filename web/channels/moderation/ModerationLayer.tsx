// The moderation pieces the desktop layout mounts once: the user menu, the nickname and report dialogs and the
// ban reason prompt, each shown while its opener asks for it.
import { createSignal, Show } from 'solid-js';
import { Modal } from '../../foundation/feedback';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { TextInput } from '../../foundation/uiKit/fields';
import { useI18n } from '../../i18n/I18nProvider';
import { NicknameDialog } from './NicknameDialog';
import { banQuestion } from './openers';
import { MessageReportDialog, ReportUserDialog } from './ReportDialogs';
import { UserMenuHost } from './UserMenu';

export function ModerationLayer() {
  return (
    <>
      <UserMenuHost />
      <NicknameDialog />
      <ReportUserDialog />
      <MessageReportDialog />
      <BanReasonPrompt />
    </>
  );
}

/** Asks for the optional reason of a ban; closing the prompt answers a cancel. */
function BanReasonPrompt() {
  const { t } = useI18n();
  return (
    <Show when={banQuestion()} keyed>
      {(question) => {
        const [reason, setReason] = createSignal('');
        return (
          <Modal
            isOpen
            onClose={() => question.answer(null)}
            title={t('usermenu.ban')}
            footer={
              <>
                <SecondaryButton onClick={() => question.answer(null)}>{t('common.cancel')}</SecondaryButton>
                <Button tone="danger" onClick={() => question.answer(reason())}>
                  {t('usermenu.ban')}
                </Button>
              </>
            }
          >
            <div data-dialog="ban" class="space-y-3">
              <p class="text-sm">{t('usermenu.banPrompt', { name: question.name })}</p>
              <TextInput
                value={reason()}
                onInput={setReason}
                onKeyDown={(event) => {
                  if (event.key === 'Enter') question.answer(reason());
                }}
              />
            </div>
          </Modal>
        );
      }}
    </Show>
  );
}
