// Points and proposals other screens hand to the road editor. They wait here
// until an editor shows, which then takes them.
import { createSignal } from 'solid-js';
import type { RoadNetwork } from '../../roadNetwork';
import type { MapPoint } from './editorPick';
import type { ProposalMerge } from './gpsEditorStore';

const [focus, setFocus] = createSignal<MapPoint | null>(null);

/** The point the editor centres on and marks until its next click on the map. */
export const gpsEditorFocus = focus;
export const clearGpsEditorFocus = () => setFocus(null);

/** Hands a point in map units to the road editor. */
export function focusGpsEditor(x: number, y: number): void {
  setFocus({ x, y });
}

export interface PendingMerge {
  base: RoadNetwork;
  version: number;
  merged: RoadNetwork;
  proposal: ProposalMerge;
}

const [merge, setMerge] = createSignal<PendingMerge | null>(null);

/** A proposal to open in the owner's editor, once (the editor clears it when it takes it). */
export const pendingProposalMerge = merge;
export const clearPendingProposalMerge = () => setMerge(null);

/** Opens the owner's editor on a proposal merged onto the current network. */
export function startProposalMerge(
  base: RoadNetwork,
  version: number,
  merged: RoadNetwork,
  proposal: ProposalMerge,
): void {
  setMerge({ base, version, merged, proposal });
}
