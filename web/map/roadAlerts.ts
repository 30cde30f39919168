// Road alerts: temporary marks that the road service team ("dt") or the police place on a point, a stretch of
// road or a zone, each with an effect on traffic. This file holds the record as the service sends it, the kinds
// with their shapes, default effects and glyphs, and the few rules every view of an alert shares.
import { callGlyphs, type CallGlyph } from '../dispatch/callGlyphs';
import type { I18n } from '../i18n/I18nProvider';
import { isFrame, list, num, text } from '../voice/realtime/fields';
import type { Point } from './roadGeometry';
import { onMap } from './mapBounds';

export type RoadAlertGroup = 'dt' | 'police';
export type RoadAlertShape = 'point' | 'section' | 'zone';
export type RoadAlertBlocks = 'none' | 'slow' | 'closed';

export interface RoadAlert {
  /** "draft" for the preview while placing; "call-" + n for an alert derived from CAD call n. */
  id: string;
  kind: RoadAlertKind;
  group: RoadAlertGroup;
  /** Absent when the record names no shape the client knows: such an alert counts on the whole of its roads. */
  shape?: RoadAlertShape;
  points: Point[];
  edges?: number[];
  blocks: RoadAlertBlocks;
  visibility: 'public' | 'restricted';
  by: string;
  since: number;
  expiresAt: number;
  label?: string;
  note?: string;
}

export interface RoadAlertKindInfo {
  group: RoadAlertGroup;
  /** In the order offered; the first is the default. */
  shapes: readonly RoadAlertShape[];
  blocks: RoadAlertBlocks;
  glyph: CallGlyph;
}

const filled = (d: string): CallGlyph => ({ d, stroked: false });

export const ROAD_ALERT_KINDS = {
  works: { group: 'dt', shapes: ['section', 'zone', 'point'], blocks: 'slow', glyph: callGlyphs.dot },
  closure: {
    group: 'dt',
    shapes: ['section', 'zone'],
    blocks: 'closed',
    glyph: filled('M12 2a10 10 0 1 1 0 20a10 10 0 1 1 0-20zM6 10.5h12v3H6z'),
  },
  tree: { group: 'dt', shapes: ['point', 'section'], blocks: 'closed', glyph: callGlyphs.dot_trees },
  debris: { group: 'dt', shapes: ['point', 'section'], blocks: 'slow', glyph: callGlyphs.dot_debris },
  crash: { group: 'dt', shapes: ['point', 'section'], blocks: 'slow', glyph: callGlyphs.mva },
  oil: { group: 'dt', shapes: ['section', 'point'], blocks: 'none', glyph: callGlyphs.dot_oil },
  signal: { group: 'dt', shapes: ['point'], blocks: 'none', glyph: callGlyphs.dot_traffic_light },
  control: { group: 'police', shapes: ['point', 'section'], blocks: 'slow', glyph: callGlyphs.police },
  radar: {
    group: 'police',
    shapes: ['point'],
    blocks: 'none',
    glyph: filled(
      'M4 7h3l2-3h6l2 3h3a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V8a1 1 0 0 1 1-1zM12 9a4 4 0 1 0 0 8a4 4 0 1 0 0-8z',
    ),
  },
  perimeter: {
    group: 'police',
    shapes: ['zone'],
    blocks: 'closed',
    glyph: filled(
      'M2 6h20v6H2zM5 7l-2 4h2l2-4zM10 7l-2 4h2l2-4zM15 7l-2 4h2l2-4zM20 7l-2 4h2l1-2V7zM5 12h2v8H5zM17 12h2v8h-2z',
    ),
  },
} as const satisfies Record<string, RoadAlertKindInfo>;

export type RoadAlertKind = keyof typeof ROAD_ALERT_KINDS;

export const isRoadAlertKind = (kind: unknown): kind is RoadAlertKind =>
  typeof kind === 'string' && Object.hasOwn(ROAD_ALERT_KINDS, kind);

export const kindInfo = (kind: RoadAlertKind): RoadAlertKindInfo => ROAD_ALERT_KINDS[kind];

