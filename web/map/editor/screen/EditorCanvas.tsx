// The road editor's canvas over the map picture: draws the network in its
// layers and turns pointer input into the editor's clicks and drags. Client
// points are divided by the canvas's CSS scale, so a scaled page still puts
// points where the pointer is. Shown for a review instead, it draws a merged
// proposal with the marks of its changes and only pans and zooms.
import { createEffect, createSignal, onCleanup, onMount, Show } from 'solid-js';
import { MapBaseLayer, type MapView } from '../../MapBaseLayer';
import { edgeShape } from '../../roadGeometry';
import { edgeSpeedKmh, isCurvedEdge, type RoadNetwork } from '../../roadNetwork';
import { REVIEW_MARK_COLOURS, type ReviewMarks } from '../changeSets';
import { nodeMap } from '../editRules';
import { findRoundabouts } from '../roadEditOps';
import { curveHandles, pickEdge, pickHandle, pickNode, visibleEdges, type MapPoint } from './editorPick';
import { emptyMemory } from './editorTools';
import { SPEED_CLASSES, speedClassOf, type EditorLayers } from './editorLayers';
import { clientToCanvas, cssScale, fitView, focusView, toMap, wheelDelta, wheelZoom } from './editorView';
import type { GpsEditor } from './gpsEditorStore';

/** Pointer travel, in screen pixels, below which a press and release is a click. */
const CLICK_SLOP_PX = 4;
const ROAD_PX = 3;
const CASING_EXTRA_PX = 2.5;
const ARROW_PX = 5;
const ARROW_MIN_PX = 18;
const CURVE_ARROW_MIN_PX = 14;

/** A proposal merged onto the network, with the marks of what it changes. */
export interface ReviewView {
  network: RoadNetwork;
  marks: ReviewMarks;
}

export interface EditorCanvasProps {
  /** The editor the canvas draws and edits; without one it shows `review`. */
  editor?: GpsEditor;
  review?: ReviewView;
  layers: EditorLayers;
  /** A point handed in from elsewhere to centre on and mark until the next click on the map. */
  focus: MapPoint | null;
  onFocusCleared: () => void;
}

type Gesture =
  | { kind: 'pan'; view: MapView }
  | { kind: 'handle'; edge: number; handle: 0 | 1 }
  | { kind: 'node'; id: number }
  | { kind: 'box' }
  | { kind: 'bend'; edge: number };

interface Press {
  gesture: Gesture;
  clientX: number;
  clientY: number;
  at: MapPoint;
  moved: boolean;
}

