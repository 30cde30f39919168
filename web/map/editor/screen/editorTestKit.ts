// What the road editor's tests share: a desktop shell whose app config folder
// lives in memory, a road service that versions its network, and an editor
// made over both, with the toasts it showed.
import { createRoot } from 'solid-js';
import { ApiError } from '../../../foundation/api/errors';
import { onToast, type Toast } from '../../../foundation/feedback/toasts';
import { createFakeBus } from '../../../shell/fakeShell';
import { setShellForTests } from '../../../shell/shell';
import { memoryTextStore } from '../../fixtures/memoryTextStore';
import type { RoadNetwork } from '../../roadNetwork';
import { createRoadNetworkStore } from '../../roadNetworkStore';
import { createGpsEditor, type EditorMode, type GpsEditorService } from './gpsEditorStore';

export const CONFIG = '/config/corvane';

/** A desktop shell whose files are a map from path to bytes; a missing file fails to open. */
export function fakeConfigFolder() {
  const bus = createFakeBus();
  const files = new Map<string, Uint8Array>();
  const missing = () => new Error('failed to open file');
  bus.handle('plugin:path|resolve_directory', () => CONFIG);
  bus.handle('plugin:path|join', ({ paths }) => (paths as string[]).join('/'));
  bus.handle('plugin:fs|read_file', ({ path }) => {
    const bytes = files.get(path as string);
    if (!bytes) throw missing();
    return bytes.slice().buffer;
  });
  bus.handle('plugin:fs|write_text_file', ({ path, data }) => {
    files.set(path as string, new TextEncoder().encode(data as string));
  });
  bus.handle('plugin:fs|write_file', (_, call) => {
    files.set(decodeURIComponent(call.headers!['x-fs-path']), call.body!);
  });
  setShellForTests(bus.window('main'));
  const text = (name: string) => {
    const bytes = files.get(`${CONFIG}/${name}`);
    return bytes && new TextDecoder().decode(bytes);
  };
  const put = (name: string, content: string | Uint8Array) =>
    files.set(`${CONFIG}/${name}`, typeof content === 'string' ? new TextEncoder().encode(content) : content);
  return { bus, files, text, put };
}

/** The service's side of the road network: versioned saves, refusing an old base as the service does. */
export function fakeRoadService(network: RoadNetwork, version = 3) {
  const state = { network, version, updatedAt: Date.UTC(2026, 0, 2, 3, 4), proposals: [] as unknown[] };
  const service: GpsEditorService & { getRoadNetwork(version?: number): Promise<unknown> } = {
    getRoadNetwork: async () => ({
      version: state.version,
      updatedAt: state.updatedAt,
      network: state.network,
    }),
    saveRoadNetwork: async (baseVersion, saved) => {
      if (baseVersion !== state.version)
        throw new ApiError('PUT failed (409)', 409, 'STALE', { code: 'STALE' });
      Object.assign(state, {
        network: saved as RoadNetwork,
        version: state.version + 1,
        updatedAt: state.updatedAt + 1,
      });
      return { version: state.version, updatedAt: state.updatedAt };
    },
    createRoadProposal: async (proposal) => void state.proposals.push(proposal),
  };
  /** Another owner's save: the network and the version move on. */
  const saveElsewhere = (next: RoadNetwork) =>
    Object.assign(state, { network: next, version: state.version + 1 });
  return { state, service, saveElsewhere };
}

export function toastLog() {
  const toasts: Toast[] = [];
  const stop = onToast((toast) => toasts.push(toast));
  return { keys: () => toasts.map((toast) => toast.key ?? toast.message), stop };
}

/** Lets the promise chains the editor started settle. */
export const settle = async () => {
  for (let round = 0; round < 10; round += 1) await Promise.resolve();
};

export function makeEditor(
  mode: EditorMode,
  roadService: ReturnType<typeof fakeRoadService>,
  keepsDraft = false,
) {
  return createRoot((dispose) => {
    const roads = createRoadNetworkStore(roadService.service, memoryTextStore());
    const editor = createGpsEditor({
      mode,
      roads,
      service: roadService.service,
      keepsDraft,
      placeName: (n) => `Place ${n}`,
    });
    return { editor, roads, dispose };
  });
}
