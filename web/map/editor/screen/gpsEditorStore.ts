// The road editor's state and actions, apart from any drawing: the edited and
// base networks with one undo history, the tool and its clicks, the keys, and
// the owner's save or the helper's send with the helper's draft.
import { batch, createEffect, createSignal, on, onCleanup } from 'solid-js';
import type { ApiError } from '../../../foundation/api/errors';
import type { RoadSaveExtra } from '../../../foundation/api/map';
import { pushToast } from '../../../foundation/feedback/toasts';
import { textTables } from '../../../i18n/I18nProvider';
import { edgeCubic, nodeMap } from '../editRules';
import { dragCurvePoint } from '../../curveTools';
import { edgeShape, paramAtDistance, projectOntoShape, type Cubic } from '../../roadGeometry';
import type { RoadNetwork } from '../../roadNetwork';
import type { RoadNetworkStore } from '../../roadNetworkStore';
import { diffNetworks, isEmptyChangeSet, mergeChangeSet } from '../changeSets';
import {
  copySelection,
  curveOrNone,
  deleteEdges,
  deleteIntersection,
  deleteNode,
  deletePlace,
  deleteRoundabout,
  EditHistory,
  findRoundabouts,
  mergeNodes,
  moveNode,
  moveRingNode,
  pasteClip,
  setCurve,
  type RoadClip,
} from '../roadEditOps';
import { edgeMiddle, PICK_PX, pickNode, visibleEdges, type MapPoint } from './editorPick';
import {
  clickTool,
  emptyMemory,
  TOOLS,
  type EditorTool,
  type Selection,
  type ToolMemory,
} from './editorTools';
import { roundaboutAt } from '../roundabouts';
import { readHelperDraft, writeHelperDraft } from './helperDraft';
import { importNetwork } from './importNetwork';

export type EditorMode = 'owner' | 'helper';

export interface GpsEditorService {
  saveRoadNetwork(
    baseVersion: number,
    network: unknown,
    extra?: RoadSaveExtra,
  ): Promise<{ version: string | number; updatedAt: string | number }>;
  createRoadProposal(proposal: { baseVersion: number; changes: unknown; note?: string }): Promise<unknown>;
}

/** The proposal the owner is adjusting before accepting it by saving. */
export interface ProposalMerge {
  proposalId: string | number;
  reviewNote?: string;
  authorName: string;
}

export interface GpsEditorOptions {
  mode: EditorMode;
  roads: RoadNetworkStore;
  service: GpsEditorService;
  /** Whether a helper's draft file can be kept (only inside the desktop host). */
  keepsDraft: boolean;
  placeName: (n: number) => string;
}

export const PROPOSALS_EVENT = 'tolvo:gps-proposals';
const DRAFT_DELAY_MS = 2000;
const PASTE_TURN_DEG = 15;

export interface ClickModifiers {
  shift?: boolean;
  alt?: boolean;
}

export interface EditorKey {
  key: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  shiftKey?: boolean;
}

function updatedAtOf(value: string | number): number {
  return typeof value === 'number' ? value : Date.parse(value) || Date.now();
}

function saveFailureToast(error: unknown): Parameters<typeof pushToast>[0] {
  const failure = error as Partial<ApiError>;
  const body = (failure.body ?? {}) as {
    reason?: unknown;
    params?: Record<string, string | number>;
    error?: unknown;
  };
  if (failure.code === 'invalid' && typeof body.reason === 'string') {
    const key = 'settings.gps.invalid.' + body.reason;
    const known = Object.hasOwn(textTables.en, key);
    return { kind: 'error', key: known ? key : 'settings.gps.invalid.invalid', params: body.params };
  }
  if (typeof body.error === 'string' && body.error) return { kind: 'error', message: body.error };
  return { kind: 'error', key: 'common.error' };
}

