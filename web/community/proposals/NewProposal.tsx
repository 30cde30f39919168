// "New proposal": the simulator over the member's private working copy, and under it the changes it makes,
// the reason and the notes, and the send. A failed send keeps everything; a sent one empties the copy.
import { createSignal, Show } from 'solid-js';
import { apiClient } from '../../foundation/api/apiClient';
import { ApiError } from '../../foundation/api/errors';
import { pushToast } from '../../foundation/feedback';
import { Button, Card, TextArea, TextInput } from '../../foundation/uiKit';
import { useI18n } from '../../i18n/I18nProvider';
import { ChangeList } from './ChangeList';
import type { SimulatorStore } from './simulatorStore';
import { StructureSimulator } from './StructureSimulator';
import { NOTES_LIMIT, REASON_LIMIT } from './workingCopy';

const REASON_MIN = 10;

export function NewProposal(props: { store: SimulatorStore; onSent: () => void }) {
  const { t } = useI18n();
  const store = props.store;
  const [sending, setSending] = createSignal(false);
  const reason = () => store.copy().reason;
  const canSend = () => !sending() && store.changed() && reason().trim().length >= REASON_MIN;

  async function send() {
    if (!canSend()) return;
    setSending(true);
    try {
      await apiClient.createStructureProposal({
        kind: 'structure',
        name: store.title(),
        reason: reason().trim(),
        details: store.details(),
      });
      pushToast({ kind: 'success', key: 'proposals.sent' });
      store.discard();
      props.onSent();
    } catch (error) {
      console.error('proposal send failed', error);
      const tooMany = error instanceof ApiError && error.code === 'too-many';
      pushToast({ kind: 'error', key: tooMany ? 'proposals.tooMany' : 'proposals.sendFailed' });
    } finally {
      setSending(false);
    }
  }

  return (
    <div data-setting-id="proposals.new" class="space-y-4">
      <Card class="p-4">
        <StructureSimulator sim={store} />
      </Card>
      <Card class="space-y-4 p-4">
        <ChangeList lines={store.lines()} emptyKey="proposals.noChangesYet" />
        <TextArea
          label={t('proposals.reason')}
          hint={t('proposals.reasonHint')}
          rows={4}
          maxLength={REASON_LIMIT}
          value={reason()}
          onInput={store.setReason}
        />
        <TextInput
          label={t('proposals.notes')}
          maxLength={NOTES_LIMIT}
          value={store.copy().notes}
          onInput={store.setNotes}
        />
        <div class="flex items-center justify-end gap-3">
          <Show when={!store.changed()}>
            <span class="text-xs text-fg-muted">{t('proposals.needChanges')}</span>
          </Show>
          <Button disabled={!canSend()} onClick={() => void send()}>
            {t(sending() ? 'proposals.sending' : 'proposals.send')}
          </Button>
        </div>
      </Card>
    </div>
  );
}
