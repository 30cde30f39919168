// The view of each HUD slot kind that this page draws.
import type { Component } from 'solid-js';
import { AlertView } from './AlertView';
import { BoloCard } from './BoloCard';
import { gpsOverlayView } from './gpsOverlayView';
import { miniMapView } from './miniMapView';
import type { SlotKind } from './overlayEventBus';
import { RespondingCard } from './RespondingCard';
import { StreetCard } from './StreetCard';
import { VoiceView } from './VoiceView';

export const slotViews: Partial<Record<SlotKind, Component>> = {
  voice: VoiceView,
  map: miniMapView,
  gps: gpsOverlayView,
  alert: AlertView,
  street: StreetCard,
  responding: RespondingCard,
  bolo: BoloCard,
};
