// Whether channels and categories are being rearranged: one switch for the whole page, off at start, which the
// sidebar and the user panel both show.
import { createRoot, createSignal } from 'solid-js';

const [editMode, setEditMode] = createRoot(() => createSignal(false));

export const channelEditMode = editMode;
export const setChannelEditMode = setEditMode;