export function EditorCanvas(props: EditorCanvasProps) {
  const editor = props.editor;
  let canvas!: HTMLCanvasElement;
  let frame!: HTMLDivElement;
  const [size, setSize] = createSignal({ width: 800, height: 600 });
  const [view, setView] = createSignal<MapView>(fitView(800, 600));
  const [box, setBox] = createSignal<{ from: MapPoint; to: MapPoint } | null>(null);
  const [pointer, setPointer] = createSignal<MapPoint | null>(null);
  let press: Press | null = null;

  onMount(() => {
    const measure = () => {
      const width = frame.clientWidth || 800;
      const height = frame.clientHeight || 600;
      setSize({ width, height });
      setView(fitView(width, height));
    };
    measure();
    if (typeof ResizeObserver === 'function') {
      const observer = new ResizeObserver(() => {
        const width = frame.clientWidth || 800;
        const height = frame.clientHeight || 600;
        if (width !== size().width || height !== size().height) setSize({ width, height });
      });
      observer.observe(frame);
      onCleanup(() => observer.disconnect());
    }
  });

  createEffect(() => {
    const focus = props.focus;
    if (focus) setView(focusView(view(), focus.x, focus.y, size().width, size().height));
  });

  const scale = () => cssScale(canvas.getBoundingClientRect().width, canvas.offsetWidth);
  const canvasPoint = (event: { clientX: number; clientY: number }) =>
    clientToCanvas(event.clientX, event.clientY, canvas.getBoundingClientRect(), canvas.offsetWidth);
  const mapPoint = (event: { clientX: number; clientY: number }) => {
    const at = canvasPoint(event);
    return toMap(view(), at.x, at.y);
  };

  function gestureFor(event: PointerEvent, at: MapPoint): Gesture {
    if (!editor) return { kind: 'pan', view: view() };
    const net = editor.net();
    const zoom = view().z;
    const tool = editor.tool();
    const chosen = editor.selection();
    if (event.button === 0 && !event.shiftKey && !editor.pasting() && chosen?.kind === 'edges') {
      const handle = pickHandle(net, chosen.ids, at, zoom);
      if (handle) return { kind: 'handle', ...handle };
    }
    const node = pickNode(net, at, zoom);
    if (node && (tool === 'select' || (tool === 'roundabout' && chosen?.kind === 'roundabout')))
      return { kind: 'node', id: node.id };
    if (event.shiftKey && tool === 'select') return { kind: 'box' };
    if (tool === 'curve' && !node) {
      const edge = pickEdge(net, at, zoom, editor.hiddenSpeeds());
      if (edge) return { kind: 'bend', edge: edge.id };
    }
    return { kind: 'pan', view: view() };
  }

  function onPointerDown(event: PointerEvent) {
    if (event.button === 2) {
      editor?.endRoad();
      return;
    }
    if (event.button !== 0) return;
    canvas.setPointerCapture?.(event.pointerId);
    const at = mapPoint(event);
    press = {
      gesture: gestureFor(event, at),
      clientX: event.clientX,
      clientY: event.clientY,
      at,
      moved: false,
    };
  }

  function onPointerMove(event: PointerEvent) {
    const at = mapPoint(event);
    setPointer(at);
    if (!press) return;
    const cssFactor = scale();
    const dx = (event.clientX - press.clientX) / cssFactor;
    const dy = (event.clientY - press.clientY) / cssFactor;
    if (!press.moved && Math.hypot(dx, dy) < CLICK_SLOP_PX) return;
    press.moved = true;
    const gesture = press.gesture;
    if (gesture.kind === 'pan') setView({ ...gesture.view, x: gesture.view.x + dx, y: gesture.view.y + dy });
    else if (!editor) return;
    else if (gesture.kind === 'node') editor.dragNode(gesture.id, at);
    else if (gesture.kind === 'handle') editor.dragHandle(gesture.edge, gesture.handle, at);
    else if (gesture.kind === 'bend') editor.bendRoad(gesture.edge, press.at, at);
    else setBox({ from: press.at, to: at });
  }

  function onPointerUp(event: PointerEvent) {
    const ended = press;
    press = null;
    if (!ended) return;
    const at = mapPoint(event);
    if (!ended.moved) {
      if (props.focus) props.onFocusCleared();
      editor?.click(at, view().z, { shift: event.shiftKey, alt: event.altKey });
      return;
    }
    if (!editor) return;
    const gesture = ended.gesture;
    if (gesture.kind === 'node') editor.dropNode(gesture.id, at, view().z);
    else if (gesture.kind === 'box') {
      editor.selectBox(ended.at, at, event.ctrlKey || event.metaKey);
      setBox(null);
    } else editor.endDrag();
  }

  function onWheel(event: WheelEvent) {
    event.preventDefault();
    if (editor?.pasting() && event.shiftKey) {
      editor.turnPaste(event.deltaY > 0 ? 1 : -1);
      return;
    }
    const at = canvasPoint(event);
    const delta = wheelDelta(event.deltaY, event.deltaMode, size().height);
    setView(wheelZoom(view(), delta, at.x, at.y, size().width, size().height));
  }

  createEffect(() => {
    const context = canvas.getContext?.('2d');
    if (!context) return;
    const { width, height } = size();
    draw(context, {
      net: editor?.net() ?? props.review?.network ?? { v: 1, nodes: [], edges: [] },
      view: view(),
      width,
      height,
      layers: props.layers,
      selection: editor?.selection() ?? null,
      memory: editor?.memory() ?? emptyMemory(),
      marks: editor ? null : (props.review?.marks ?? null),
      box: box(),
      focus: props.focus,
      pointer: pointer(),
    });
  });

  return (
    <div
      ref={frame}
      class="relative h-full w-full overflow-hidden bg-neutral-900"
      data-view="gps-editor-canvas"
    >
      <Show when={props.layers.layers.map}>
        <MapBaseLayer view={view()} width={size().width} height={size().height} />
      </Show>
      <canvas
        ref={canvas}
        width={size().width}
        height={size().height}
        class="absolute inset-0 h-full w-full touch-none"
        data-testid="gps-editor-canvas"
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onWheel={onWheel}
        onContextMenu={(event) => event.preventDefault()}
      />
    </div>
  );
}

