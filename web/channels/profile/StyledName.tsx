// A member's name in their profile name style. The classes and custom properties it sets are what
// nameStyles.css draws: "name-fx" with "name-font-*", "name-fx-*" and "name-anim-*", one "nch" span per
// non-blank grapheme with "--i", and "--n" on the name.
import { createEffect, createMemo, createSignal, For, on, Show } from 'solid-js';
import { cx } from '../../foundation/uiKit/styles';
import { nameLook, namePieces, readNameStyle, type NameAnimate } from './nameStyle';

export interface StyledNameProps {
  name: string;
  /** The stored style as it came; what is invalid in it is ignored. */
  style: unknown;
  /** False where another colour (a role's) wins: the font still applies. */
  colors?: boolean;
  animate?: NameAnimate;
  class?: string;
}

export function StyledName(props: StyledNameProps) {
  const style = createMemo(() => readNameStyle(props.style));
  const animate = () => props.animate ?? 'always';
  const look = createMemo(() => {
    const valid = style();
    return valid ? nameLook(valid, props.colors !== false, animate()) : null;
  });
  const pieces = createMemo(() => namePieces(props.name));
  const count = () => pieces().filter((piece) => piece.index !== null).length;

  // The one-time animations start again whenever the style changes and when the pointer comes in: the
  // character spans are made anew.
  const [run, setRun] = createSignal(0);
  const restart = () => setRun(run() + 1);
  createEffect(on(() => JSON.stringify(style()), restart, { defer: true }));

  return (
    <Show when={look()} fallback={<span class={props.class}>{props.name}</span>}>
      {(shown) => (
        <span
          data-styled-name
          class={cx(...shown().classes, props.class)}
          style={{ ...shown().properties, '--n': String(count()) }}
          onPointerEnter={() => animate() === 'always' && restart()}
        >
          <Show when={shown().split} fallback={props.name}>
            <span class="sr-only">{props.name}</span>
            <Show when={run() + 1} keyed>
              {(round) => (
                <span aria-hidden="true" data-run={round}>
                  <For each={pieces()}>
                    {(piece) =>
                      piece.index === null ? (
                        piece.text
                      ) : (
                        <span class="nch" style={{ '--i': String(piece.index) }}>
                          {piece.text}
                        </span>
                      )
                    }
                  </For>
                </span>
              )}
            </Show>
          </Show>
        </span>
      )}
    </Show>
  );
}
