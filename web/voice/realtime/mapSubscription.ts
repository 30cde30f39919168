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

  function receiveMap(frame: Frame) {
    const players = door.admit('players', frame.players, playerPosition);
    const hidden = list(frame.hidden) ? texts(frame.hidden) : undefined;
    const lost = nextLostSignals(mapLostSignals(), lastPlayers, players, hidden, Date.now());
    lastPlayers = players;
    const meFrame = isFrame(frame.me) ? frame.me : {};
    const x = num(meFrame.x);
    const y = num(meFrame.y);
    const self = fixOnMap(x, y) ? { x: x!, y: y!, street: meFrame.street, postal: meFrame.postal } : null;
    batch(() => {
      if (changed('lost', lost)) setMapLostSignals(lost);
      if (changed('players', players)) setMapPlayers(players);
      const alarms = door.admit('calls', frame.alarms, callPosition);
      if (changed('alarms', alarms)) setMapAlarms(alarms);
      if (changed('me', self)) setMapSelf(self);
      const civilians = door.admit('civilians', frame.civilians, civilianPosition);
      if (changed('civilians', civilians)) setMapCivilians(civilians);
      const profiles = frame.profiles ?? {};
      if (changed('profiles', profiles)) setMapProfileNames(profiles);
      if ('qrrs' in frame) {
        const listed = door.admit('qrrs', frame.qrrs, qrrPosition);
        if (changed('qrrs', listed) && JSON.stringify(listed) !== lastQrrList) setQrrs(listed);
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
      const listed = door.admit('qrrs', frame.list, qrrPosition);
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
