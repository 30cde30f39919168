// The road network as the service stores it and every client reads it. Field
// names are the wire names; positions are map pixels of the full game map.

/** Length of one map pixel in metres. */
export const METRES_PER_PX = 0.628;
/** Speed of a road that states none, in km/h. */
export const DEFAULT_SPEED_KMH = 50;

export interface RoadNode {
  id: number;
  x: number;
  y: number;
  light?: true;
  guide?: 'quiet' | 'fork';
}

/** 1 one-way a→b, −1 one-way b→a, 0 or absent two-way. */
export type EdgeDirection = 1 | -1 | 0;

export interface RoadEdge {
  id: number;
  a: number;
  b: number;
  dir?: EdgeDirection;
  speed?: number;
  name?: string;
  roundabout?: true;
  /** Bit 1: stop sign at end a (traffic arriving b→a); bit 2: at end b (arriving a→b). */
  stop?: number;
  /** Inner control points of a cubic Bézier: a + (dx1, dy1) and b + (dx2, dy2). */
  curve?: [number, number, number, number];
}

export interface RoadPlace {
  id: number;
  name: string;
  x: number;
  y: number;
}

export interface Intersection {
  id: number;
  quad: [number, number][];
  inputs: number[];
  outputs: number[];
  blocked?: { from: number; to: number }[];
  speed?: number;
  name?: string;
  light?: boolean;
}

export interface RoadNetwork {
  v: number;
  nodes: RoadNode[];
  edges: RoadEdge[];
  places?: RoadPlace[];
  intersections?: Intersection[];
}

export interface RoadNetworkRecord {
  version: number;
  updatedAt: number;
  network: RoadNetwork;
}

/** Local storage key of the last network record the main page received. */
export const ROAD_NETWORK_STORAGE_KEY = 'tolvo.roadNetwork.v1';

export const STOP_AT_A = 1;
export const STOP_AT_B = 2;

/** Whether a stop sign on the edge governs traffic arriving at the given end of it. */
export function stopsArrivingAt(edge: RoadEdge, node: number): boolean {
  const bit = node === edge.b ? STOP_AT_B : node === edge.a ? STOP_AT_A : 0;
  return ((edge.stop ?? 0) & bit) !== 0;
}

export function emptyRoadNetwork(): RoadNetwork {
  return { v: 1, nodes: [], edges: [] };
}

/** Tiny control offsets are rounding noise from the editor, not a bend. */
export function isCurvedEdge(edge: RoadEdge): boolean {
  return Array.isArray(edge.curve) && edge.curve.some((value) => Math.abs(value) >= 0.05);
}

export function edgeSpeedKmh(edge: RoadEdge): number {
  const speed = edge.speed;
  return typeof speed === 'number' && Number.isFinite(speed) && speed > 0 ? speed : DEFAULT_SPEED_KMH;
}

/** Seconds to drive a length in map pixels at a speed in km/h. */
export function travelTimeS(lengthPx: number, speedKmh: number): number {
  return (lengthPx * METRES_PER_PX) / (speedKmh / 3.6);
}
