// The program's own drawings of the marks it shows beside names and in toasts, as 24-unit stroke paths for
// `PathIcon`: the machine may have no emoji font, and a mark left to the fonts would draw as an empty box.
/** A microphone crossed out: the member is muted. */
export const mutedGlyph =
  'M9 9v3a3 3 0 0 0 5.1 2.1M15 9.3V6a3 3 0 0 0-5.7-1.3M5 11a7 7 0 0 0 11.8 5M19 11a7 7 0 0 1-.6 2.8M12 18v3M3 3l18 18';
/** Headphones crossed out: the member hears nothing. */
export const deafenedGlyph = 'M4 18v-6a8 8 0 0 1 13.7-5.7M20 12v6M4 15h3v5H4zM17 15h3v5h-3zM3 3l18 18';
/** A raised, waving hand: another member taps the member on the shoulder. */
export const waveGlyph =
  'M8 13V5.5a1.5 1.5 0 0 1 3 0V11M11 10V4.5a1.5 1.5 0 0 1 3 0V11M14 10.5V6a1.5 1.5 0 0 1 3 0v7a7 7 0 0 1-7 7h-.5a6 6 0 0 1-4.6-2.2L3.4 15a1.6 1.6 0 0 1 2.5-2l2.1 2M19 3.5a4 4 0 0 1 1.5 3';
