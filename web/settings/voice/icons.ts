/** A microphone on its stand: the voice page's icon, its input-mode card's and its devices section's. */
export const micIcon = 'M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3zM5 11a7 7 0 0 0 14 0M12 18v3';
