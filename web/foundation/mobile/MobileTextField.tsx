// The phone's one-line text field: full width, its placeholder also its accessible name.
import type { JSX } from 'solid-js';

export function MobileTextField(props: {
  type?: 'text' | 'search';
  value: string;
  placeholder: string;
  onInput: (value: string) => void;
  class?: string;
}): JSX.Element {
  return (
    <input
      type={props.type ?? 'text'}
      value={props.value}
      placeholder={props.placeholder}
      aria-label={props.placeholder}
      class={'w-full rounded-lg bg-fg/10 px-3 py-2 text-sm outline-none ' + (props.class ?? '')}
      onInput={(event) => props.onInput(event.currentTarget.value)}
    />
  );
}