export function createGpsEditor(options: GpsEditorOptions) {
  const { roads, service, mode } = options;
  const history = new EditHistory();
  const [net, setNet] = createSignal<RoadNetwork>(roads.network());
  const [base, setBase] = createSignal<RoadNetwork>(roads.network());
  const [version, setVersion] = createSignal(-1);
  const [updatedAt, setUpdatedAt] = createSignal(0);
  // Undo and redo answer from the history, which is no signal: this one counts its changes.
  const [historyTick, setHistoryTick] = createSignal(0);
  const [tool, setToolSignal] = createSignal<EditorTool>('select');
  const [selection, setSelection] = createSignal<Selection>(null);
  const [memory, setMemory] = createSignal<ToolMemory>(emptyMemory());
  const [clip, setClip] = createSignal<RoadClip | null>(null);
  const [pasting, setPasting] = createSignal(false);
  const [pasteTurn, setPasteTurn] = createSignal(0);
  const [conflict, setConflict] = createSignal(false);
  const [merging, setMerging] = createSignal<ProposalMerge | null>(null);
  const [busy, setBusy] = createSignal(false);
  const [hiddenSpeeds, setHiddenSpeeds] = createSignal<number[]>([]);
  const [newRoad, setNewRoad] = createSignal<{ speed?: number; oneWay: boolean }>({ oneWay: false });
  let draftRead = false;

  const unsaved = () => net() !== base();

  /** Makes `next` the edited network as one undo step; an operation that changed nothing adds none. */
  function commit(next: RoadNetwork): void {
    if (next === net()) return;
    history.push(net());
    setNet(next);
    setHistoryTick((n) => n + 1);
  }

  function take(network: RoadNetwork, at: number, when: number): void {
    batch(() => {
      setBase(network);
      setNet(network);
      setVersion(at);
      setUpdatedAt(when);
      setSelection(null);
      setMemory(emptyMemory());
      history.clear();
      setHistoryTick((n) => n + 1);
    });
  }

  const takeStore = () => take(roads.network(), roads.networkVersion(), roads.networkUpdatedAt());

  if (!unsaved()) void roads.refreshRoadNetwork(true).catch(() => false);
  createEffect(
    on([roads.network, roads.networkVersion], () => {
      if (!unsaved() || version() === -1) takeStore();
    }),
  );

  // The helper's draft: read once, when the version is first known with nothing unsaved; then kept 2 s
  // after every change.
  if (mode === 'helper' && options.keepsDraft) {
    createEffect(() => {
      if (draftRead || version() < 0 || unsaved()) return;
      draftRead = true;
      void restoreDraft();
    });
    let timer: ReturnType<typeof setTimeout> | undefined;
    createEffect(
      on(
        net,
        () => {
          if (!draftRead) return;
          clearTimeout(timer);
          timer = setTimeout(() => void saveDraft(), DRAFT_DELAY_MS);
        },
        { defer: true },
      ),
    );
    onCleanup(() => clearTimeout(timer));
  }

  async function restoreDraft(): Promise<void> {
    const draft = await readHelperDraft();
    if (!draft || isEmptyChangeSet(draft.changes)) return;
    const merged = mergeChangeSet(base(), draft.changes);
    commit(merged.network);
    const clashes = merged.conflicts.filter((conflict) => conflict.resolvable).length;
    pushToast(
      clashes > 0
        ? { key: 'gps.proposal.draftRestoredConflicts', params: { n: clashes } }
        : { key: 'gps.proposal.draftRestored' },
    );
  }

  function saveDraft(): Promise<void> {
    const changes = diffNetworks(base(), net());
    return writeHelperDraft(isEmptyChangeSet(changes) ? null : { baseVersion: version(), changes });
  }

  function cancelPending(): void {
    setMemory(emptyMemory());
    setPasting(false);
  }

  function setTool(next: EditorTool): void {
    batch(() => {
      setMemory(emptyMemory());
      setToolSignal(next);
    });
  }

  function click(point: MapPoint, zoom: number, modifiers: ClickModifiers = {}): void {
    const held = clip();
    if (pasting() && held) {
      const pasted = pasteClip(net(), held, point.x, point.y, pasteTurn(), PICK_PX.node / zoom);
      commit(pasted.net);
      batch(() => {
        setPasting(false);
        setSelection(pasted.edges.length ? { kind: 'edges', ids: pasted.edges } : null);
      });
      return;
    }
    const result = clickTool({
      tool: tool(),
      net: net(),
      point,
      zoom,
      shift: modifiers.shift ?? false,
      alt: modifiers.alt ?? false,
      selection: selection(),
      memory: memory(),
      hiddenSpeeds: hiddenSpeeds(),
      newRoad: newRoad(),
      placeName: options.placeName,
    });
    commit(result.net);
    batch(() => {
      setSelection(result.selection);
      setMemory(result.memory);
      if (result.tool) setToolSignal(result.tool);
    });
    if (result.toast) pushToast(result.toast);
  }

  /** Ends the road being drawn (right click). */
  const endRoad = () => setMemory({ ...memory(), drawing: null });

  /**
   * Escape: cancels the innermost thing going on. Answers false when nothing was left to cancel, so that
   * the screen may leave full screen.
   */
  function escape(): boolean {
    const held = memory();
    if (pasting()) setPasting(false);
    else if (held.drawing !== null) setMemory({ ...held, drawing: null });
    else if (held.corners.length) setMemory({ ...held, corners: [] });
    else if (held.roundaboutCentre) setMemory({ ...held, roundaboutCentre: null });
    else if (held.testStart) setMemory({ ...held, testStart: null, testRoute: null });
    else if (held.chainStart !== null) setMemory({ ...held, chainStart: null });
    else if (selection()) setSelection(null);
    else return false;
    return true;
  }

  /** Shows the network an undo or redo step answered, when there was one. */
  function showStep(next: RoadNetwork | null): void {
    if (!next) return;
    batch(() => {
      setNet(next);
      setSelection(null);
      setHistoryTick((n) => n + 1);
    });
  }

  const undo = () => showStep(history.undo(net()));
  const redo = () => showStep(history.redo(net()));

  function copy(): boolean {
    const chosen = selection();
    const copied =
      chosen &&
      copySelection(net(), {
        edges: chosen.kind === 'edges' ? chosen.ids : undefined,
        intersection: chosen.kind === 'intersection' ? chosen.id : undefined,
        place: chosen.kind === 'place' ? chosen.id : undefined,
      });
    if (!copied) {
      pushToast({ key: 'settings.gps.nothingToCopy' });
      return false;
    }
    setClip(copied);
    pushToast({ key: 'settings.gps.copied' });
    return true;
  }

  function startPaste(): void {
    if (!clip()) return;
    batch(() => {
      cancelPending();
      setPasting(true);
    });
  }

  /** Shift and the wheel in paste mode: turns the clip a step either way. */
  const turnPaste = (direction: 1 | -1) =>
    setPasteTurn((deg) => (deg + direction * PASTE_TURN_DEG + 360) % 360);

  function deleteSelection(): void {
    const chosen = selection();
    if (!chosen) return;
    const current = net();
    if (chosen.kind === 'roundabout') {
      const roundabout = findRoundabouts(current).find((candidate) => candidate.key === chosen.key);
      if (roundabout) commit(deleteRoundabout(current, roundabout));
    } else if (chosen.kind === 'intersection') commit(deleteIntersection(current, chosen.id));
    else if (chosen.kind === 'place') commit(deletePlace(current, chosen.id));
    else if (chosen.kind === 'edges') commit(deleteEdges(current, chosen.ids));
    else commit(deleteNode(current, chosen.id));
    setSelection(null);
  }

  /** A key pressed over the editor (not while typing in a field); answers whether the editor took it. */
  function key(event: EditorKey): boolean {
    const command = event.ctrlKey || event.metaKey;
    const letter = event.key.toLowerCase();
    if (command) {
      if (letter === 'z' && event.shiftKey) redo();
      else if (letter === 'z') undo();
      else if (letter === 'y') redo();
      else if (letter === 'c') copy();
      else if (letter === 'x') {
        if (copy()) deleteSelection();
      } else if (letter === 'v') startPaste();
      else return false;
      return true;
    }
    if (event.key === 'Delete' || event.key === 'Backspace') {
      deleteSelection();
      return true;
    }
    const found = TOOLS.find(([, shortcut]) => shortcut.toLowerCase() === letter);
    if (found && !event.shiftKey) {
      setTool(found[0]);
      return true;
    }
    return false;
  }

  // Drags. Each begins one undo step and moves the edited network without further steps.
  let dragStart: RoadNetwork | null = null;

  function beginDrag(): void {
    dragStart = net();
    history.push(dragStart);
    setHistoryTick((n) => n + 1);
  }

  function dragNode(id: number, point: MapPoint): void {
    if (!dragStart) beginDrag();
    const current = net();
    const roundabout = roundaboutAt(current, id);
    setNet(
      roundabout?.ringNodes.includes(id)
        ? moveRingNode(current, roundabout, id, point.x, point.y)
        : moveNode(current, id, point.x, point.y),
    );
  }

  /** Drops a dragged node: on another node, the two merge, unless a ring or one roundabout holds them. */
  function dropNode(id: number, point: MapPoint, zoom: number): void {
    dragStart = null;
    const current = net();
    const target = pickNode(
      { ...current, nodes: current.nodes.filter((node) => node.id !== id) },
      point,
      zoom,
    );
    if (!target) return;
    const mine = roundaboutAt(current, id);
    const theirs = roundaboutAt(current, target.id);
    const onRing = (node: number) => !!roundaboutAt(current, node)?.ringNodes.includes(node);
    if (onRing(id) || onRing(target.id) || (mine && mine.key === theirs?.key)) return;
    setNet(mergeNodes(current, id, target.id));
    setSelection({ kind: 'node', id: target.id });
  }

  /** Bends a road from where it was pressed (the curve tool's drag). */
  function bendRoad(edgeId: number, from: MapPoint, to: MapPoint): void {
    if (!dragStart) beginDrag();
    const start = dragStart!;
    const edge = start.edges.find((candidate) => candidate.id === edgeId);
    const nodes = nodeMap(start);
    if (!edge || !nodes.has(edge.a) || !nodes.has(edge.b)) return;
    const shape = edgeShape(nodes.get(edge.a)!, nodes.get(edge.b)!, edge);
    const t = paramAtDistance(shape, projectOntoShape(shape, from.x, from.y).s);
    const bent = dragCurvePoint(edgeCubic(nodes, edge), t, to.x - from.x, to.y - from.y);
    setNet(setCurve(start, [edgeId], curveOrNone(bent)));
  }

  /** Moves one of a curved road's control points. */
  function dragHandle(edgeId: number, handle: 0 | 1, point: MapPoint): void {
    if (!dragStart) beginDrag();
    const current = net();
    const edge = current.edges.find((candidate) => candidate.id === edgeId);
    const nodes = nodeMap(current);
    if (!edge) return;
    const cubic: Cubic = [...edgeCubic(nodes, edge)];
    cubic[handle + 1] = [point.x, point.y];
    setNet(setCurve(current, [edgeId], curveOrNone(cubic)));
  }

  const endDrag = () => void (dragStart = null);

  /** Selects the visible roads whose middle lies in the box; `add` keeps the roads already selected. */
  function selectBox(from: MapPoint, to: MapPoint, add: boolean): void {
    const [x0, x1] = [Math.min(from.x, to.x), Math.max(from.x, to.x)];
    const [y0, y1] = [Math.min(from.y, to.y), Math.max(from.y, to.y)];
    const current = net();
    const inside = visibleEdges(current, hiddenSpeeds())
      .filter((edge) => {
        const middle = edgeMiddle(current, edge);
        return middle && middle.x >= x0 && middle.x <= x1 && middle.y >= y0 && middle.y <= y1;
      })
      .map((edge) => edge.id);
    const held = add && selection()?.kind === 'edges' ? (selection() as { ids: number[] }).ids : [];
    const ids = [...new Set([...held, ...inside])];
    setSelection(ids.length ? { kind: 'edges', ids } : null);
  }

  async function save(): Promise<void> {
    if (mode !== 'owner' || !unsaved() || version() < 0 || busy()) return;
    const sent = net();
    const merge = merging();
    setBusy(true);
    try {
      const extra = merge ? { proposalId: merge.proposalId, reviewNote: merge.reviewNote } : undefined;
      const answer = await service.saveRoadNetwork(version(), sent, extra);
      const saved = {
        version: Number(answer.version),
        updatedAt: updatedAtOf(answer.updatedAt),
        network: sent,
      };
      batch(() => {
        setBase(sent);
        setVersion(saved.version);
        setUpdatedAt(saved.updatedAt);
        setMerging(null);
      });
      roads.applyRoadNetwork(saved);
      if (merge) {
        pushToast({ kind: 'success', key: 'gps.proposal.accepted', params: { name: merge.authorName } });
        window.dispatchEvent(new CustomEvent(PROPOSALS_EVENT));
      } else pushToast({ kind: 'success', key: 'settings.gps.saved' });
    } catch (error) {
      const failure = error as Partial<ApiError>;
      if (failure.status === 409 && failure.code === 'not-pending') {
        setMerging(null);
        pushToast({ kind: 'error', key: 'gps.proposal.notPending' });
      } else if (failure.status === 409) setConflict(true);
      else pushToast(saveFailureToast(error));
    } finally {
      setBusy(false);
    }
  }

  /** The conflict bar's reload: forgets the local changes and loads the newest network. */
  async function reload(): Promise<void> {
    batch(() => {
      setConflict(false);
      setVersion(-1);
    });
    // On failure the version stays unknown, so the store's next network is taken whenever it comes.
    if (await roads.refreshRoadNetwork(true).catch(() => false)) takeStore();
    else pushToast({ kind: 'error', key: 'settings.gps.loadFailed' });
  }

  function discard(): void {
    batch(() => {
      commit(base());
      setConflict(false);
      setSelection(null);
    });
  }

  function startProposalMerge(
    mergeBase: RoadNetwork,
    at: number,
    merged: RoadNetwork,
    proposal: ProposalMerge,
  ): void {
    batch(() => {
      take(mergeBase, at, updatedAt());
      commit(merged);
      setMerging(proposal);
      setConflict(false);
    });
  }

  function stopMerging(): void {
    batch(() => {
      setMerging(null);
      commit(base());
    });
  }

  function importText(text: string): void {
    const network = importNetwork(text);
    if (!network) {
      pushToast({ kind: 'error', key: 'settings.gps.importInvalid' });
      return;
    }
    commit(network);
    setSelection(null);
    pushToast({ kind: 'success', key: 'settings.gps.imported' });
  }

  const changeSet = () => diffNetworks(base(), net());

  async function send(note: string): Promise<boolean> {
    const changes = changeSet();
    if (mode !== 'helper' || isEmptyChangeSet(changes) || busy()) return false;
    setBusy(true);
    try {
      const trimmed = note.trim();
      await service.createRoadProposal({
        baseVersion: version(),
        changes,
        ...(trimmed && { note: trimmed }),
      });
      take(base(), version(), updatedAt());
      if (options.keepsDraft) await writeHelperDraft(null);
      pushToast({ kind: 'success', key: 'gps.proposal.sent' });
      window.dispatchEvent(new CustomEvent(PROPOSALS_EVENT));
      return true;
    } catch (error) {
      const tooMany = (error as Partial<ApiError>).code === 'too-many';
      pushToast({ kind: 'error', key: tooMany ? 'gps.proposal.tooMany' : 'gps.proposal.sendFailed' });
      return false;
    } finally {
      setBusy(false);
    }
  }

  return {
    mode,
    net,
    base,
    version,
    updatedAt,
    unsaved,
    tool,
    setTool,
    selection,
    setSelection,
    memory,
    clip,
    pasting,
    pasteTurn,
    turnPaste,
    conflict,
    merging,
    busy,
    hiddenSpeeds,
    setHiddenSpeeds,
    newRoad,
    setNewRoad,
    canUndo: () => (historyTick(), history.canUndo()),
    canRedo: () => (historyTick(), history.canRedo()),
    commit,
    click,
    endRoad,
    escape,
    undo,
    redo,
    copy,
    key,
    dragNode,
    dropNode,
    bendRoad,
    dragHandle,
    endDrag,
    selectBox,
    save,
    reload,
    discard,
    startProposalMerge,
    stopMerging,
    importText,
    changeSet,
    send,
    flushDraft: saveDraft,
  };
}

export type GpsEditor = ReturnType<typeof createGpsEditor>;
