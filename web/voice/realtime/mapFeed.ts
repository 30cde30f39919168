// The live map's players: who a player is, and which players have just dropped off the feed.
import { text, type Frame } from './fields';
import { playerPosition } from './feedPositions';

export interface LostSignal {
  id: string;
  name: string;
  team: string;
  x: number;
  y: number;
  at: number;
}

const LOST_FOR_MS = 30_000;

/** The player's key: what follows the last ":" of its `Player` text, trimmed and lower-cased. */
export function playerKey(player: Frame): string {
  const whole = text(player.Player) ?? '';
  return whole
    .slice(whole.lastIndexOf(':') + 1)
    .trim()
    .toLowerCase();
}

export const playerName = (player: Frame) => (text(player.Player) ?? '').split(':')[0];

/**
 * The lost list after a map frame: recent entries that are still gone and still allowed, then every player of the
 * previous frame that has gone. `hidden`, when given, names the only players that may be lost.
 */
export function nextLostSignals(
  previousLost: readonly LostSignal[],
  previousPlayers: readonly Frame[],
  players: readonly Frame[],
  hidden: readonly string[] | undefined,
  now: number,
): LostSignal[] {
  const present = new Set(players.map(playerKey));
  const allowedKeys = hidden && new Set(hidden.map((key) => key.trim().toLowerCase()));
  const allowed = (key: string) => !allowedKeys || allowedKeys.has(key);
  const lost = previousLost.filter(
    (entry) => now - entry.at < LOST_FOR_MS && !present.has(entry.id) && allowed(entry.id),
  );
  const listed = new Set(lost.map((entry) => entry.id));
  for (const player of previousPlayers) {
    const key = playerKey(player);
    if (present.has(key) || !allowed(key) || listed.has(key)) continue;
    const position = playerPosition(player);
    if (!position) continue;
    listed.add(key);
    lost.push({ id: key, name: playerName(player), team: text(player.Team) ?? '', ...position, at: now });
  }
  return lost;
}
