// The panel under a reviewer's refusal button: the reason the member will read, Cancel, and the refusal
// itself, labelled as the button that opened the panel.
import { Button, SecondaryButton, TextArea } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';

export const REASON_MAX = 500;

export function ReasonPanel(props: {
  reason: string;
  placeholder: string;
  actionLabel: string;
  busy: boolean;
  onReason: (text: string) => void;
  onCancel: () => void;
  onConfirm: () => void;
}) {
  const { t } = useI18n();
  return (
    <div data-reason-panel class="space-y-2">
      <TextArea
        rows={2}
        maxLength={REASON_MAX}
        placeholder={props.placeholder}
        value={props.reason}
        onInput={(text) => props.onReason(text.slice(0, REASON_MAX))}
      />
      <div class="flex gap-2">
        <SecondaryButton disabled={props.busy} onClick={props.onCancel}>
          {t('common.cancel')}
        </SecondaryButton>
        <Button tone="danger" disabled={props.busy} onClick={props.onConfirm}>
          {props.actionLabel}
        </Button>
      </div>
    </div>
  );
}
