// The HUD's three cards: the street the member is on (kept 20 s once the position names none), the call the
// member responds to, and the newest BOLO (looked at again every 15 s as BOLOs age). Each payload goes to its
// slot when it changes, and whole when its view asks.
import { createEffect, createMemo, createSignal, on, untrack, type Accessor } from 'solid-js';
import { PermissionFlag } from '../channels/permissions';
import { sendOverlayBolo, sendOverlayResponding, sendOverlayStreet } from './overlayEventBus';
import { boloPayload, respondingPayload, streetOf, type MapPoint } from './overlayPayloads';
import type { OverlaySources } from './overlaySources';

/** How long the street card keeps its last street once the position names none. */
export const streetHoldMs = 20_000;
const boloRecheckMs = 15_000;

export type CardKind = 'street' | 'responding' | 'bolo';
export const cardKinds: readonly CardKind[] = ['street', 'responding', 'bolo'];

export interface OverlayCardParts {
  sources: OverlaySources;
  now: () => number;
  position: Accessor<MapPoint | null>;
  /** Whether the card's slot exists, so that a payload has somewhere to go. */
  isRegistered(kind: CardKind): boolean;
}

export function createOverlayCards({ sources, now, position, isRegistered }: OverlayCardParts) {
  const { preferences: prefs, realtime, t } = sources;

  const [street, setStreet] = createSignal(streetOf(null, sources.areas));
  let heldStreet: ReturnType<typeof streetOf> = null;
  let streetLostAt: number | null = null;
  let streetTimer: ReturnType<typeof setTimeout> | undefined;
  function readStreet() {
    clearTimeout(streetTimer);
    const current = streetOf(realtime.mapSelf(), sources.areas);
    if (current) {
      heldStreet = current;
      streetLostAt = null;
      setStreet(current);
      return;
    }
    if (!heldStreet) return setStreet(null);
    streetLostAt ??= now();
    const left = streetLostAt + streetHoldMs - now();
    if (left > 0) {
      setStreet(heldStreet);
      streetTimer = setTimeout(readStreet, left + 50);
      return;
    }
    heldStreet = null;
    streetLostAt = null;
    setStreet(null);
  }
  createEffect(on(realtime.mapSelf, () => untrack(readStreet)));

  const responding = createMemo(() => respondingPayload(realtime, sources.areas, position(), t));
  const [boloClock, setBoloClock] = createSignal(now());
  const boloTimer = setInterval(() => setBoloClock(now()), boloRecheckMs);
  const bolo = createMemo(() => {
    boloClock();
    return boloPayload(realtime.bolos(), now());
  });

  const payloads = { street, responding, bolo };
  const senders = { street: sendOverlayStreet, responding: sendOverlayResponding, bolo: sendOverlayBolo };
  const switches: Record<CardKind, () => boolean> = {
    street: prefs.streetOverlayEnabled,
    responding: prefs.respondingOverlayEnabled,
    bolo: prefs.boloOverlayEnabled,
  };
  const canSeeBolos = () => sources.can(PermissionFlag.VIEW_BOLO) || sources.can(PermissionFlag.MANAGE_BOLO);

  /** Whether the card shows now: switched on and with something to show (BOLOs only to who may see them). */
  const wanted = (kind: CardKind): boolean =>
    kind === 'bolo'
      ? switches.bolo() && canSeeBolos() && bolo() !== null
      : switches[kind]() && payloads[kind]() !== null;

  const sent: Record<CardKind, string | undefined> = {
    street: undefined,
    responding: undefined,
    bolo: undefined,
  };
  function send(kind: CardKind, force: boolean) {
    if (!isRegistered(kind)) return;
    const payload = payloads[kind]();
    const json = JSON.stringify(payload);
    if (!force && json === sent[kind]) return;
    sent[kind] = json;
    void (senders[kind] as (value: typeof payload) => Promise<void>)(payload);
  }

  return {
    payloads,
    switches,
    wanted,
    send,
    dispose: () => {
      clearInterval(boloTimer);
      clearTimeout(streetTimer);
    },
  };
}
