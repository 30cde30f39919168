// The noise filter lives in a chunk of its own, fetched the first time a room may use it.
import type { NoiseFilterProcessor } from './noiseFilterProcessor';

export interface NoiseFilterModule {
  KrispNoiseFilter: () => NoiseFilterProcessor;
}

let loading: Promise<NoiseFilterModule> | null = null;

export function loadNoiseFilter(): Promise<NoiseFilterModule> {
  loading ??= import('./krispNoiseFilter').catch((error: unknown) => {
    // A chunk that failed to arrive may arrive on a later try.
    loading = null;
    throw error;
  });
  return loading;
}
