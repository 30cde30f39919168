import { cleanup, render, screen, waitFor } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { portAreas } from './fixtures/mapAreasFixture';
import { MapAreasProvider, useMapAreas } from './mapAreasStore';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('MapAreasProvider', () => {
  it('loads the areas when a view first reads them and describes positions by them', async () => {
    const service = {
      getMapAreas: vi.fn(async () => portAreas),
    };
    const Where = () => {
      const areas = useMapAreas();
      return <p data-testid="where">{areas.nearArea(400, 400) ?? 'nowhere'}</p>;
    };
    render(() => (
      <MapAreasProvider service={service}>
        <Where />
      </MapAreasProvider>
    ));
    expect(screen.getByTestId('where').textContent).toBe('nowhere');
    await waitFor(() => expect(screen.getByTestId('where').textContent).toBe('Cerca de Puerto'));
    expect(service.getMapAreas).toHaveBeenCalledTimes(1);
  });

  it('is only reachable inside its provider', () => {
    const Orphan = () => {
      useMapAreas();
      return null;
    };
    expect(() => render(() => <Orphan />)).toThrow('useMapAreas must be used inside a MapAreasProvider');
  });
});
