// The report's message: a text area that keeps at most 2,000 characters, also of a longer paste.
import { createUniqueId } from 'solid-js';
import { Field, fieldClass } from '../../foundation/uiKit';
import { cx } from '../../foundation/uiKit/styles';
import { MESSAGE_MAX } from './feedbackVocabulary';

export function MessageField(props: {
  value: string;
  onInput: (message: string) => void;
  label: string;
  hint?: string;
  placeholder?: string;
  rows: number;
  disabled?: boolean;
}) {
  const id = createUniqueId();
  return (
    <Field id={id} label={props.label} hint={props.hint}>
      <textarea
        id={id}
        value={props.value}
        rows={props.rows}
        placeholder={props.placeholder}
        maxLength={MESSAGE_MAX}
        disabled={props.disabled}
        onInput={(event) => {
          const kept = event.currentTarget.value.slice(0, MESSAGE_MAX);
          if (kept !== event.currentTarget.value) event.currentTarget.value = kept;
          props.onInput(kept);
        }}
        class={cx(fieldClass, 'resize-none')}
      />
    </Field>
  );
}
