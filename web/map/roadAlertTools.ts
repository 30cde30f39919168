// The draft of a road alert being placed from the live map: the kind chosen in the placement panel, the points
// clicked on the map (snapped to the roads where the shape wants it), the options, and its publication. A
// published draft stays, shown as sent, until the service's list holds an alert of its kind on its points; a
// refusal leaves it to be sent again.
import { createEffect, createSignal, onCleanup, type Accessor } from 'solid-js';
import { onToast } from '../foundation/feedback/toasts';
import type { Frame } from '../voice/realtime/fields';
import { pathAlongRoads } from './pathAlongRoads';
import type { Point } from './roadGeometry';
import { nearestEdge, type EdgeSnap, type RoadGraph } from './roadGraph';
import {
  alertGroupFor,
  isBuiltInOption,
  kindInfo,
  type RoadAlert,
  type RoadAlertBlocks,
  type RoadAlertGroup,
  type RoadAlertKind,
  type RoadAlertOption,
  type RoadAlertShape,
} from './roadAlerts';

/** A click this close to a road snaps onto it. */
const SNAP_PX = 60;
/** A stretch between two clicks follows the roads for at most this far. */
const SECTION_MAX_PX = 6000;
export const ALERT_DURATIONS_MIN = [15, 30, 60, 120, 240] as const;
export const DEFAULT_DURATION_MIN = 30;
export const EXTEND_MIN = 30;
export const MAX_CUSTOM_MIN = 480;
export const MAX_ROAD_ALERT_OPTIONS = 24;

/** What one click added: its points and the roads they lie on; a stretch's click keeps its snap to go on from. */
interface DraftPiece {
  points: Point[];
  edges: number[];
  snap?: EdgeSnap;
}

export interface RoadAlertDraft {
  kind: RoadAlertKind;
  group: RoadAlertGroup;
  shape: RoadAlertShape;
  blocks: RoadAlertBlocks;
  label: string;
  note: string;
  /** Police alerts only: for the services alone. */
  restricted: boolean;
  /** The duration in minutes as chosen or typed. */
  minutes: string;
  pieces: DraftPiece[];
  sent: boolean;
}

export type DraftOptions = Partial<
  Pick<RoadAlertDraft, 'blocks' | 'label' | 'note' | 'restricted' | 'minutes'>
>;

const MIN_POINTS: Readonly<Record<RoadAlertShape, number>> = { point: 1, section: 2, zone: 3 };

const draftPoints = (draft: RoadAlertDraft) => draft.pieces.flatMap((piece) => piece.points);

/** The duration typed or chosen, when it is a whole number of minutes from 1 to 480. */
export function draftMinutes(minutes: string): number | null {
  const trimmed = minutes.trim();
  if (!/^\d+$/.test(trimmed)) return null;
  const value = Number(trimmed);
  return value >= 1 && value <= MAX_CUSTOM_MIN ? value : null;
}

export function isDraftReady(draft: RoadAlertDraft): boolean {
  const count = draftPoints(draft).length;
  return draft.shape === 'point' ? count === 1 : count >= MIN_POINTS[draft.shape];
}

/** The message that publishes the draft: every point, the distinct roads, and only the texts that say something. */
export function publishFrame(draft: RoadAlertDraft, minutes: number): Frame {
  const edges = [...new Set(draft.pieces.flatMap((piece) => piece.edges))];
  const label = draft.label.trim();
  const note = draft.note.trim();
  return {
    kind: draft.kind,
    group: draft.group,
    shape: draft.shape,
    points: draftPoints(draft),
    ...(edges.length > 0 ? { edges } : {}),
    blocks: draft.blocks,
    visibility: draft.group === 'police' && draft.restricted ? 'restricted' : 'public',
    ...(label ? { label } : {}),
    ...(note ? { note } : {}),
    minutes,
  };
}

/** The draft as the map draws it meanwhile: a point until its shape is complete. */
export function draftPreview(draft: RoadAlertDraft): RoadAlert | null {
  const points = draftPoints(draft);
  if (points.length === 0) return null;
  return {
    id: 'draft',
    kind: draft.kind,
    group: draft.group,
    shape: isDraftReady(draft) ? draft.shape : 'point',
    points,
    blocks: draft.blocks,
    visibility: draft.group === 'police' && draft.restricted ? 'restricted' : 'public',
    by: '',
    since: 0,
    expiresAt: Infinity,
    label: draft.label,
  };
}

/**
 * The piece a click at (x, y) adds to the draft, or the text key that says why it adds none: a zone takes the
 * raw point; a point snaps to a road near enough, else stays raw; a stretch must start on a road and goes on
 * along the roads from its last snap.
 */