interface Scene {
  net: RoadNetwork;
  view: MapView;
  width: number;
  height: number;
  layers: EditorLayers;
  selection: ReturnType<GpsEditor['selection']>;
  memory: ReturnType<GpsEditor['memory']>;
  marks: ReviewMarks | null;
  box: { from: MapPoint; to: MapPoint } | null;
  focus: MapPoint | null;
  pointer: MapPoint | null;
}

function draw(context: CanvasRenderingContext2D, scene: Scene) {
  const { net, view, layers } = scene;
  const shown = layers.layers;
  const screen = (x: number, y: number): [number, number] => [view.x + x * view.z, view.y + y * view.z];
  context.clearRect(0, 0, scene.width, scene.height);
  const nodes = nodeMap(net);
  const selectedEdges = new Set(scene.selection?.kind === 'edges' ? scene.selection.ids : []);
  const edges = visibleEdges(net, layers.hiddenSpeeds);
  if (scene.marks) drawMarkedRoads(context, scene.marks, net, screen);
  if (shown.roads) {
    for (const edge of edges) {
      const a = nodes.get(edge.a);
      const b = nodes.get(edge.b);
      if (!a || !b) continue;
      const shape = edgeShape(a, b, edge);
      const path = new Path2D();
      shape.pts.forEach(([x, y], index) =>
        index ? path.lineTo(...screen(x, y)) : path.moveTo(...screen(x, y)),
      );
      context.lineCap = 'round';
      context.lineJoin = 'round';
      context.strokeStyle = selectedEdges.has(edge.id) ? '#ffffff' : '#111827';
      context.lineWidth = ROAD_PX + CASING_EXTRA_PX;
      context.stroke(path);
      context.strokeStyle = SPEED_CLASSES[speedClassOf(edgeSpeedKmh(edge))].colour;
      context.lineWidth = ROAD_PX;
      context.stroke(path);
      const screenLength = shape.len * view.z;
      const minimum = isCurvedEdge(edge) ? CURVE_ARROW_MIN_PX : ARROW_MIN_PX;
      if (shown.arrows && edge.dir && screenLength >= minimum)
        drawArrow(context, shape.pts, edge.dir, screen);
      if (shown.names && edge.name) {
        const [mx, my] = shape.pts[Math.floor(shape.pts.length / 2)];
        context.fillStyle = '#f9fafb';
        context.font = '11px sans-serif';
        context.fillText(edge.name, ...screen(mx, my));
      }
      if (shown.stops && edge.stop) {
        for (const [bit, end] of [
          [1, a],
          [2, b],
        ] as const) {
          if (!(edge.stop & bit)) continue;
          context.fillStyle = '#dc2626';
          const [sx, sy] = screen(end.x, end.y);
          context.fillRect(sx - 4, sy - 4, 8, 8);
        }
      }
      if (selectedEdges.has(edge.id)) {
        const handles = curveHandles(net, edge);
        for (const handle of handles ?? []) {
          context.fillStyle = '#f97316';
          context.beginPath();
          context.arc(...screen(handle.x, handle.y), 5, 0, Math.PI * 2);
          context.fill();
        }
      }
    }
  }
  if (shown.roundabouts) {
    for (const roundabout of findRoundabouts(net)) {
      const chosen = scene.selection?.kind === 'roundabout' && scene.selection.key === roundabout.key;
      context.strokeStyle = chosen ? '#ffffff' : '#a78bfa';
      context.lineWidth = 1;
      context.beginPath();
      context.arc(...screen(roundabout.cx, roundabout.cy), roundabout.r * view.z, 0, Math.PI * 2);
      context.stroke();
    }
  }
  if (shown.intersections) {
    for (const box of net.intersections ?? []) {
      const chosen = scene.selection?.kind === 'intersection' && scene.selection.id === box.id;
      context.strokeStyle = chosen ? '#ffffff' : '#22d3ee';
      context.lineWidth = 1.5;
      context.beginPath();
      box.quad.forEach(([x, y], index) =>
        index ? context.lineTo(...screen(x, y)) : context.moveTo(...screen(x, y)),
      );
      context.closePath();
      context.stroke();
    }
  }
  for (const node of net.nodes) {
    const chosen = scene.selection?.kind === 'node' && scene.selection.id === node.id;
    if (shown.lights && node.light) {
      context.fillStyle = '#ef4444';
      context.beginPath();
      context.arc(...screen(node.x, node.y), 5, 0, Math.PI * 2);
      context.fill();
    }
    if (shown.nodes || chosen || scene.memory.drawing === node.id || scene.memory.chainStart === node.id) {
      context.fillStyle = chosen || scene.memory.drawing === node.id ? '#ffffff' : '#e5e7eb';
      context.beginPath();
      context.arc(...screen(node.x, node.y), chosen ? 4 : 2.5, 0, Math.PI * 2);
      context.fill();
    }
  }
  if (shown.places) {
    for (const place of net.places ?? []) {
      const chosen = scene.selection?.kind === 'place' && scene.selection.id === place.id;
      const [px, py] = screen(place.x, place.y);
      context.fillStyle = chosen ? '#ffffff' : '#f472b6';
      context.beginPath();
      context.arc(px, py, 6, 0, Math.PI * 2);
      context.fill();
      context.fillStyle = '#f9fafb';
      context.font = '12px sans-serif';
      context.fillText(place.name, px + 8, py + 4);
    }
  }
  if (scene.marks) drawMarkedPoints(context, scene.marks, net, screen);
  drawPending(context, scene, screen);
}

