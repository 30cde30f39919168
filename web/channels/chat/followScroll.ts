// Keeps a scrolled list on its newest entry while the member has not scrolled away from it: a scroll that
// ends within 48 px of the bottom follows again, and size changes keep a following list at the bottom.
import { onCleanup } from 'solid-js';

export const FOLLOW_MARGIN_PX = 48;

export function createFollowScroll(box: () => HTMLElement | undefined) {
  let following = true;
  const toBottom = () => {
    const element = box();
    if (element) element.scrollTop = element.scrollHeight;
  };
  const onScroll = () => {
    const element = box();
    if (element)
      following = element.scrollHeight - element.scrollTop - element.clientHeight <= FOLLOW_MARGIN_PX;
  };
  let observer: ResizeObserver | undefined;
  return {
    onScroll,
    /** Watches the list and its content for size changes. */
    observe(...elements: HTMLElement[]) {
      if (typeof ResizeObserver === 'undefined') return;
      observer = new ResizeObserver(() => following && toBottom());
      for (const element of elements) observer.observe(element);
      onCleanup(() => observer?.disconnect());
    },
    /** A new entry: the list moves to it while following. */
    added() {
      if (following) toBottom();
    },
    /** Another room: the list follows again from its bottom. */
    reset() {
      following = true;
      toBottom();
    },
    following: () => following,
  };
}
