import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../foundation/api/errors';
import { setShellForTests } from '../../../shell/shell';
import { roadFixture } from '../../fixtures/roadFixture';
import type { RoadNetwork } from '../../roadNetwork';
import { diffNetworks } from '../changeSets';
import { BAD_DRAFT_FILE, DRAFT_FILE } from './helperDraft';
import { fakeConfigFolder, fakeRoadService, makeEditor, settle, toastLog } from './editorTestKit';

const line: RoadNetwork = {
  v: 1,
  nodes: [
    { id: 1, x: 0, y: 0 },
    { id: 2, x: 100, y: 0 },
  ],
  edges: [{ id: 1, a: 1, b: 2 }],
};

let toasts: ReturnType<typeof toastLog>;
beforeEach(() => {
  fakeConfigFolder();
  toasts = toastLog();
});
afterEach(() => {
  toasts.stop();
  setShellForTests(undefined);
  vi.useRealTimers();
});

async function ownerOn(network: RoadNetwork) {
  const roads = fakeRoadService(network);
  const made = makeEditor('owner', roads);
  await settle();
  return { ...made, roads };
}

describe('tools on click', () => {
  it('takes the service network as base and edited network once loaded', async () => {
    const { editor } = await ownerOn(line);
    expect(editor.net()).toEqual(line);
    expect([editor.version(), editor.unsaved()]).toEqual([3, false]);
  });

  it('draws a road from clicks: a new node, the road split on a road, an existing node; Escape ends it', async () => {
    const { editor } = await ownerOn(line);
    editor.setTool('road');
    editor.click({ x: 50, y: -60 }, 1);
    editor.click({ x: 50, y: 2 }, 1);
    editor.click({ x: 101, y: 1 }, 1);
    const net = editor.net();
    expect(net.nodes.map((node) => node.id)).toEqual([1, 2, 3, 4]);
    expect(net.nodes.find((node) => node.id === 4)).toMatchObject({ x: 50, y: 2 });
    // The road 1–2 is split at node 4, and the drawn road runs 3–4–2.
    const joined = net.edges.map((edge) => [edge.a, edge.b].sort().join('-')).sort();
    expect(joined).toEqual(['1-4', '2-4', '3-4']);
    expect(editor.memory().drawing).toBe(2);
    expect(editor.escape()).toBe(true);
    expect(editor.memory().drawing).toBeNull();
    editor.click({ x: 300, y: 300 }, 1);
    expect(editor.net().edges).toHaveLength(net.edges.length);
  });

  it('draws one-way roads at the chosen speed, leaving the default speed out', async () => {
    const { editor } = await ownerOn(line);
    editor.setTool('road');
    editor.setNewRoad({ speed: 80, oneWay: true });
    editor.click({ x: 0, y: 0 }, 1);
    editor.click({ x: 0, y: 100 }, 1);
    expect(editor.net().edges.at(-1)).toMatchObject({ a: 1, speed: 80, dir: 1 });
    editor.setNewRoad({ oneWay: false });
    editor.click({ x: 100, y: 100 }, 1);
    expect(editor.net().edges.at(-1)).not.toHaveProperty('speed');
    expect(editor.net().edges.at(-1)).not.toHaveProperty('dir');
  });

  it.each([
    ['light', { x: 1, y: 1 }, (net: RoadNetwork) => net.nodes[0].light],
    ['stop', { x: 90, y: 2 }, (net: RoadNetwork) => net.edges[0].stop],
    ['erase', { x: 50, y: 3 }, (net: RoadNetwork) => net.edges.length],
  ] as const)('the %s tool changes what is clicked', async (tool, point, read) => {
    const { editor } = await ownerOn(line);
    editor.setTool(tool);
    editor.click(point, 1);
    expect(read(editor.net())).toEqual({ light: true, stop: 2, erase: 0 }[tool]);
  });

  it('selects a node, a road, adds roads with Shift and clears on empty space', async () => {
    const { editor } = await ownerOn(roadFixture);
    editor.click({ x: 100, y: 2 }, 1);
    expect(editor.selection()).toEqual({ kind: 'node', id: 2 });
    editor.click({ x: 50, y: 1 }, 1);
    const first = editor.selection();
    expect(first?.kind).toBe('edges');
    editor.click({ x: 150, y: 1 }, 1, { shift: true });
    expect((editor.selection() as { ids: number[] }).ids).toHaveLength(2);
    editor.click({ x: -900, y: -900 }, 1);
    expect(editor.selection()).toBeNull();
  });

  it('adds a numbered place, and the fourth intersection corner makes the box and goes back to select', async () => {
    const { editor } = await ownerOn(line);
    editor.setTool('place');
    editor.click({ x: 500, y: 500 }, 1);
    expect(editor.net().places).toEqual([{ id: 0, name: 'Place 1', x: 500, y: 500 }]);
    editor.setTool('intersection');
    for (const [x, y] of [
      [200, 200],
      [260, 200],
      [260, 260],
    ])
      editor.click({ x, y }, 1);
    expect(editor.memory().corners).toHaveLength(3);
    editor.click({ x: 200, y: 260 }, 1);
    expect(editor.net().intersections).toHaveLength(1);
    expect([editor.tool(), editor.selection()?.kind]).toEqual(['select', 'intersection']);
    expect(toasts.keys()).toContain('settings.gps.intersectionCreated');
  });

  it('makes a roundabout from its centre and a second click, and a test route that finds no way', async () => {
    const { editor } = await ownerOn(line);
    editor.setTool('roundabout');
    editor.click({ x: 1000, y: 1000 }, 1);
    editor.click({ x: 1040, y: 1000 }, 1);
    expect(editor.selection()?.kind).toBe('roundabout');
    expect(toasts.keys()).toContain('settings.gps.roundaboutCreated');
    editor.setTool('test');
    editor.click({ x: 0, y: 0 }, 1);
    editor.click({ x: 3000, y: 3000 }, 1);
    expect(toasts.keys()).toContain('settings.gps.testNoRoute');
  });

  it('finds the chain between two clicked points with the curve tool, or says there is none', async () => {
    const { editor } = await ownerOn({
      v: 1,
      nodes: [...line.nodes, { id: 3, x: 200, y: 0 }, { id: 4, x: 0, y: 300 }],
      edges: [...line.edges, { id: 2, a: 2, b: 3 }],
    });
    editor.setTool('curve');
    editor.click({ x: 0, y: 0 }, 1);
    editor.click({ x: 200, y: 0 }, 1);
    expect(editor.selection()).toEqual({ kind: 'edges', ids: [1, 2] });
    editor.click({ x: 0, y: 0 }, 1);
    editor.click({ x: 0, y: 300 }, 1);
    expect(toasts.keys()).toContain('settings.gps.noChain');
  });
});

