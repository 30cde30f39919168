import type { ParentProps } from 'solid-js';

/** The short grey paragraph that opens a settings page. */
export function PageIntro(props: ParentProps) {
  return <p class="text-sm text-fg-muted">{props.children}</p>;
}
