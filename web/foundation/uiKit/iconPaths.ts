// Line drawings for the kit's PathIcon (a 24 × 24 box), for the marks that a font may lack: an emoji or a rare
// symbol draws as an empty box where no font has it.
export const LOCK_ICON = 'M7 11V8a5 5 0 0 1 10 0v3M5 11h14v10H5z';
export const MIC_ICON = 'M12 3a3 3 0 0 0-3 3v6a3 3 0 0 0 6 0V6a3 3 0 0 0-3-3ZM5 11a7 7 0 0 0 14 0M12 18v3';
export const COPY_ICON = 'M9 9h11v11H9zM15 9V4H4v11h5';
