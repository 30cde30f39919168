// Keeps a scrolled list on its newest entry while the member has not scrolled away from it: a scroll that
// ends within 48 px of the bottom follows again, and size changes keep a following list at the bottom.
// Moving to the bottom waits for the next frame, so that a burst of entries costs one layout, not one each.
// The list's own move to the bottom is no scroll away from it, even when entries arrived before its scroll
// event did.
import { createSignal, onCleanup } from 'solid-js';

export const FOLLOW_MARGIN_PX = 48;

export function createFollowScroll(box: () => HTMLElement | undefined) {
  const [following, setFollowing] = createSignal(true);
  let frame: number | undefined;
  let placedTop = 0;
  const toBottom = () => {
    frame = undefined;
    const element = box();
    if (!element || !following()) return;
    element.scrollTop = element.scrollHeight;
    placedTop = element.scrollTop;
  };
  const soon = () => {
    if (frame === undefined) frame = requestAnimationFrame(toBottom);
  };
  const onScroll = () => {
    const element = box();
    if (!element || (following() && element.scrollTop >= placedTop - 1)) return;
    setFollowing(element.scrollHeight - element.scrollTop - element.clientHeight <= FOLLOW_MARGIN_PX);
  };
  let observer: ResizeObserver | undefined;
  onCleanup(() => {
    if (frame !== undefined) cancelAnimationFrame(frame);
    observer?.disconnect();
  });
  return {
    following,
    onScroll,
    /** Watches the list and its content for size changes. */
    observe(...elements: HTMLElement[]) {
      if (typeof ResizeObserver === 'undefined') return;
      observer = new ResizeObserver(() => following() && soon());
      for (const element of elements) observer.observe(element);
    },
    /** A new entry: the list moves to it while following. */
    added() {
      if (following()) soon();
    },
    /** Another room: the list follows again from its bottom. */
    reset() {
      setFollowing(true);
      soon();
    },
    /** The list is moved away from its bottom (its next scroll event decides again). */
    release() {
      setFollowing(false);
    },
  };
}
