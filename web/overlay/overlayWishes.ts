// What the member wants of the HUD now: which slots it shows (the mini map, the GPS and their merged forms, the
// voice list, alerts, the cards), how large each is and where the member saved it, from the preferences, the
// member's permissions, whether a route is being followed, and the mini map expanded or its search open.
import { createSignal } from 'solid-js';
import { PermissionFlag } from '../channels/permissions';
import type { CardKind } from './overlayCards';
import type { SlotKind } from './overlayEventBus';
import type { OverlaySizing, SavedFractions } from './overlayLayout';
import type { OverlaySources } from './overlaySources';

export interface OverlayWishParts {
  sources: OverlaySources;
  inHost: boolean;
  /** Whether a card shows now. */
  cardWanted(kind: CardKind): boolean;
}

export function createOverlayWishes({ sources, inHost, cardWanted }: OverlayWishParts) {
  const { preferences: prefs, voice } = sources;
  const [expanded, setExpanded] = createSignal(false);
  const [searchOpen, setSearchOpen] = createSignal(false);
  const navigating = sources.navigating;

  const mapWish = () => prefs.mapOverlayEnabled() && sources.can(PermissionFlag.VIEW_MAP);
  const merged = () =>
    inHost && prefs.gpsOverlayEnabled() && (prefs.gpsMapMerged() || prefs.gpsMapInGps()) && mapWish();
  const gpsFrame = () => merged() && prefs.gpsMapInGps();
  const gpsWish = () => inHost && prefs.gpsOverlayEnabled() && !merged();
  const gpsShown = () =>
    navigating() || (prefs.gpsOverlayAlways() && prefs.gpsOverlayMode() !== 'directions');
  const gpsUnitsWish = () =>
    inHost &&
    prefs.gpsOverlayEnabled() &&
    prefs.gpsShowUnits() &&
    sources.can(PermissionFlag.VIEW_MAP) &&
    gpsShown();
  const mapInteractive = () => prefs.mapOverlayInteractive() || (merged() && (navigating() || searchOpen()));

  const wished = (kind: SlotKind): boolean => {
    switch (kind) {
      case 'voice':
        return prefs.overlayEnabled() && voice.inChannel();
      case 'map':
        return mapWish();
      case 'alert':
        return prefs.alertOverlayEnabled();
      case 'gps':
        return gpsWish();
      default:
        return cardWanted(kind);
    }
  };
  const toShow = (kind: SlotKind) => wished(kind) && (kind !== 'gps' || gpsShown());

  const sizing = (): OverlaySizing => ({
    mapSizePct: prefs.mapOverlaySize(),
    gpsSizePct: prefs.gpsOverlaySize(),
    gpsMode: prefs.gpsOverlayMode(),
    voiceScale: prefs.voiceOverlayScale(),
    alertScale: prefs.alertOverlayScale(),
    streetScale: prefs.streetOverlayScale(),
    respondingScale: prefs.respondingOverlayScale(),
    boloScale: prefs.boloOverlayScale(),
    gpsMerged: merged() && !prefs.gpsMapInGps(),
  });
  const saved = (): SavedFractions => ({
    voice: prefs.voiceOverlayPos(),
    map: prefs.mapOverlayPos(),
    alert: prefs.alertOverlayPos(),
    gps: prefs.gpsOverlayPos(),
    street: prefs.streetOverlayPos(),
    responding: prefs.respondingOverlayPos(),
    bolo: prefs.boloOverlayPos(),
  });

  return {
    expanded,
    setExpanded,
    setSearchOpen,
    mapWish,
    merged,
    gpsFrame,
    gpsShown,
    gpsUnitsWish,
    mapInteractive,
    wished,
    toShow,
    sizing,
    saved,
  };
}

export type OverlayWishes = ReturnType<typeof createOverlayWishes>;
