// Which HUD slot is drawn over which where they meet. The voice list stays readable where a large scale takes
// it down to the mini map; the mini map the member enlarged lies over every card the edited layout placed
// where it grows; a call's alert is read over all of them.
import type { SlotKind } from './overlayEventBus';

export function slotLayer(kind: SlotKind, mapExpanded: boolean): number | undefined {
  if (kind === 'alert') return 3;
  if (kind === 'map' && mapExpanded) return 2;
  if (kind === 'voice') return 1;
  return undefined;
}
