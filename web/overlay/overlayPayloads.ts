// The payloads the overlay views draw, built from the main window's stores: who is in the voice channel, the
// mini map's picture of the world, the street under the member, the call the member responds to and the newest
// BOLO. Pure functions over what the overlay sources give.
import {
  callLocation,
  callPosition,
  respondingCallOf,
  teamColor,
  teamLabel,
  translateCallText,
  visibleCalls,
  type CadCall,
} from '../dispatch/cadCallHelpers';
import { byGameId, mapPlayersOf, playerLabel } from '../map/live/mapLists';
import { METRES_PER_PX } from '../map/roadNetwork';
import type { MapSelf } from '../voice/realtime/chatStore';
import { isFrame, num, text, type Frame } from '../voice/realtime/fields';
import { qrrPosition } from '../voice/realtime/feedPositions';
import type { VoiceParticipant } from '../voice/realtime/presence';
import { isSpeaking } from '../voice/realtime/whoSpeaks';
import type {
  OverlayBolo,
  OverlayMap,
  OverlayResponding,
  OverlayStreet,
  OverlayVoice,
} from './overlayEventBus';
import type { OverlayAreas, OverlayRealtimeSource, OverlayVoiceSource } from './overlaySources';

type Translate = (key: string, params?: Record<string, string | number>) => string;

export interface MapPoint {
  x: number;
  y: number;
}

export function voicePayload(voice: OverlayVoiceSource, showChannel: boolean, t: Translate): OverlayVoice {
  const engine = {
    speakingIds: voice.speakingIds(),
    speakingFresh: voice.speakingFresh(),
    localSpeaking: voice.localSpeaking(),
  };
  const participants = voice
    .participants()
    .map((participant): VoiceParticipant => ({
      ...participant,
      isSpeaking: isSpeaking(participant, true, engine),
    }));
  const whispering =
    !voice.muted() &&
    !voice.deafened() &&
    (voice.whisperingTo().length > 0 || voice.whisperingToUsers().length > 0);
  const transmitting = whispering
    ? 'whisper'
    : voice.inputMode() === 'ptt' && voice.transmitting()
      ? 'ptt'
      : null;
  const transmittingLabel =
    transmitting === 'whisper'
      ? t(voice.whisperPrivate() ? 'vs.whisperingPrivate' : 'vs.whispering')
      : transmitting === 'ptt'
        ? t('voice.transmitting')
        : '';
  return { channelName: voice.channelName(), showChannel, participants, transmitting, transmittingLabel };
}

/** The member's own place on the map: the feed's own position, else the member's player in the feed. */
export function ownPosition(
  realtime: Pick<OverlayRealtimeSource, 'mapSelf' | 'players'>,
  gameId: string | null,
): MapPoint | null {
  const self = realtime.mapSelf();
  if (self) return { x: self.x, y: self.y };
  const own = gameId?.trim().toLowerCase();
  if (!own) return null;
  const player = mapPlayersOf(realtime.players(), {}).find((entry) => entry.id === own);
  return player ? { x: player.x, y: player.y } : null;
}

const callNumberOf = (call: CadCall) => {
  const value = num(call.CallNumber);
  return value !== undefined && Number.isInteger(value) ? value : null;
};

export const callDescription = (call: CadCall, t: Translate) =>
  translateCallText(call.Description) || t('overlayctrl.newCall');

/** The call number the member's own duty status responds to, or null. */
export function ownRespondingCall(realtime: OverlayRealtimeSource): number | null {
  const userId = realtime.me()?.userId;
  const statuses = realtime.dutyStatuses();
  if (userId === undefined || !Object.hasOwn(statuses, userId)) return null;
  return respondingCallOf(statuses[userId].status);
}

export const findCall = (alarms: readonly unknown[], callNumber: number): CadCall | undefined =>
  alarms.filter(isFrame).find((call: CadCall) => callNumberOf(call) === callNumber);

export interface MiniMapInputs {
  realtime: OverlayRealtimeSource;
  areas: OverlayAreas;
  t: Translate;
  team: string | null;
  teamOnly: boolean;
  gameId: string | null;
  compass: boolean;
  interactive: boolean;
  follow: boolean;
  followZoom: number;
  expanded: boolean;
  selfMarker: string;
  selfHeading: number | null;
  merged: boolean;
  gpsFrame: boolean;
}

// What the mini map shows of a call when the member points at it.
function callCards(alarms: CadCall[], inputs: MiniMapInputs): Record<number, Record<string, unknown>> {
  const players = mapPlayersOf(inputs.realtime.players(), inputs.realtime.profileNames());
  const playersById = new Map(players.map((player) => [player.id, player]));
  const duties = Object.values(inputs.realtime.dutyStatuses()).filter(isFrame);
  const cards: Record<number, Record<string, unknown>> = {};
  for (const call of alarms) {
    const callNumber = callNumberOf(call);
    if (callNumber === null) continue;
    const responders = duties
      .filter((duty) => respondingCallOf(duty.status) === callNumber)
      .map((duty) => {
        const player = playersById.get(text(duty.robloxId)?.trim().toLowerCase() ?? '');
        return player ? playerLabel(player) : (text(duty.name) ?? '');
      })
      .filter((name) => name !== '');
    cards[callNumber] = {
      type: callDescription(call, inputs.t),
      team: teamLabel(call.Team),
      where: callLocation(call, inputs.areas) ?? '',
      responders,
    };
  }
  return cards;
}