export function clickPiece(
  graph: RoadGraph | null,
  draft: RoadAlertDraft,
  [x, y]: Point,
): DraftPiece | 'roadAlert.noRoad' | 'roadAlert.noPath' {
  if (draft.shape === 'zone') return { points: [[x, y]], edges: [] };
  const snap = graph ? nearestEdge(graph, x, y, SNAP_PX) : null;
  if (draft.shape === 'point')
    return snap ? { points: [[snap.x, snap.y]], edges: [snap.edge.id] } : { points: [[x, y]], edges: [] };
  if (!snap) return 'roadAlert.noRoad';
  const last = draft.pieces.at(-1)?.snap;
  if (!last) return { points: [[snap.x, snap.y]], edges: [snap.edge.id], snap };
  const edges = new Set<number>();
  const path = graph && pathAlongRoads(graph, last, snap, SECTION_MAX_PX, edges);
  if (!path) return 'roadAlert.noPath';
  return { points: path.slice(1), edges: [...edges], snap };
}

/** The police options as saved: names trimmed, added options without a name dropped; built-in ones stay. */
export function cleanOptions(options: readonly RoadAlertOption[]): RoadAlertOption[] {
  return options.flatMap((option) => {
    const name = option.name?.trim() ?? '';
    if (!name && !isBuiltInOption(option)) return [];
    return [{ id: option.id, kind: option.kind, ...(name ? { name } : {}) }];
  });
}

/** The list with one more option of `kind`, or the same list when it holds the most it may. */
export function withAddedOption(options: readonly RoadAlertOption[], kind: RoadAlertKind): RoadAlertOption[] {
  if (options.length >= MAX_ROAD_ALERT_OPTIONS) return [...options];
  return [...options, { id: crypto.randomUUID(), kind, name: '' }];
}

export interface RoadAlertToolsDeps {
  graph: Accessor<RoadGraph | null>;
  /** The service's list, already read. */
  alerts: Accessor<readonly RoadAlert[]>;
  publish(frame: Frame): void;
}

export type RoadAlertTools = ReturnType<typeof createRoadAlertTools>;

export function createRoadAlertTools(deps: RoadAlertToolsDeps) {
  const [draft, setDraft] = createSignal<RoadAlertDraft | null>(null);
  const change = (patch: Partial<RoadAlertDraft>) => setDraft((was) => (was ? { ...was, ...patch } : was));

  // The service lists what it accepted: the alert that matches the sent draft replaces it.
  createEffect(() => {
    const sent = draft();
    if (!sent?.sent) return;
    const points = JSON.stringify(draftPoints(sent));
    if (deps.alerts().some((alert) => alert.kind === sent.kind && JSON.stringify(alert.points) === points))
      setDraft(null);
  });
  onCleanup(
    onToast((toast) => {
      if (toast.key?.startsWith('roadAlert.failed.')) change({ sent: false });
    }),
  );

  const editable = () => {
    const current = draft();
    return current && !current.sent ? current : null;
  };

  return {
    draft,
    /** Starts a draft of `kind` for a placer of `placerGroup`, named as the option chosen. */
    choose(kind: RoadAlertKind, placerGroup: RoadAlertGroup, label = '') {
      const info = kindInfo(kind);
      setDraft({
        kind,
        group: alertGroupFor(kind, placerGroup),
        shape: info.shapes[0],
        blocks: info.blocks,
        label,
        note: '',
        restricted: true,
        minutes: String(DEFAULT_DURATION_MIN),
        pieces: [],
        sent: false,
      });
    },
    cancel: () => setDraft(null),
    /** Whether clicks on the map go to the draft. */
    drawing: () => editable() !== null,
    setShape(shape: RoadAlertShape) {
      if (editable()) change({ shape, pieces: [] });
    },
    setOptions(options: DraftOptions) {
      if (editable()) change(options);
    },
    /** Adds a click at map point `at`; answers the text key of a refusal, or null. */
    addPoint(at: Point): string | null {
      const current = editable();
      if (!current) return null;
      const piece = clickPiece(deps.graph(), current, at);
      if (typeof piece === 'string') return piece;
      change({ pieces: [...current.pieces, piece] });
      return null;
    },
    undo() {
      const current = editable();
      if (current) change({ pieces: current.pieces.slice(0, -1) });
    },
    canPublish() {
      const current = editable();
      return current !== null && isDraftReady(current) && draftMinutes(current.minutes) !== null;
    },
    publish() {
      const current = editable();
      const minutes = current && draftMinutes(current.minutes);
      if (!current || !minutes || !isDraftReady(current)) return;
      deps.publish(publishFrame(current, minutes));
      change({ sent: true });
    },
    preview: () => {
      const current = draft();
      return current ? draftPreview(current) : null;
    },
  };
}