describe('history, copy and Escape', () => {
  it('undoes and redoes each change as one step, with the keys too', async () => {
    const { editor } = await ownerOn(line);
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    editor.click({ x: 100, y: 0 }, 1);
    const both = editor.net();
    expect(editor.key({ key: 'z', ctrlKey: true })).toBe(true);
    expect(editor.net().nodes.map((node) => !!node.light)).toEqual([true, false]);
    editor.undo();
    expect(editor.net()).toBe(line);
    expect(editor.unsaved()).toBe(false);
    editor.key({ key: 'Z', ctrlKey: true, shiftKey: true });
    editor.key({ key: 'y', metaKey: true });
    expect(editor.net()).toBe(both);
    expect(editor.canRedo()).toBe(false);
  });

  it('copies nothing without a selection; copies and pastes a road rotated at the click', async () => {
    const { editor } = await ownerOn(line);
    editor.key({ key: 'c', ctrlKey: true });
    expect(toasts.keys()).toEqual(['settings.gps.nothingToCopy']);
    editor.click({ x: 50, y: 0 }, 1);
    editor.key({ key: 'c', ctrlKey: true });
    editor.key({ key: 'v', ctrlKey: true });
    expect(editor.pasting()).toBe(true);
    editor.turnPaste(1);
    editor.click({ x: 1000, y: 1000 }, 1);
    expect(editor.net().edges).toHaveLength(2);
    expect(editor.pasting()).toBe(false);
  });

  it('cancels one thing per Escape in order, then answers that nothing was left', async () => {
    const { editor } = await ownerOn(line);
    editor.click({ x: 50, y: 0 }, 1);
    editor.key({ key: 'c', ctrlKey: true });
    editor.setTool('road');
    editor.click({ x: 0, y: 0 }, 1);
    editor.key({ key: 'v', ctrlKey: true });
    // Paste mode drops what the road tool held, so the road is ended by it too.
    expect(editor.escape()).toBe(true);
    expect(editor.pasting()).toBe(false);
    editor.click({ x: 0, y: 0 }, 1);
    expect(editor.memory().drawing).toBe(1);
    expect(editor.escape()).toBe(true);
    expect(editor.memory().drawing).toBeNull();
    expect(editor.escape()).toBe(true);
    expect(editor.selection()).toBeNull();
    expect(editor.escape()).toBe(false);
  });

  it('takes the tool letters and removes the selection with Delete', async () => {
    const { editor } = await ownerOn(line);
    editor.key({ key: 'r' });
    expect(editor.tool()).toBe('road');
    editor.key({ key: 'V' });
    editor.click({ x: 50, y: 0 }, 1);
    editor.key({ key: 'Delete' });
    expect(editor.net().edges).toEqual([]);
  });

  it('drags a node as one undo step and merges it into the node it is dropped on', async () => {
    const { editor } = await ownerOn({
      ...line,
      nodes: [...line.nodes, { id: 3, x: 0, y: 100 }],
      edges: [...line.edges, { id: 2, a: 2, b: 3 }],
    });
    editor.dragNode(3, { x: 10, y: 50 });
    editor.dragNode(3, { x: 2, y: 1 });
    editor.dropNode(3, { x: 2, y: 1 }, 1);
    expect(editor.net().nodes.map((node) => node.id)).toEqual([1, 2]);
    expect(editor.net().edges.every((edge) => edge.a !== edge.b && edge.a !== 3 && edge.b !== 3)).toBe(true);
    editor.undo();
    expect(editor.net().nodes).toHaveLength(3);
    expect(editor.canUndo()).toBe(false);
  });
});

