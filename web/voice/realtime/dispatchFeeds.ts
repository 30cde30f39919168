// The dispatch feeds of the realtime connection: road alerts and their options, duty and channel statuses,
// BOLOs, the members sharing a bodycam, and the notice that the road network changed; and what the member sends
// of each.
import { createSignal } from 'solid-js';
import { pushToast } from '../../foundation/feedback/toasts';
import { DEFAULT_ROAD_ALERT_OPTIONS, type RoadAlertOption } from '../../map/roadAlerts';
import { getShell } from '../../shell/shell';
import type { FrameHandlers } from './chatStoreOptions';
import { frames, list, num, text, type Frame } from './fields';

/** A duty status as sent: the status text, and the unit's details where the caller has them. */
export interface DutyStatusInput {
  status: string;
  plate?: string;
  vehicle?: string;
  vehicleColor?: string;
  vehicleColorName?: string;
  notes?: string;
}

// What a new BOLO sends; anything else the caller's object holds stays behind.
const BOLO_FIELDS = [
  'personDesc',
  'vehicleDesc',
  'vehicleColor',
  'vehicleColorName',
  'vehicleModel',
  'plate',
  'reason',
  'location',
] as const;

const byId = (records: Frame[], key: string) =>
  Object.fromEntries(
    records.flatMap((record) => (typeof record[key] === 'string' ? [[record[key], record]] : [])),
  );

export function createDispatchFeeds(send: (frame: Frame) => void) {
  const [roadAlerts, setRoadAlerts] = createSignal<unknown[]>([]);
  const [roadAlertOptions, setRoadAlertOptions] = createSignal<unknown[]>(DEFAULT_ROAD_ALERT_OPTIONS);
  const [dutyStatuses, setDutyStatuses] = createSignal<Record<string, Frame>>({});
  const [channelStatuses, setChannelStatuses] = createSignal<Record<string, Frame>>({});
  const [bolos, setBolos] = createSignal<Frame[]>([]);
  const [bodycamSharers, setBodycamSharers] = createSignal<Frame[]>([]);
  const bodycamStopListeners = new Set<(by: string) => void>();
  const roadsListeners = new Set<() => void>();

  const handlers: FrameHandlers = {
    road_alerts: (frame) => setRoadAlerts(list(frame.list) ?? []),
    road_alert_options: (frame) => {
      const options = list(frame.options);
      if (options) setRoadAlertOptions(options);
    },
    road_alert_failed: (frame) => {
      const reason = text(frame.reason) ?? '';
      const known = ['forbidden', 'full', 'cooldown'].includes(reason);
      pushToast({ kind: 'error', key: `roadAlert.failed.${known ? reason : 'invalid'}` });
    },
    roads: () => {
      if (!getShell()) return;
      for (const listener of [...roadsListeners]) listener();
    },
    duty: (frame) => setDutyStatuses(byId(frames(frame.statuses), 'userId')),
    chstatus: (frame) => setChannelStatuses(byId(frames(frame.statuses), 'channelId')),
    chstatus_denied: () => pushToast({ kind: 'error', key: 'sidebar.statusNotInChannel' }),
    bolo: (frame) =>
      setBolos(
        frames(frame.bolos)
          .filter((bolo) => text(bolo.id) !== undefined && num(bolo.since) !== undefined)
          .sort((a, b) => (b.since as number) - (a.since as number)),
      ),
    bodycam: (frame) =>
      setBodycamSharers(
        frames(frame.sharers)
          .filter((sharer) => text(sharer.userId) !== undefined && num(sharer.since) !== undefined)
          .sort((a, b) => (a.since as number) - (b.since as number)),
      ),
    bodycam_stop: (frame) => {
      const by = text(frame.by) ?? '';
      for (const listener of [...bodycamStopListeners]) {
        try {
          listener(by);
        } catch (error) {
          console.error('bodycam stop listener failed', error);
        }
      }
    },
  };

  const listen = <T>(set: Set<T>, listener: T) => {
    set.add(listener);
    return () => void set.delete(listener);
  };

  return {
    handlers,
    roadAlerts,
    roadAlertOptions,
    dutyStatuses,
    channelStatuses,
    bolos,
    bodycamSharers,
    /** What the service keeps sending while connected goes with the connection. */
    clear: () => {
      setRoadAlerts([]);
      setBolos([]);
      setBodycamSharers([]);
    },
    addRoadAlert: (alert: Frame) => send({ ...alert, t: 'road_alert' }),
    clearRoadAlert: (id: string) => send({ t: 'road_alert_clear', id }),
    extendRoadAlert: (id: string, minutes: number) => send({ t: 'road_alert_extend', id, minutes }),
    saveRoadAlertOptions: (options: RoadAlertOption[]) => send({ t: 'road_alert_options', options }),
    setDutyStatus: (status: DutyStatusInput) => send({ t: 'duty', ...status }),
    setChannelStatus: (channelId: string, statusText: string) =>
      send({ t: 'chstatus', channelId, text: statusText }),
    createBolo: (bolo: Frame) =>
      send({ t: 'bolo', ...Object.fromEntries(BOLO_FIELDS.map((field) => [field, bolo[field]])) }),
    clearBolo: (id: string) => send({ t: 'bolo_clear', id }),
    setBodycamSharing: (on: boolean) => send({ t: 'bodycam', on }),
    onBodycamStopped: (listener: (by: string) => void) => listen(bodycamStopListeners, listener),
    /** The road network store listens here for the service's "roads" notice. */
    onRoadsMessage: (listener: () => void) => listen(roadsListeners, listener),
  };
}
