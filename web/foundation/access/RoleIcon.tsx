import { Show } from 'solid-js';
import { roleColor } from './accessAnswer';

const isPicture = (icon: string) => /^(https?:\/\/|data:image\/)/.test(icon);

/** A role's icon: its picture, its short text (an emoji), or a dot in its colour. */
export function RoleIcon(props: { icon: string | null; color: number }) {
  return (
    <Show
      when={props.icon}
      fallback={
        <span
          class="inline-block size-2.5 shrink-0 rounded-full"
          style={{ background: roleColor(props.color) }}
        />
      }
    >
      {(icon) => (
        <Show when={isPicture(icon())} fallback={<span class="shrink-0 text-sm leading-none">{icon()}</span>}>
          <img src={icon()} alt="" class="size-4 shrink-0 rounded-sm object-cover" />
        </Show>
      )}
    </Show>
  );
}
