// The "overlay:" events between the main window and the overlay windows: their names, their payloads (the one
// place both sides take them from), the HUD's slot records and shared sizes, and the main window's senders.
// Overlay windows hold no store of their own; the main window pushes them complete payloads, and a view asks
// for its first one with "overlay:ready".
import type { VoiceParticipant } from '../voice/realtime/presence';
import { isDesktopHost } from '../platform/desktopHost';
import { announceUntil } from '../shell/announceUntil';
import { getShell } from '../shell/shell';

export type SlotKind = 'voice' | 'map' | 'alert' | 'gps' | 'street' | 'responding' | 'bolo';
export const slotKinds: readonly SlotKind[] = [
  'voice',
  'map',
  'alert',
  'gps',
  'street',
  'responding',
  'bolo',
];

/** One element of the HUD, in screen physical pixels; x, y, w and h are NaN until first placed or sized. */
export interface HudSlot {
  visible: boolean;
  x: number;
  y: number;
  w: number;
  h: number;
  /** The whole slot takes clicks. */
  interactive: boolean;
  /** The side of a clickable square at the slot's top-right corner. */
  corner?: number;
}

/** A rectangle in screen physical pixels. */
export interface PixelRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface HudLayoutSlot extends PixelRect {
  visible: boolean;
}

/** The HUD page's layout: each slot relative to the HUD window's top-left corner, in physical pixels. */
export interface HudLayout {
  slots: Partial<Record<SlotKind, HudLayoutSlot>>;
}

/** Unscaled slot sizes, in pixels at scale 1. */
export const slotBaseSize: Readonly<Record<SlotKind, { w: number; h: number }>> = {
  voice: { w: 280, h: 380 },
  map: { w: 205, h: 200 },
  alert: { w: 620, h: 200 },
  gps: { w: 440, h: 220 },
  street: { w: 280, h: 46 },
  responding: { w: 330, h: 118 },
  bolo: { w: 340, h: 168 },
};

/** The side of the mini map's corner button, in pixels at monitor scale 1. */
export const mapCornerSide = 44;
/** The GPS slot's height as a share of its width in "directions" mode. */
export const gpsDirectionsHeightRatio = 0.2;
/** Every overlay window's title contains this, so the overlay can tell its own windows in the foreground. */
export const overlayTitleMark = 'Corvane Overlay';

export const overlayEvents = {
  tick: 'overlay:tick',
  ready: 'overlay:ready',
  hudLayout: 'overlay:hud-layout',
  voice: 'overlay:voice',
  map: 'overlay:map',
  alert: 'overlay:alert',
  alertAck: 'overlay:alert-ack',
  street: 'overlay:street',
  responding: 'overlay:responding',
  bolo: 'overlay:bolo',
  gps: 'overlay:gps',
  gpsCommand: 'overlay:gps-command',
  mapCommand: 'overlay:map-command',
  editInit: 'overlay:edit-init',
  editUpdate: 'overlay:edit-update',
  editClose: 'overlay:edit-close',
} as const;

export type OverlayReadyKind = 'hud' | 'edit' | SlotKind;

export interface OverlayReady {
  kind: OverlayReadyKind;
}

export interface OverlayVoice {
  channelName: string | null;
  showChannel: boolean;
  participants: VoiceParticipant[];
  transmitting: 'whisper' | 'ptt' | null;
  transmittingLabel: string;
}

/** The mini map's payload, built by the overlay controller with the fields its views read. */
export type OverlayMap = Record<string, unknown>;

export interface OverlayAlert {
  id: number;
  team: string;
  description: string;
  location: string;
  color: string;
  durationMs: number;
  respondKey?: string;
  kind?: 'bolo' | 'qrr';
  accent?: string;
  priority?: boolean;
}

export interface OverlayAlertAck {
  id: number;
}

export interface OverlayStreet {
  street: string;
  postal: string | null;
  area: string | null;
}

export interface OverlayResponding {
  callNumber: number;
  team: string;
  color: string;
  description: string;
  location: string;
  startedAt?: number;
  distanceM: number | null;
  labels: { responding: string; ago: string; away: string };
}

export interface OverlayBolo {
  id: string;
  issuedBy: string;
  since: number;
  expiresAt: number;
  person: string;
  vehicle: string;
  colorName: string;
  color: string;
  plate: string;
  reason: string;
  location: string;
  /** How many BOLOs are active. */
  active: number;
}

/** The GPS view's payload, built by the GPS guidance controller. */
export type OverlayGps = Record<string, unknown>;

export interface OverlayGpsCommand {
  type: 'cancel' | 'accept-offer' | 'navigate';
  x?: number;
  y?: number;
  label?: string;
}

export type OverlayMapCommand = { type: 'respond'; callNumber: number } | { type: 'search'; open: boolean };

export interface OverlayEditItem {
  kind: SlotKind;
  xFrac: number;
  yFrac: number;
  hFrac: number;
}

export interface OverlayEditInit {
  areaW: number;
  areaH: number;
  /** `minHFrac`: the lowest height the box may be resized to, as a share of the area's height. */
  items: (OverlayEditItem & { aspect: number; label: string; minHFrac?: number })[];
}

export interface OverlayEditUpdate {
  reset: boolean;
  items: OverlayEditItem[];
}

export type OverlayEditClose = Record<string, never>;

// Every overlay event reaches every page; a failed emit costs the overlay one message, never the sender.
function sendToAll(event: string, payload: unknown): Promise<void> {
  const shell = isDesktopHost() ? getShell() : null;
  if (!shell) return Promise.resolve();
  try {
    return shell.emit(event, payload).catch(() => undefined);
  } catch {
    return Promise.resolve();
  }
}

export const sendOverlayVoice = (payload: OverlayVoice) => sendToAll(overlayEvents.voice, payload);
export const sendOverlayMap = (payload: OverlayMap) => sendToAll(overlayEvents.map, payload);
export const sendOverlayAlert = (payload: OverlayAlert) => sendToAll(overlayEvents.alert, payload);
export const sendOverlayAlertAck = (id: number) =>
  sendToAll(overlayEvents.alertAck, { id } satisfies OverlayAlertAck);
export const sendOverlayStreet = (payload: OverlayStreet | null) => sendToAll(overlayEvents.street, payload);
export const sendOverlayResponding = (payload: OverlayResponding | null) =>
  sendToAll(overlayEvents.responding, payload);
export const sendOverlayBolo = (payload: OverlayBolo | null) => sendToAll(overlayEvents.bolo, payload);
export const sendOverlayEditInit = (payload: OverlayEditInit) => sendToAll(overlayEvents.editInit, payload);
export const sendOverlayGps = (payload: OverlayGps) => sendToAll(overlayEvents.gps, payload);
export const sendGpsCommand = (payload: OverlayGpsCommand) => sendToAll(overlayEvents.gpsCommand, payload);
export const sendMapCommand = (payload: OverlayMapCommand) => sendToAll(overlayEvents.mapCommand, payload);

/**
 * Tells the main window that this view wants its payload: "overlay:ready" {kind} at once, then every second
 * until `hasData` answers true or the returned function is called.
 */
export function announceReady(kind: OverlayReadyKind, hasData: () => boolean): () => void {
  if (!isDesktopHost()) return () => undefined;
  return announceUntil(() => void sendToAll(overlayEvents.ready, { kind } satisfies OverlayReady), hasData);
}