export function miniMapPayload(inputs: MiniMapInputs): OverlayMap {
  const { realtime } = inputs;
  const alarms = visibleCalls(realtime.alarms(), { teamOnly: inputs.teamOnly, team: inputs.team });
  const qrrs = realtime.qrrs().filter(isFrame).flatMap((entry) => {
    const centre = qrrPosition(entry);
    return centre ? [{ ...centre, radius: num(entry.radius) ?? 0, name: text(entry.name) ?? '' }] : [];
  });
  const dutyStatuses: Record<string, { status: unknown; plate: unknown }> = {};
  for (const [id, duty] of byGameId(Object.values(realtime.dutyStatuses()).filter(isFrame))) {
    dutyStatuses[id] = { status: duty.status ?? null, plate: duty.plate ?? null };
  }
  const self = realtime.mapSelf();
  return {
    players: realtime.players(),
    alarms,
    lostSignals: realtime.lostSignals(),
    qrrs,
    me: self ? { x: self.x, y: self.y } : null,
    profileNames: realtime.profileNames(),
    dutyStatuses,
    compass: inputs.compass,
    interactive: inputs.interactive,
    follow: inputs.follow,
    followZoom: inputs.followZoom,
    expanded: inputs.expanded,
    ...(inputs.interactive ? { calls: callCards(alarms, inputs) } : {}),
    respondingTo: ownRespondingCall(realtime),
    selfId: inputs.gameId?.trim().toLowerCase() || null,
    selfMarker: inputs.selfMarker,
    selfHeading: inputs.selfHeading,
    callMaxAgeS: realtime.callMaxAgeS(),
    roadAlerts: realtime.roadAlerts(),
    merged: inputs.merged,
    gpsFrame: inputs.gpsFrame,
  };
}

/** Heading in degrees, clockwise from north (up the map), of a move; null for no move. */
export function headingOf(from: MapPoint, to: MapPoint): number | null {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  if (Math.hypot(dx, dy) < 1) return null;
  return ((Math.atan2(dx, -dy) * 180) / Math.PI + 360) % 360;
}

/** The street under the member, when the feed's own position names one. */
export function streetOf(self: MapSelf | null, areas: OverlayAreas): OverlayStreet | null {
  const street = self ? text(self.street)?.trim() : undefined;
  if (!self || !street) return null;
  const postal = self.postal === undefined || self.postal === null ? null : String(self.postal);
  return { street, postal: postal || null, area: areas.nearArea(self.x, self.y) };
}

export function respondingPayload(
  realtime: OverlayRealtimeSource,
  areas: OverlayAreas,
  position: MapPoint | null,
  t: Translate,
): OverlayResponding | null {
  const callNumber = ownRespondingCall(realtime);
  const call = callNumber === null ? undefined : findCall(realtime.alarms(), callNumber);
  if (callNumber === null || !call) return null;
  const started = num(call.StartedAt);
  const where = callPosition(call);
  const metres =
    position && where ? Math.hypot(where.x - position.x, where.y - position.y) * METRES_PER_PX : null;
  return {
    callNumber,
    team: text(call.Team) ?? '',
    color: teamColor(call.Team).color,
    description: callDescription(call, t),
    location: callLocation(call, areas) ?? '',
    ...(started !== undefined ? { startedAt: started * 1000 } : {}),
    distanceM: metres === null ? null : Math.round(metres / 10) * 10,
    labels: {
      responding: t('overlay.responding.title'),
      ago: t('overlay.responding.ago'),
      away: t('overlay.responding.away'),
    },
  };
}

const textOf = (value: unknown) => text(value) ?? '';

/** The newest BOLO still in force, with how many are; null when none is. */
export function boloPayload(bolos: readonly Frame[], now: number): OverlayBolo | null {
  const active = bolos.filter((bolo) => {
    const expires = num(bolo.expiresAt);
    return expires === undefined || expires > now;
  });
  const newest = active[0];
  if (!newest) return null;
  return {
    id: textOf(newest.id),
    issuedBy: textOf(newest.createdByName),
    since: num(newest.since) ?? 0,
    expiresAt: num(newest.expiresAt) ?? 0,
    person: textOf(newest.personDesc),
    vehicle: textOf(newest.vehicleModel) || textOf(newest.vehicleDesc),
    colorName: textOf(newest.vehicleColorName),
    color: textOf(newest.vehicleColor),
    plate: textOf(newest.plate),
    reason: textOf(newest.reason),
    location: textOf(newest.location),
    active: active.length,
  };
}
