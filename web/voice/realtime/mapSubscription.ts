// The map feed: the players, calls, civilians and QRRs the service sends while anyone in the page wants the
// map, asked for once however many want it and given back when the last one goes. A value the feed repeats
// leaves its signal as it was.
import { batch, createEffect, createSignal, on, type Accessor } from 'solid-js';
import { pushToast } from '../../foundation/feedback/toasts';
import type { FrameHandlers } from './chatStoreOptions';
import { isFrame, list, num, text, texts, type Frame } from './fields';
import { callPosition, civilianPosition, playerPosition, qrrPosition } from './feedPositions';
import { nextLostSignals, type LostSignal } from './mapFeed';
import { createMapFeedDoor, fixOnMap } from './mapFeedDoor';

export interface MapSelf {
  x: number;
  y: number;
  street?: unknown;
  postal?: unknown;
}

export interface MapSubscriptionParts {
  send(frame: Frame): void;
  /** The CAD call age limit in seconds that the feed asks for. */
  callMaxAgeS: Accessor<number>;
}

/** Lost lists are built from the entries before them: the same entries in the same order are the same list. */
const sameEntries = (a: readonly LostSignal[], b: readonly LostSignal[]) =>
  a.length === b.length && a.every((entry, i) => entry === b[i]);

export function createMapSubscription({ send, callMaxAgeS }: MapSubscriptionParts) {
  const [mapPlayers, setMapPlayers] = createSignal<Frame[]>([]);
  const [mapAlarms, setMapAlarms] = createSignal<unknown[]>([]);
  const [mapSelf, setMapSelf] = createSignal<MapSelf | null>(null);
  const [mapCivilians, setMapCivilians] = createSignal<unknown[]>([]);
  const [mapProfileNames, setMapProfileNames] = createSignal<unknown>({});
  const [mapLostSignals, setMapLostSignals] = createSignal<LostSignal[]>([]);
  const [qrrs, setQrrs] = createSignal<unknown[]>([]);
  let mapSubscribers = 0;
  let mapSubscribed = false;
  let mapMemory = new Map<string, string>();
  let lastPlayers: Frame[] = [];
  const door = createMapFeedDoor();
  let lastQrrList: string | null = null;

  const askForFeed = () => send({ t: 'submap', callMaxAgeS: callMaxAgeS() });

  createEffect(
    on(
      callMaxAgeS,
      (seconds) => {
        if (mapSubscribed) send({ t: 'submap', callMaxAgeS: seconds });
      },
      { defer: true },
    ),
  );

  function changed(key: string, value: unknown): boolean {
    const json = JSON.stringify(value) ?? 'undefined';
    if (mapMemory.get(key) === json) return false;
    mapMemory.set(key, json);
    return true;
  }

  // A list is set only when it changed, and a corrupt one leaves what the map shows as it was.
  function receiveList(key: string, records: Frame[] | null, set: (records: Frame[]) => void) {
    if (records && changed(key, records)) set(records);
  }

  function receiveMap(frame: Frame) {
    const admitted = door.admit('players', frame.players, playerPosition);
    const players = admitted ?? lastPlayers;
    // A player whose record was refused is still on the server: not lost, only not placed.
    const listed = admitted ? ((frame.players as Frame[] | undefined) ?? []) : lastPlayers;
    const hidden = list(frame.hidden) ? texts(frame.hidden) : undefined;
    const lost = nextLostSignals(mapLostSignals(), lastPlayers, listed, hidden, Date.now());
    lastPlayers = players;
    const meFrame = isFrame(frame.me) ? frame.me : {};
    const x = num(meFrame.x);
    const y = num(meFrame.y);
    const self = fixOnMap(x, y) ? { x: x!, y: y!, street: meFrame.street, postal: meFrame.postal } : null;
    batch(() => {
      if (!sameEntries(lost, mapLostSignals())) setMapLostSignals(lost);
      receiveList('players', admitted, setMapPlayers);
      receiveList('alarms', door.admit('calls', frame.alarms, callPosition), setMapAlarms);
      if (changed('me', self)) setMapSelf(self);
      receiveList('civilians', door.admit('civilians', frame.civilians, civilianPosition), setMapCivilians);
      const profiles = frame.profiles ?? {};
      if (changed('profiles', profiles)) setMapProfileNames(profiles);
      if ('qrrs' in frame) {
        const qrrList = door.admit('qrrs', frame.qrrs, qrrPosition);
        if (qrrList && changed('qrrs', qrrList) && JSON.stringify(qrrList) !== lastQrrList) setQrrs(qrrList);
      }
    });
  }

  function clearMapFeed() {
    mapMemory = new Map();
    lastPlayers = [];
    setMapPlayers([]);
    setMapAlarms([]);
    setMapSelf(null);
    setMapCivilians([]);
    setMapProfileNames({});
    setMapLostSignals([]);
    setQrrs([]);
  }

  const handlers: FrameHandlers = {
    map: receiveMap,
    qrrs: (frame) => {
      const listed = door.admit('qrrs', frame.list ?? [], qrrPosition);
      if (!listed) return;
      lastQrrList = JSON.stringify(listed);
      setQrrs(listed);
    },
    qrr_failed: (frame) => {
      const reason = text(frame.reason);
      if (reason === 'cooldown') {
        pushToast({ kind: 'info', key: 'qrr.cooldown', params: { seconds: num(frame.retryIn) ?? 0 } });
      } else if (reason === 'forbidden') pushToast({ kind: 'error', key: 'qrr.forbidden' });
      else if (reason === 'off-duty') pushToast({ kind: 'error', key: 'qrr.offDuty' });
      else pushToast({ kind: 'error', key: 'qrr.noPosition' });
    },
  };

  function subscribeMap() {
    mapSubscribers += 1;
    if (mapSubscribers > 1) return;
    mapSubscribed = true;
    askForFeed();
  }

  function unsubscribeMap() {
    if (mapSubscribers === 0) return;
    mapSubscribers -= 1;
    if (mapSubscribers > 0) return;
    mapSubscribed = false;
    send({ t: 'unsubmap' });
    batch(clearMapFeed);
  }

  /** Asks for the feed again while anyone wants it, as after a reconnect. */
  function refreshMap() {
    if (mapSubscribed) askForFeed();
  }

  return {
    handlers,
    mapPlayers,
    mapAlarms,
    mapSelf,
    mapCivilians,
    mapProfileNames,
    mapLostSignals,
    qrrs,
    subscribeMap,
    unsubscribeMap,
    refreshMap,
    clearMapFeed,
    setQrr: (on: boolean) => send({ t: 'qrr', on }),
  };
}
