// Who the member is in the game, from the last access answer: their team and
// their Roblox id, or null. The map, the overlay and GPS follow them.
import { createSignal } from 'solid-js';

const [team, setTeam] = createSignal<string | null>(null);
const [robloxId, setRobloxId] = createSignal<string | null>(null);

export const currentTeam = team;
export const currentRobloxId = robloxId;
export const setCurrentTeam = (value: string | null) => setTeam(value);
export const setCurrentRobloxId = (value: string | null) => setRobloxId(value);
