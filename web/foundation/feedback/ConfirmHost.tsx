// Shows the page's pending confirmation as a dialog above the ordinary ones.
import { Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { Button, SecondaryButton } from '../uiKit/buttons';
import { pendingConfirm, resolveConfirm, type ConfirmRequest } from './confirm';
import { Modal } from './Modal';

export function ConfirmHost() {
  const { t } = useI18n();
  // A ready text wins; then the key's translation; an empty result falls back to the given default.
  const text = (ready: string | undefined, key: string | undefined, request: ConfirmRequest) =>
    ready || (key ? t(key, request.params) : '');

  return (
    <Show when={pendingConfirm()}>
      {(request) => (
        <Modal
          isOpen
          onClose={() => resolveConfirm(false)}
          zIndexClass="z-[160]"
          title={text(request().title, request().titleKey, request()) || t('common.confirm')}
          footer={
            <>
              <SecondaryButton onClick={() => resolveConfirm(false)}>{t('common.cancel')}</SecondaryButton>
              <Button tone={request().danger ? 'danger' : 'primary'} onClick={() => resolveConfirm(true)}>
                {text(request().confirmLabel, request().confirmKey, request()) || t('common.confirm')}
              </Button>
            </>
          }
        >
          <p class="whitespace-pre-line text-sm text-fg-muted">
            {text(request().message, request().messageKey, request())}
          </p>
        </Modal>
      )}
    </Show>
  );
}
