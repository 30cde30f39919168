// The alert cards the overlay raises over the game: new dispatch calls for the member's team, entering and
// leaving map zones, fresh BOLOs and calls for help (QRR), with their sounds, and the event sounds of calls
// heard in a dispatch channel. Each call, BOLO and QRR sender is considered once, when it first shows up.
import { createEffect, on, untrack, type Accessor } from 'solid-js';
import { callLocation, isEligible, teamColor, type CadCall } from '../dispatch/cadCallHelpers';
import { isFrame, num, text } from '../voice/realtime/fields';
import { sendOverlayAlert, type OverlayAlert } from './overlayEventBus';
import { callDescription, type MapPoint } from './overlayPayloads';
import type { OverlaySources } from './overlaySources';

/** BOLOs and QRRs this old or older no longer raise a card. */
export const freshAlertMs = 20_000;
const zoneAndQrrIds = 900_000;
const boloIds = 800_000;
const boloColor = '#fbbf24';
const qrrColor = '#ef4444';

const qrrAccents: Record<string, string> = {
  police: '#3b82f6',
  sheriff: '#3b82f6',
  dot: '#eab308',
  fire: '#ef4444',
  medical: '#ef4444',
  ems: '#ef4444',
};

const lower = (value: string | null | undefined) => (value ?? '').toLowerCase();

export interface OverlayAlertOptions {
  /** The member's own place on the map, or null. */
  position: Accessor<MapPoint | null>;
  now?: () => number;
}

export function createOverlayAlerts(sources: OverlaySources, options: OverlayAlertOptions): void {
  const { preferences: prefs, realtime, t } = sources;
  const now = options.now ?? Date.now;
  const seenCalls = new Set<number>();
  const seenBolos = new Set<string>();
  const seenQrrSenders = new Set<string>();
  const insideZones = new Set<string>();
  let zoneAndQrrCount = 0;
  let boloCount = 0;
  // When (in seconds) each switch was last turned on: calls that started before it stay quiet.
  let alertsOnAtS = Infinity;
  let soundsOnAtS = Infinity;

  createEffect(
    on(prefs.alertOverlayEnabled, (on) => {
      alertsOnAtS = on ? now() / 1000 : Infinity;
    }),
  );
  createEffect(
    on(prefs.eventSoundsEnabled, (on) => {
      soundsOnAtS = on ? now() / 1000 : Infinity;
    }),
  );

  const alertsOn = () => untrack(prefs.alertOverlayEnabled);
  const eventVolume = () => untrack(prefs.eventVolume) / 100;
  const raise = (alert: Omit<OverlayAlert, 'durationMs'>) => {
    if (alertsOn()) void sendOverlayAlert({ ...alert, durationMs: untrack(prefs.alertOverlayDurationMs) });
  };

  function considerCall(call: CadCall) {
    const callNumber = num(call.CallNumber);
    if (callNumber === undefined || !Number.isInteger(callNumber) || seenCalls.has(callNumber)) return;
    seenCalls.add(callNumber);
    const startedAt = num(call.StartedAt);
    if (startedAt === undefined) return;
    const team = untrack(sources.team);
    if (alertsOn() && startedAt > alertsOnAtS && isEligible(call, team)) {
      const respondKey = untrack(sources.respondKeyName);
      raise({
        id: callNumber,
        team: text(call.Team) || team || '',
        description: callDescription(call, t),
        location: callLocation(call, sources.areas) ?? '',
        color: teamColor(call.Team).color,
        ...(respondKey ? { respondKey } : {}),
      });
      sources.rememberAlertedCall(callNumber);
    }
    if (untrack(prefs.eventSoundsEnabled) && startedAt > soundsOnAtS && untrack(sources.inDispatchChannel)) {
      sources.sounds.playEventSound(
        text(call.Description) ?? '',
        { userTeam: team, eventTeam: text(call.Team) ?? null },
        eventVolume(),
      );
    }
  }

  createEffect(() => {
    for (const call of realtime.alarms()) if (isFrame(call)) considerCall(call);
  });

  createEffect(() => {
    const position = options.position();
    const zones = sources.areas.mapZones();
    if (!position) {
      insideZones.clear();
      return;
    }
    const team = lower(sources.team());
    untrack(() => {
      for (const zone of zones) {
        if (zone.team && lower(zone.team) !== team) continue;
        const key = String(zone.id);
        const inside = sources.areas.pointInPolygon(position.x, position.y, zone.corners);
        if (inside === insideZones.has(key)) continue;
        if (inside) insideZones.add(key);
        else insideZones.delete(key);
        const description = inside ? zone.text : zone.exitText;
        if (!inside && !description) continue;
        if (!alertsOn()) continue;
        raise({
          id: zoneAndQrrIds + ++zoneAndQrrCount,
          team: zone.label || t('overlayctrl.zone'),
          description,
          location: '',
          color: zone.color,
        });
        const sound = inside ? zone.audioEntrance : zone.audioExit;
        if (sound) sources.sounds.playZoneSound(sound, eventVolume());
      }
    });
  });

  createEffect(() => {
    const bolos = realtime.bolos();
    untrack(() => {
      const team = lower(sources.team());
      for (const bolo of bolos) {
        const id = text(bolo.id);
        if (id === undefined || seenBolos.has(id)) continue;
        seenBolos.add(id);
        const since = num(bolo.since);
        const fresh = since !== undefined && now() - since <= freshAlertMs;
        if (!fresh || (team !== 'police' && team !== 'sheriff') || !alertsOn()) continue;
        const vehicle = text(bolo.vehicleModel) || text(bolo.vehicleDesc);
        const description = vehicle
          ? [text(bolo.vehicleColorName), vehicle].filter(Boolean).join(' ')
          : text(bolo.personDesc) || text(bolo.plate) || text(bolo.reason) || t('bolo.overlayLabel');
        raise({
          id: boloIds + ++boloCount,
          team: t('bolo.overlayLabel'),
          description,
          location: [text(bolo.plate), text(bolo.location)].filter(Boolean).join(' · '),
          color: boloColor,
          kind: 'bolo',
        });
        sources.sounds.playBolo(eventVolume());
      }
    });
  });

  createEffect(() => {
    const qrrs = realtime.qrrs().filter(isFrame);
    untrack(() => {
      const present = new Set(qrrs.map((qrr) => text(qrr.userId)).filter((id) => id !== undefined));
      for (const sender of [...seenQrrSenders]) if (!present.has(sender)) seenQrrSenders.delete(sender);
      for (const qrr of qrrs) {
        const sender = text(qrr.userId);
        if (sender === undefined || seenQrrSenders.has(sender)) continue;
        seenQrrSenders.add(sender);
        const since = num(qrr.since);
        if (since !== undefined && now() - since > freshAlertMs) continue;
        if (prefs.eventSoundsEnabled()) sources.sounds.playQrr(prefs.qrrVolume() / 100);
        const x = num(qrr.x);
        const y = num(qrr.y);
        const accent = qrrAccents[lower(text(qrr.team))];
        raise({
          id: zoneAndQrrIds + ++zoneAndQrrCount,
          team: t('qrr.label'),
          description:
            sender === realtime.me()?.userId
              ? t('qrr.overlayMine')
              : t('qrr.overlayBy', { name: text(qrr.name) ?? '' }),
          location: (x !== undefined && y !== undefined && sources.areas.nearArea(x, y)) || '',
          color: qrrColor,
          ...(accent ? { accent } : {}),
          kind: 'qrr',
          priority: true,
        });
      }
    });
  });
}