describe('saving', () => {
  it('saves on the base version; the store takes the result and the status shows it saved', async () => {
    const { editor, roads } = await ownerOn(line);
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    await editor.save();
    expect([editor.version(), editor.unsaved(), roads.state.version]).toEqual([4, false, 4]);
    expect(roads.state.network.nodes[0].light).toBe(true);
    expect(toasts.keys()).toEqual(['settings.gps.saved']);
  });

  it('shows the conflict bar after another save; reload drops the local change and loads the newer network', async () => {
    const { editor, roads } = await ownerOn(line);
    const newer = { ...line, nodes: [...line.nodes, { id: 9, x: 5, y: 5 }] };
    roads.saveElsewhere(newer);
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    await editor.save();
    expect(editor.conflict()).toBe(true);
    expect(editor.unsaved()).toBe(true);
    await editor.reload();
    expect([editor.conflict(), editor.unsaved(), editor.version()]).toEqual([false, false, 4]);
    expect(editor.net()).toEqual(newer);
  });

  it('keeps the version unknown when the reload fails, and says so', async () => {
    const { editor, roads } = await ownerOn(line);
    roads.saveElsewhere(line);
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    await editor.save();
    roads.service.getRoadNetwork = async () => {
      throw new Error('offline');
    };
    await editor.reload();
    expect([editor.version(), editor.conflict()]).toEqual([-1, false]);
    expect(toasts.keys()).toEqual(['settings.gps.loadFailed']);
  });

  it.each([
    [{ reason: 'edgeMissingNode', params: { id: 4 } }, 'settings.gps.invalid.edgeMissingNode'],
    [{ reason: 'fromTheFuture' }, 'settings.gps.invalid.invalid'],
  ])('a refused network (%o) toasts its reason', async (answer, key) => {
    const { editor, roads } = await ownerOn(line);
    roads.service.saveRoadNetwork = async () => {
      throw new ApiError('PUT failed (400)', 400, 'invalid', { code: 'invalid', ...answer });
    };
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    await editor.save();
    expect(toasts.keys()).toEqual([key]);
    expect(editor.unsaved()).toBe(true);
  });

  it('saves a merged proposal with its id and note; "not-pending" ends the merge', async () => {
    const { editor, roads } = await ownerOn(line);
    const save = vi.fn(roads.service.saveRoadNetwork);
    roads.service.saveRoadNetwork = save;
    const merged = { ...line, nodes: [...line.nodes, { id: 7, x: 9, y: 9 }] };
    const proposal = { proposalId: 'p1', reviewNote: 'thanks', authorName: 'Bo' };
    editor.startProposalMerge(line, 3, merged, proposal);
    const heard = vi.fn();
    window.addEventListener('tolvo:gps-proposals', heard);
    await editor.save();
    window.removeEventListener('tolvo:gps-proposals', heard);
    expect(save).toHaveBeenCalledWith(3, merged, { proposalId: 'p1', reviewNote: 'thanks' });
    expect(toasts.keys()).toEqual(['gps.proposal.accepted']);
    expect(heard).toHaveBeenCalledTimes(1);
    editor.startProposalMerge(merged, 4, line, proposal);
    roads.service.saveRoadNetwork = async () => {
      throw new ApiError('PUT failed (409)', 409, 'not-pending', { code: 'not-pending' });
    };
    await editor.save();
    expect([editor.merging(), editor.conflict()]).toEqual([null, false]);
    expect(toasts.keys().at(-1)).toBe('gps.proposal.notPending');
  });

  it('imports a network, refusing one without v or with a broken record', async () => {
    const { editor } = await ownerOn(line);
    editor.importText(JSON.stringify({ nodes: line.nodes, edges: line.edges }));
    editor.importText(JSON.stringify({ ...line, nodes: [...line.nodes, { id: 1, x: 3, y: 3 }] }));
    expect(editor.unsaved()).toBe(false);
    editor.importText(JSON.stringify({ network: { ...line, edges: [{ id: 1, a: 1, b: 2, speed: 300 }] } }));
    expect(editor.net().edges[0].speed).toBe(250);
    expect(toasts.keys()).toEqual([
      'settings.gps.importInvalid',
      'settings.gps.importInvalid',
      'settings.gps.imported',
    ]);
    editor.discard();
    expect(editor.net()).toBe(line);
  });
});

