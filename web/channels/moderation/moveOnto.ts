// Moving members onto a channel, as a sidebar drop, the channel menu's move of the selection and a group move
// from the user menu do it: bots and the member's own join go at once; everyone else only into a channel the
// member may move others to, and a drop that holds anyone the channel refuses moves none of them.
import type { MoveEntry } from '../sidebar/moveEntries';
import { moveToChannel, playErrorCue, type CueLevel } from './moderationActions';
import { isTestBotId } from './testBots';

export interface MoveTarget {
  id: string;
  canMoveTo: boolean;
}

export interface MoveParties {
  /** The voice engine's join, for the member's own entry. */
  join(channelId: string): Promise<void> | void;
  botJoin(botId: string, channelId: string): Promise<unknown> | void;
  cue: CueLevel;
}

export async function moveEntriesOnto(
  entries: readonly MoveEntry[],
  target: MoveTarget,
  parties: MoveParties,
) {
  const others: string[] = [];
  let denied = false;
  let joined = false;
  const started: Promise<unknown>[] = [];
  for (const entry of entries) {
    if (entry.fromChannel === target.id) continue;
    if (isTestBotId(entry.userId)) {
      started.push(Promise.resolve(parties.botJoin(entry.userId, target.id)));
    } else if (entry.isLocal) {
      if (!joined) started.push(Promise.resolve(parties.join(target.id)));
      joined = true;
    } else if (target.canMoveTo) {
      if (!others.includes(entry.userId)) others.push(entry.userId);
    } else {
      denied = true;
    }
  }
  if (denied) playErrorCue('move.denied', parties.cue.volume);
  else if (others.length > 0) started.push(moveToChannel(others, target.id, parties.cue));
  await Promise.all(started);
}
