// The mobile layout's line icons, drawn on a 24-unit grid.
import type { MobileTab } from './mobileTabPages';

export const tabIcons: Record<MobileTab, string> = {
  channels: 'M4 6h16M4 12h16M4 18h10',
  whispers: 'M12 3a3 3 0 0 1 3 3v6a3 3 0 0 1-6 0V6a3 3 0 0 1 3-3zM5 11a7 7 0 0 0 14 0M12 18v3',
  chat: 'M4 5h16v11H8l-4 4z',
  map: 'M3 6l6-2 6 2 6-2v14l-6 2-6-2-6 2zM9 4v14M15 6v14',
  calls: 'M12 3l9 16H3zM12 10v4M12 16.5h.01',
};

export const backIcon = 'M15 6l-6 6 6 6';
export const settingsIcon =
  'M12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6zM19 12l2-1-1-3-2 .3-1.3-1.3L17 5l-3-1-1 2h-2l-1-2-3 1 .3 2L6 8.3 4 8 3 11l2 1v0l-2 1 1 3 2-.3 1.3 1.3L7 19l3 1 1-2h2l1 2 3-1-.3-2 1.3-1.3 2 .3 1-3z';
export const cameraIcon = 'M3 7h12v10H3zM15 10l6-3v10l-6-3';