/** Overlapping alerts on one road: the more severe effect counts. */
export const BLOCKS_SEVERITY: Readonly<Record<RoadAlertBlocks, number>> = { none: 0, slow: 1, closed: 2 };

/** One entry of the police's shared list of alerts to place. */
export interface RoadAlertOption {
  id: string;
  kind: string;
  name?: string;
}

export const DEFAULT_ROAD_ALERT_OPTIONS: RoadAlertOption[] = [
  'control',
  'radar',
  'perimeter',
  'crash',
  'works',
].map((kind) => ({ id: kind, kind }));

/** An option whose id is its kind comes with the list: it may be renamed, never removed. */
export const isBuiltInOption = (option: RoadAlertOption) => option.id === option.kind;

export function alertColor(alert: Pick<RoadAlert, 'blocks' | 'group'>): string {
  if (alert.blocks === 'closed') return '#ef4444';
  return alert.group === 'police' ? '#3b82f6' : '#eab308';
}

export function alertName(alert: Pick<RoadAlert, 'kind' | 'label'>, t: I18n['t']): string {
  return alert.label?.trim() ? alert.label : t('roadAlert.kind.' + alert.kind);
}

/** A police placer's road works and accidents are police alerts; every other kind keeps its own team. */
export function alertGroupFor(kind: RoadAlertKind, placerGroup: RoadAlertGroup): RoadAlertGroup {
  if (placerGroup === 'police' && (kind === 'crash' || kind === 'works')) return 'police';
  return ROAD_ALERT_KINDS[kind].group;
}

/** Where an alert's badge sits: the middle point of a stretch, the centroid of a zone's corners, else its point. */
export function alertAnchor(alert: Pick<RoadAlert, 'shape' | 'points'>): Point {
  const { points } = alert;
  if (alert.shape === 'section') return points[Math.floor(points.length / 2)];
  if (alert.shape === 'zone') {
    const sum = points.reduce<Point>((acc, [x, y]) => [acc[0] + x, acc[1] + y], [0, 0]);
    return [sum[0] / points.length, sum[1] / points.length];
  }
  return points[0];
}

const isPointOnMap = (value: unknown): value is Point =>
  Array.isArray(value) && value.length >= 2 && onMap(value[0]) && onMap(value[1]);

const oneOf = <T extends string>(value: unknown, choices: readonly T[]): T | undefined =>
  choices.find((choice) => choice === value);

/**
 * One alert record as the service sends it, or null when it lacks a text id, a known kind or at least one point
 * with every point two numbers on the map; fields it gets wrong otherwise fall back to harmless values.
 */
export function readRoadAlert(value: unknown): RoadAlert | null {
  if (!isFrame(value)) return null;
  const id = text(value.id);
  const points = list(value.points);
  if (id === undefined || !isRoadAlertKind(value.kind) || !points?.length || !points.every(isPointOnMap))
    return null;
  const kind = value.kind;
  const edges = list(value.edges)?.filter((edge): edge is number => Number.isFinite(edge));
  const label = text(value.label);
  const note = text(value.note);
  return {
    id,
    kind,
    group: oneOf(value.group, ['dt', 'police'] as const) ?? ROAD_ALERT_KINDS[kind].group,
    shape: oneOf(value.shape, ['point', 'section', 'zone'] as const),
    points: points.map(([x, y]) => [x, y]),
    ...(edges?.length ? { edges } : {}),
    blocks: oneOf(value.blocks, ['none', 'slow', 'closed'] as const) ?? 'none',
    visibility: value.visibility === 'restricted' ? 'restricted' : 'public',
    by: text(value.by) ?? '',
    since: num(value.since) ?? 0,
    expiresAt: num(value.expiresAt) ?? Infinity,
    ...(label !== undefined ? { label } : {}),
    ...(note !== undefined ? { note } : {}),
  };
}

/** The alerts of a list that can be read; the others are left out. */
export function readRoadAlerts(values: readonly unknown[]): RoadAlert[] {
  return values.map(readRoadAlert).filter((alert) => alert !== null);
}
