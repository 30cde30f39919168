// Whether the HUD slot a view is drawn in is on the screen. A hidden slot keeps its view mounted, so a view
// with an animation asks this before running frames; a view drawn outside a HUD slot (a preview) is shown.
import { createContext, useContext, type Accessor } from 'solid-js';

export const SlotShownContext = createContext<Accessor<boolean>>(() => true);

export const useSlotShown = (): Accessor<boolean> => useContext(SlotShownContext);
