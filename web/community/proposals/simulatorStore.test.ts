// @vitest-environment node
import { createRoot, createSignal } from 'solid-js';
import { describe, expect, it } from 'vitest';
import { pendingConfirm, resolveConfirm } from '../../foundation/feedback/confirm';
import type { ChannelListItem } from '../../channels/channelTree';
import { treeRows } from './simulatorRows';
import { createSimulatorStore } from './simulatorStore';
import { category, channel, englishText, liveRoles, liveTree } from './simulatorTestKit';
import type { LiveRole } from './workingCopy';

function harness() {
  return createRoot((dispose) => {
    const [channels, setChannels] = createSignal<ChannelListItem[]>([]);
    const [roles, setRoles] = createSignal<LiveRole[]>([]);
    const sim = createSimulatorStore({ channels, roles }, englishText);
    return { sim, setChannels, setRoles, dispose };
  });
}

describe('the simulator store', () => {
  it('follows the live lists until it holds changes, and takes roles that come late', () => {
    const { sim, setChannels, setRoles, dispose } = harness();
    expect(sim.copy().started).toBe(false);
    sim.setReason('More patrols at night');
    setChannels(liveTree());
    expect(sim.copy().kids.root).toEqual(['cat:police', 'cat:fire', 'ch:lobby']);
    expect(sim.copy().reason).toBe('More patrols at night');
    sim.addChannel();
    expect(sim.selectedNode()).toBe('ch:new-1');
    expect(sim.title()).toBe('New channel');
    setChannels([category('police', 'Police'), channel('lobby', 'Lobby')]);
    expect(sim.copy().nodes['cat:fire']).toBeDefined();
    setRoles(liveRoles());
    expect(sim.copy().roleOrder).toEqual(['role:chief', 'role:officer', 'role:cadet']);
    expect(sim.lines().map((line) => line.text)).toEqual(['New channel "New channel"']);
    dispose();
  });

  it('starts over only once confirmed, clearing the selection', async () => {
    const { sim, setChannels, dispose } = harness();
    setChannels(liveTree());
    sim.addCategory();
    const declined = sim.startOver();
    expect(pendingConfirm()?.titleKey).toBe('proposals.startOverTitle');
    resolveConfirm(false);
    await declined;
    expect(sim.changed()).toBe(true);
    const confirmed = sim.startOver();
    resolveConfirm(true);
    await confirmed;
    expect([sim.changed(), sim.selectedNode()]).toEqual([false, null]);
    sim.setNotes('see the map');
    sim.discard();
    expect(sim.copy().notes).toBe('');
    dispose();
  });

  it('clears the selection of a new item it deletes, and rows inside a deleted category count as deleted', () => {
    const { sim, setChannels, dispose } = harness();
    setChannels(liveTree());
    sim.addChannel('cat:units');
    sim.remove('ch:new-1');
    expect(sim.selectedNode()).toBeNull();
    sim.remove('cat:police');
    const rows = treeRows(sim.details()).filter((row) => row.removed);
    expect(rows.map((row) => [row.id, row.removedWithCategory])).toEqual([
      ['police', false],
      ['p1', true],
      ['p2', true],
      ['units', true],
      ['u1', true],
      ['deep', true],
    ]);
    dispose();
  });
});
