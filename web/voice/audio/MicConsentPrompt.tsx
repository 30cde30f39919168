// Asks the member for the microphone while a request waits. Closing the dialog any other way is a "not
// now", so no caller waits for an answer that never comes.
import { Modal } from '../../foundation/feedback';
import { Button, SecondaryButton } from '../../foundation/uiKit/buttons';
import { useI18n } from '../../i18n/I18nProvider';
import { denyMicConsent, grantMicConsent, micConsentPending } from './micConsent';

export function MicConsentPrompt() {
  const { t } = useI18n();
  return (
    <Modal
      isOpen={micConsentPending()}
      onClose={denyMicConsent}
      title={t('mic.title')}
      footer={
        <>
          <SecondaryButton onClick={denyMicConsent}>{t('mic.deny')}</SecondaryButton>
          <Button onClick={grantMicConsent}>{t('mic.allow')}</Button>
        </>
      }
    >
      <p class="text-sm text-fg-muted">{t('mic.desc')}</p>
    </Modal>
  );
}
