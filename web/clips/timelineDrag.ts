// Follows one press on the timeline until it is let go. The page, not the pressed element, hears the
// movements: the blocks are drawn anew as the drag changes the edit, and the press must outlive them.

/**
 * Follows the press `event`: `move` gets the pointer's travel in pixels since the press and whether it is the
 * first movement; `end` hears whether the pointer moved at all.
 */
export function followPointer(
  event: PointerEvent,
  move: (dx: number, first: boolean) => void,
  end?: (moved: boolean) => void,
): void {
  event.preventDefault();
  event.stopPropagation();
  const x0 = event.clientX;
  let moved = false;
  const onMove = (next: PointerEvent) => {
    move(next.clientX - x0, !moved);
    moved = true;
  };
  const onEnd = () => {
    window.removeEventListener('pointermove', onMove);
    window.removeEventListener('pointerup', onEnd);
    window.removeEventListener('pointercancel', onEnd);
    end?.(moved);
  };
  window.addEventListener('pointermove', onMove);
  window.addEventListener('pointerup', onEnd);
  window.addEventListener('pointercancel', onEnd);
}
