import type { ParentProps } from 'solid-js';

/** The short grey paragraph that opens a settings page. */
export function PageIntro(props: ParentProps) {
  return <p class="text-sm text-neutral-500 dark:text-neutral-400">{props.children}</p>;
}
