import { cleanup, render, screen, waitFor } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { roadFixture } from './fixtures/roadFixture';
import { RoadNetworkProvider, useRoadNetwork, type RoadNetworkStore } from './roadNetworkStore';

afterEach(() => {
  cleanup();
  setShellForTests(undefined);
  localStorage.clear();
});

function mount() {
  const service = { getRoadNetwork: vi.fn(async () => ({ version: 2, updatedAt: 5, network: roadFixture })) };
  let store!: RoadNetworkStore;
  const Points = () => {
    store = useRoadNetwork();
    return <p data-testid="points">{store.network().nodes.length}</p>;
  };
  render(() => (
    <RoadNetworkProvider service={service}>
      <Points />
    </RoadNetworkProvider>
  ));
  return { service, store: () => store };
}

describe('RoadNetworkProvider', () => {
  it('in the desktop host loads on the first read and shows the new network', async () => {
    setShellForTests(createFakeShell());
    const { service, store } = mount();
    await waitFor(() =>
      expect(screen.getByTestId('points').textContent).toBe(String(roadFixture.nodes.length)),
    );
    expect(store().networkVersion()).toBe(2);
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(1);
    await new Promise((settled) => setTimeout(settled, 0));
    store().handleRoadsMessage();
    expect(service.getRoadNetwork).toHaveBeenCalledTimes(2);
    expect(service.getRoadNetwork.mock.calls[1]).toEqual([]);
  });

  it('reloads in full on every realtime "roads" message it subscribed to, and unsubscribes when it ends', async () => {
    setShellForTests(createFakeShell());
    const listeners = new Set<() => void>();
    const onRoadsMessage = (listener: () => void) => (listeners.add(listener), () => void listeners.delete(listener));
    const service = { getRoadNetwork: vi.fn(async () => ({ version: 2, updatedAt: 5, network: roadFixture })) };
    const { unmount } = render(() => (
      <RoadNetworkProvider service={service} onRoadsMessage={onRoadsMessage}>
        {null}
      </RoadNetworkProvider>
    ));
    expect(listeners.size).toBe(1);
    for (const listener of listeners) listener();
    await waitFor(() => expect(service.getRoadNetwork).toHaveBeenCalledTimes(1));
    expect(service.getRoadNetwork.mock.calls[0]).toEqual([]);
    unmount();
    expect(listeners.size).toBe(0);
  });

  it('in a browser waits for the live map to open the network', async () => {
    setShellForTests(null);
    const { service, store } = mount();
    store().handleRoadsMessage();
    expect(service.getRoadNetwork).not.toHaveBeenCalled();
    store().openRoadNetwork();
    await waitFor(() =>
      expect(screen.getByTestId('points').textContent).toBe(String(roadFixture.nodes.length)),
    );
  });

  it('is only reachable inside its provider', () => {
    const Orphan = () => {
      useRoadNetwork();
      return null;
    };
    expect(() => render(() => <Orphan />)).toThrow(
      'useRoadNetwork must be used inside a RoadNetworkProvider',
    );
  });
});
