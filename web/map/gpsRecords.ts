// The records the guidance session shows: its status, the member's progress along the route, the pose drawn on
// maps, the notices and offers of its road-alert reactions, the first alert ahead, and where a route leads.
import type { Route } from './findRoute';
import type { Point } from './roadGeometry';
import type { RoadAlertBlocks, RoadAlertKind } from './roadAlerts';
import type { GuidanceStep, NextStep } from './routeProgress';

/** Where a route from the map leads; a call's route names the call. */
export interface MapDestination {
  x: number;
  y: number;
  label: string;
  callNumber?: number;
}

export type GpsStatus = 'idle' | 'routing' | 'no-position' | 'no-network' | 'no-route' | 'active' | 'arrived';

export interface GpsProgress {
  /** Px along the route. */
  s: number;
  seg: number;
  onRoute: boolean;
  /** Not moving backwards. */
  forward: boolean;
  next: NextStep;
  then: GuidanceStep | null;
  remainingM: number;
  remainingS: number;
}

/** The member as maps draw them. */
export interface GpsPose {
  x: number;
  y: number;
  heading: number;
  speedKmh: number;
  /** The roads followed since the previous pose. */
  trail?: Point[];
}

/** The alert a notice or an offer is about. */
export interface AlertAbout {
  kind?: RoadAlertKind;
  label?: string;
  road?: string;
}

export interface NoticeFields extends AlertAbout {
  type: 'rerouted' | 'no-way-round' | 'road-open';
  deltaS?: number;
}

export interface GpsNotice extends NoticeFields {
  id: number;
}

export interface OfferFields extends AlertAbout {
  route: Route;
  /** Seconds, the offered route's time less the current one's. */
  deltaS: number;
  /** Absent on a road-open offer: a faster way appeared after a detour. */
  alertId?: string;
}

export interface GpsOffer extends OfferFields {
  expiresAt: number;
}

export interface GpsAhead {
  id: string;
  kind: RoadAlertKind;
  label?: string;
  blocks: RoadAlertBlocks;
  distanceM: number;
  road?: string;
}