describe('helper mode', () => {
  async function helperOn(network: RoadNetwork, draft?: string | Uint8Array) {
    const folder = fakeConfigFolder();
    if (draft !== undefined) folder.put(DRAFT_FILE, draft);
    const roads = fakeRoadService(network);
    const made = makeEditor('helper', roads, true);
    await vi.waitFor(() => expect(made.editor.version()).toBe(3));
    await settle();
    return { ...made, roads, folder };
  }

  it('sends the change set with the trimmed note and goes back to the base', async () => {
    const { editor, roads } = await helperOn(line);
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    const changes = editor.changeSet();
    expect(await editor.send('  new light  ')).toBe(true);
    expect(roads.state.proposals).toEqual([{ baseVersion: 3, changes, note: 'new light' }]);
    expect([editor.unsaved(), editor.canUndo()]).toEqual([false, false]);
    expect(toasts.keys()).toEqual(['gps.proposal.sent']);
  });

  it('says "too-many" apart from other failures and keeps the change', async () => {
    const { editor, roads } = await helperOn(line);
    roads.service.createRoadProposal = async () => {
      throw new ApiError('POST failed (409)', 409, 'too-many', {});
    };
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    expect(await editor.send('')).toBe(false);
    roads.service.createRoadProposal = async () => {
      throw new Error('offline');
    };
    await editor.send('');
    expect(toasts.keys()).toEqual(['gps.proposal.tooMany', 'gps.proposal.sendFailed']);
    expect(editor.unsaved()).toBe(true);
  });

  it('restores a draft merged onto a newer network, counting the clash with the owner', async () => {
    const mine = { ...line, edges: [{ id: 1, a: 1, b: 2, speed: 80 }] };
    const draft = JSON.stringify({ v: 1, baseVersion: 1, changes: diffNetworks(line, mine) });
    const owners = { ...line, edges: [{ id: 1, a: 1, b: 2, speed: 30 }] };
    const { editor } = await helperOn(owners, draft);
    await vi.waitFor(() => expect(toasts.keys()).toEqual(['gps.proposal.draftRestoredConflicts']));
    expect(editor.unsaved()).toBe(true);
  });

  it('writes the draft 2 s after the last change and empties it when the change is undone', async () => {
    const { editor, folder } = await helperOn(line);
    vi.useFakeTimers();
    editor.setTool('light');
    editor.click({ x: 0, y: 0 }, 1);
    await vi.advanceTimersByTimeAsync(1900);
    expect(folder.text(DRAFT_FILE)).toBeUndefined();
    await vi.advanceTimersByTimeAsync(200);
    expect(JSON.parse(folder.text(DRAFT_FILE)!)).toEqual({
      v: 1,
      baseVersion: 3,
      changes: diffNetworks(line, editor.net()),
    });
    editor.undo();
    await vi.advanceTimersByTimeAsync(2000);
    expect(folder.text(DRAFT_FILE)).toBe('{}');
  });

  it.each([
    ['broken JSON', '{"v": 1, "baseVer'],
    ['no change set', '{"v": 1, "baseVersion": 2}'],
    ['bytes that are no text', new Uint8Array([0xff, 0xfe, 0x00])],
  ])('keeps a draft with %s aside before the next autosave overwrites it', async (_, content) => {
    const { editor, folder } = await helperOn(line, content);
    await vi.waitFor(() => expect(folder.files.has(`/config/corvane/${BAD_DRAFT_FILE}`)).toBe(true));
    expect([...folder.files.get(`/config/corvane/${BAD_DRAFT_FILE}`)!]).toEqual([
      ...(typeof content === 'string' ? new TextEncoder().encode(content) : content),
    ]);
    expect(editor.unsaved()).toBe(false);
    expect(toasts.keys()).toEqual([]);
  });
});