const MARK_HALO_PX = 9;
const GHOST_DASH = [6, 4];

/** Under the roads: a halo in the mark's colour round each changed road, and removed roads as dashes. */
function drawMarkedRoads(
  context: CanvasRenderingContext2D,
  marks: ReviewMarks,
  net: RoadNetwork,
  screen: (x: number, y: number) => [number, number],
) {
  const nodes = nodeMap(net);
  context.lineCap = 'round';
  context.lineWidth = MARK_HALO_PX;
  for (const edge of net.edges) {
    const mark = marks.marks[`edges:${edge.id}`];
    const a = nodes.get(edge.a);
    const b = nodes.get(edge.b);
    if (!mark || !a || !b) continue;
    context.strokeStyle = REVIEW_MARK_COLOURS[mark];
    context.beginPath();
    edgeShape(a, b, edge).pts.forEach(([x, y], index) =>
      index ? context.lineTo(...screen(x, y)) : context.moveTo(...screen(x, y)),
    );
    context.stroke();
  }
  context.strokeStyle = REVIEW_MARK_COLOURS.removed;
  context.lineWidth = 3;
  context.setLineDash(GHOST_DASH);
  for (const [x1, y1, x2, y2] of marks.ghostEdges) {
    context.beginPath();
    context.moveTo(...screen(x1, y1));
    context.lineTo(...screen(x2, y2));
    context.stroke();
  }
  context.setLineDash([]);
}

