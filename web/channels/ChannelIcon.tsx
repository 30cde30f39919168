// A channel's or category's icon: its picture, its emoji, or what the caller shows without one.
import { Show, type JSX } from 'solid-js';

/** An icon text that names a picture rather than an emoji. */
export const isPictureIcon = (icon: string) => /^(https?:\/\/|data:image\/)/.test(icon.trim());

/** Without `fallback`, a channel without an icon shows a small square in its colour. */
export function ChannelIcon(props: {
  channel: { icon: string | null; color: string | null };
  fallback?: JSX.Element;
  class?: string;
}) {
  return (
    <Show
      when={props.channel.icon?.trim()}
      fallback={
        props.fallback ?? (
          <span
            aria-hidden="true"
            class="inline-block size-2.5 shrink-0 rounded-sm"
            style={{ background: props.channel.color ?? '#9ca3af' }}
          />
        )
      }
    >
      {(icon) => (
        <Show
          when={isPictureIcon(icon())}
          fallback={<span class={'shrink-0 text-sm leading-none ' + (props.class ?? '')}>{icon()}</span>}
        >
          <img src={icon()} alt="" class={'size-4 shrink-0 rounded-sm object-cover ' + (props.class ?? '')} />
        </Show>
      )}
    </Show>
  );
}
