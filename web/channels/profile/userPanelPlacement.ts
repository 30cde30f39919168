// Where the user panel's menu opens: above the panel's bar, from its left edge, inside the window.
const MARGIN = 8;

export interface PanelMenuPlace {
  left: number;
  bottom: number;
  maxHeight: number;
}

export function placePanelMenu(bar: { left: number; top: number }, windowHeight: number): PanelMenuPlace {
  return {
    left: Math.max(MARGIN, bar.left),
    bottom: Math.max(MARGIN, windowHeight - bar.top + MARGIN),
    maxHeight: Math.max(0, bar.top - 2 * MARGIN),
  };
}