/** Over everything: rings round changed points, places and boxes, and the removed points and places. */
function drawMarkedPoints(
  context: CanvasRenderingContext2D,
  marks: ReviewMarks,
  net: RoadNetwork,
  screen: (x: number, y: number) => [number, number],
) {
  const ring = (x: number, y: number, colour: string, dashed = false) => {
    context.strokeStyle = colour;
    context.lineWidth = 2;
    context.setLineDash(dashed ? GHOST_DASH : []);
    context.beginPath();
    context.arc(...screen(x, y), 7, 0, Math.PI * 2);
    context.stroke();
  };
  for (const node of net.nodes) {
    const mark = marks.marks[`nodes:${node.id}`];
    if (mark) ring(node.x, node.y, REVIEW_MARK_COLOURS[mark]);
  }
  for (const place of net.places ?? []) {
    const mark = marks.marks[`places:${place.id}`];
    if (mark) ring(place.x, place.y, REVIEW_MARK_COLOURS[mark]);
  }
  for (const box of net.intersections ?? []) {
    const mark = marks.marks[`intersections:${box.id}`];
    if (!mark) continue;
    context.strokeStyle = REVIEW_MARK_COLOURS[mark];
    context.lineWidth = 3;
    context.beginPath();
    box.quad.forEach(([x, y], index) =>
      index ? context.lineTo(...screen(x, y)) : context.moveTo(...screen(x, y)),
    );
    context.closePath();
    context.stroke();
  }
  for (const [x, y] of marks.ghostNodes) ring(x, y, REVIEW_MARK_COLOURS.removed, true);
  for (const place of marks.ghostPlaces) ring(place.x, place.y, REVIEW_MARK_COLOURS.removed, true);
  context.setLineDash([]);
}

function drawArrow(
  context: CanvasRenderingContext2D,
  points: readonly [number, number][],
  dir: 1 | -1,
  screen: (x: number, y: number) => [number, number],
) {
  const middle = Math.max(1, Math.floor(points.length / 2));
  const [from, to] = dir === 1 ? [points[middle - 1], points[middle]] : [points[middle], points[middle - 1]];
  const [x0, y0] = screen(...from);
  const [x1, y1] = screen(...to);
  const angle = Math.atan2(y1 - y0, x1 - x0);
  const [cx, cy] = [(x0 + x1) / 2, (y0 + y1) / 2];
  context.fillStyle = '#f9fafb';
  context.beginPath();
  context.moveTo(cx + Math.cos(angle) * ARROW_PX, cy + Math.sin(angle) * ARROW_PX);
  context.lineTo(cx + Math.cos(angle + 2.5) * ARROW_PX, cy + Math.sin(angle + 2.5) * ARROW_PX);
  context.lineTo(cx + Math.cos(angle - 2.5) * ARROW_PX, cy + Math.sin(angle - 2.5) * ARROW_PX);
  context.closePath();
  context.fill();
}

/** What the tools hold between clicks, the box being dragged and the focused point. */
function drawPending(
  context: CanvasRenderingContext2D,
  scene: Scene,
  screen: (x: number, y: number) => [number, number],
) {
  const { memory } = scene;
  context.fillStyle = '#22d3ee';
  for (const corner of memory.corners) {
    context.beginPath();
    context.arc(...screen(corner.x, corner.y), 4, 0, Math.PI * 2);
    context.fill();
  }
  if (memory.roundaboutCentre && scene.pointer) {
    const centre = memory.roundaboutCentre;
    const r = Math.hypot(scene.pointer.x - centre.x, scene.pointer.y - centre.y) * scene.view.z;
    context.strokeStyle = '#a78bfa';
    context.beginPath();
    context.arc(...screen(centre.x, centre.y), r, 0, Math.PI * 2);
    context.stroke();
  }
  if (memory.testRoute) {
    context.strokeStyle = '#3b82f6';
    context.lineWidth = 5;
    context.beginPath();
    memory.testRoute.points.forEach(([x, y], index) =>
      index ? context.lineTo(...screen(x, y)) : context.moveTo(...screen(x, y)),
    );
    context.stroke();
  }
  if (memory.testStart) {
    context.fillStyle = '#22c55e';
    context.beginPath();
    context.arc(...screen(memory.testStart.x, memory.testStart.y), 6, 0, Math.PI * 2);
    context.fill();
  }
  if (scene.box) {
    const [x0, y0] = screen(scene.box.from.x, scene.box.from.y);
    const [x1, y1] = screen(scene.box.to.x, scene.box.to.y);
    context.strokeStyle = '#ffffff';
    context.lineWidth = 1;
    context.strokeRect(x0, y0, x1 - x0, y1 - y0);
  }
  if (scene.focus) {
    context.strokeStyle = '#facc15';
    context.lineWidth = 2;
    context.beginPath();
    context.arc(...screen(scene.focus.x, scene.focus.y), 10, 0, Math.PI * 2);
    context.stroke();
  }
}
