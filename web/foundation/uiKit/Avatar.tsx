// A member's picture, or the initial of the name on colours chosen by the name.
import { createEffect, createSignal, on, Show, type JSX } from 'solid-js';
import { cx } from './styles';

const palette: readonly (readonly [string, string])[] = [
  ['#3f5b73', '#cfe0ef'],
  ['#4a5f52', '#d3e6d8'],
  ['#6b5068', '#eed6ea'],
  ['#6d5943', '#f0dcc4'],
  ['#43606b', '#cee7ef'],
  ['#5b5175', '#ded5f2'],
  ['#70504f', '#f0d5d3'],
  ['#4d6357', '#d2e8dc'],
];

/** 32-bit FNV-1a over the UTF-16 code units, so every window picks the same colours for a name. */
export function fnv1a(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

/** Background and text colour for a name. */
export function avatarColours(name: string): { background: string; text: string } {
  const [background, text] = palette[fnv1a(name || '?') % palette.length];
  return { background, text };
}

export function Avatar(props: {
  name: string;
  src?: string;
  size?: number;
  rounded?: string;
  class?: string;
  /** Drawn over the avatar's own look on the picture and the initial alike, as a ring that tells a state. */
  style?: JSX.CSSProperties;
}) {
  const [failed, setFailed] = createSignal(false);
  createEffect(
    on(
      () => props.src,
      () => setFailed(false),
      { defer: true },
    ),
  );
  const sized = () =>
    props.size === undefined ? undefined : { width: `${props.size}px`, height: `${props.size}px` };
  const shape = () => props.rounded ?? 'rounded-full';
  return (
    <Show
      when={props.src && !failed()}
      fallback={
        <span
          role="img"
          aria-label={props.name || '?'}
          class={cx(
            'inline-flex shrink-0 select-none items-center justify-center font-bold',
            shape(),
            props.class,
          )}
          style={{
            ...sized(),
            'background-color': avatarColours(props.name).background,
            color: avatarColours(props.name).text,
            'font-size': props.size === undefined ? undefined : `${Math.round(props.size * 0.42)}px`,
            ...props.style,
          }}
        >
          {([...props.name.trim()][0] ?? '?').toUpperCase()}
        </span>
      }
    >
      <img
        src={props.src}
        alt={props.name}
        onError={() => setFailed(true)}
        class={cx('shrink-0 object-cover', shape(), props.class)}
        style={{ ...sized(), ...props.style }}
      />
    </Show>
  );
}
