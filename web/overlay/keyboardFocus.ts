// The HUD never takes the keyboard from the game, except while the member types into it: for as long as
// `wanted` holds, the window this page runs in takes the focus, and then hands it back to the game. Outside
// the desktop host there is no window to ask.
import { createEffect, on, onCleanup, type Accessor } from 'solid-js';
import { getShell } from '../shell/shell';
import { windowOf } from '../shell/window';

export function borrowKeyboardFocus(wanted: Accessor<boolean>): void {
  if (!getShell()) return;
  let held = false;
  const lend = (take: boolean) => {
    if (take === held) return;
    held = take;
    windowOf()
      .setFocusable(take)
      .catch((error) => console.warn('[overlay] keyboard focus', error));
  };
  createEffect(on(wanted, lend));
  onCleanup(() => lend(false));
}
