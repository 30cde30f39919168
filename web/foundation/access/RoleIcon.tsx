import { Show } from 'solid-js';
import { roleColor } from './accessAnswer';

const isPicture = (icon: string) => /^(https?:\/\/|data:image\/)/.test(icon);

/**
 * A role's icon at `size` pixels (16 unless given): its picture, its short text (an emoji), or a dot in its
 * colour (a 24-bit number or a "#rrggbb" text) at 70 % of the size.
 */
export function RoleIcon(props: { icon: string | null; color: number | string; size?: number }) {
  const size = () => props.size ?? 16;
  const colour = () => (typeof props.color === 'number' ? roleColor(props.color) : props.color);
  return (
    <Show
      when={props.icon}
      fallback={
        <span
          aria-hidden="true"
          class="inline-block shrink-0 rounded-full"
          style={{ background: colour(), width: `${size() * 0.7}px`, height: `${size() * 0.7}px` }}
        />
      }
    >
      {(icon) => (
        <Show
          when={isPicture(icon())}
          fallback={
            <span class="shrink-0 leading-none" style={{ 'font-size': `${size()}px` }}>
              {icon()}
            </span>
          }
        >
          <img
            src={icon()}
            alt=""
            class="shrink-0 rounded-sm object-cover"
            style={{ width: `${size()}px`, height: `${size()}px` }}
          />
        </Show>
      )}
    </Show>
  );
}
