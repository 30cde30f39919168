import { cleanup, fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../foundation/api/errors';
import { pendingConfirm, resolveConfirm } from '../foundation/feedback/confirm';
import { onToast, type Toast } from '../foundation/feedback/toasts';
import { I18nProvider } from '../i18n/I18nProvider';
import { adminAreas } from './fixtures/mapAreasFixture';
import { deferred } from './fixtures/memoryTextStore';
import type { MapAreas } from './mapAreas';
import { MapAreasProvider } from './mapAreasStore';
import { MapAreasEditor } from './mapAreasEditor';

let toasts: Toast[];
let stopToasts: () => void;

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  stopToasts();
  resolveConfirm(false);
  localStorage.clear();
  vi.restoreAllMocks();
});

const refusal = (status: number, body: unknown) =>
  new ApiError(
    `PATCH /admin/map/areas/x failed (${status}) ${JSON.stringify(body)}`,
    status,
    undefined,
    body,
  );

async function mount(lists: MapAreas | Error = adminAreas) {
  const areas = {
    getMapAreas: vi.fn(async (): Promise<unknown> => {
      if (lists instanceof Error) throw lists;
      return structuredClone(lists);
    }),
  };
  const admin = {
    updateMapArea: vi.fn(async (_id: unknown, _changes: unknown): Promise<unknown> => undefined),
    deleteMapArea: vi.fn(async (_id: unknown): Promise<unknown> => undefined),
  };
  render(() => (
    <I18nProvider>
      <MapAreasProvider service={areas}>
        <MapAreasEditor service={admin} />
      </MapAreasProvider>
    </I18nProvider>
  ));
  await waitFor(() => expect(areas.getMapAreas).toHaveBeenCalled());
  return { areas, admin };
}

const rowNames = () =>
  [...document.querySelectorAll('[data-area-row]')].map(
    (row) => row.querySelector('.font-medium')?.textContent ?? '',
  );
const tab = (name: RegExp) => screen.getByRole('tab', { name });
const openArea = async (name: string) => {
  fireEvent.click(await screen.findByText(name, { selector: '[data-area-row] span' }));
  return document.querySelector<HTMLElement>('[data-area-form]')!;
};
const saveButton = () => screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement;
const toastTexts = () => toasts.map((toast) => toast.key ?? toast.message);

describe('MapAreasEditor', () => {
  it('lists each kind by name with its count, and searches names in any letter case', async () => {
    await mount();
    await waitFor(() => expect(rowNames()).toEqual(['aeropuerto', 'Paleto Bay', 'Sandy Shores']));
    expect(tab(/Regions/).textContent).toContain('3');
    expect(tab(/Zones/).textContent).toContain('3');
    fireEvent.input(screen.getByPlaceholderText('Search by name…'), { target: { value: 'AY' } });
    expect(rowNames()).toEqual(['Paleto Bay']);
    fireEvent.click(tab(/Zones/));
    expect(rowNames()).toEqual([]);
    expect(screen.getByText('Nothing matches that name.')).toBeTruthy();
    fireEvent.input(screen.getByPlaceholderText('Search by name…'), { target: { value: '' } });
    expect(rowNames()).toEqual(['Comisaría', 'Hospital', 'Taller']);
  });

  it('shows the capture hint of an empty list, and a refresh that fails', async () => {
    await mount({ regions: [], zones: [] });
    expect(await screen.findByText('No regions yet')).toBeTruthy();
    expect(screen.getByText(/To add a region, capture it in the game/)).toBeTruthy();
    fireEvent.click(tab(/Zones/));
    expect(screen.getByText('No zones yet')).toBeTruthy();
    cleanup();
    const { areas } = await mount(new Error('offline'));
    await waitFor(() => expect(toastTexts()).toEqual(['settings.areas.loadFailed']));
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await waitFor(() => expect(toastTexts()).toHaveLength(2));
    expect(areas.getMapAreas).toHaveBeenCalledTimes(2);
  });

  it("keeps a stored team outside the list selectable under its own name, and others' teams translated", async () => {
    await mount();
    fireEvent.click(tab(/Zones/));
    const form = await openArea('Taller');
    const team = within(form).getByLabelText('Team') as HTMLSelectElement;
    expect(team.value).toBe('Mechanic');
    expect([...team.options].map((option) => option.textContent)).toEqual([
      'Everyone',
      'Police',
      'Sheriff',
      'Fire',
      'DOT',
      'Civilian',
      'Jail',
      'Mechanic',
    ]);
    fireEvent.change(team, { target: { value: 'Fire' } });
    fireEvent.change(team, { target: { value: 'Mechanic' } });
    expect(saveButton().disabled).toBe(true);
  });

  it('sends an emptied exit text as null, then says so, refreshes and closes', async () => {
    const { areas, admin } = await mount();
    fireEvent.click(tab(/Zones/));
    const form = await openArea('Hospital');
    fireEvent.input(within(form).getByLabelText('Color'), { target: { value: '#d10202' } });
    expect(saveButton().disabled).toBe(true);
    fireEvent.input(within(form).getByLabelText('Exit message'), { target: { value: ' ' } });
    fireEvent.click(saveButton());
    await waitFor(() => expect(document.querySelector('[data-area-form]')).toBeNull());
    expect(admin.updateMapArea).toHaveBeenCalledWith(11, { exitText: null });
    expect(toastTexts()).toEqual(['settings.areas.saved']);
    expect(areas.getMapAreas).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['a taken name', refusal(409, { error: 'duplicate' }), 'settings.areas.nameTaken'],
    ["the service's own error", refusal(400, { error: 'Nombre no válido' }), 'Nombre no válido'],
    ['a failure without an answer', new TypeError('Failed to fetch'), 'common.error'],
  ])('keeps the editor open after a save refused with %s', async (_what, error, shown) => {
    const { admin } = await mount();
    admin.updateMapArea.mockRejectedValueOnce(error);
    const form = await openArea('Paleto Bay');
    fireEvent.input(within(form).getByLabelText('Name'), { target: { value: 'Sandy Shores' } });
    fireEvent.click(saveButton());
    await waitFor(() => expect(toastTexts()).toEqual([shown]));
    expect(document.querySelector('[data-area-form]')).toBe(form);
    expect(saveButton().disabled).toBe(false);
  });

  it("deletes after the confirmation, gone from the store's lists before the refresh answers", async () => {
    const { areas, admin } = await mount();
    const form = await openArea('Paleto Bay');
    fireEvent.click(within(form).getByRole('button', { name: 'Delete' }));
    expect(pendingConfirm()?.messageKey).toBe('settings.areas.confirmDelete');
    const refreshed = deferred<unknown>();
    areas.getMapAreas.mockReturnValueOnce(refreshed.promise);
    resolveConfirm(true);
    await waitFor(() => expect(rowNames()).toEqual(['aeropuerto', 'Sandy Shores']));
    expect(admin.deleteMapArea).toHaveBeenCalledWith(3);
    expect(areas.getMapAreas).toHaveBeenCalledTimes(2);
    expect(tab(/Regions/).textContent).toContain('2');
    expect(toastTexts()).toEqual(['settings.areas.deleted']);
    expect(document.querySelector('[data-area-form]')).toBeNull();
    refreshed.resolve({ ...adminAreas, regions: adminAreas.regions.filter((region) => region.id !== 3) });
  });

  it('leaves the area when the delete is declined or refused', async () => {
    const { admin } = await mount();
    const form = await openArea('Paleto Bay');
    fireEvent.click(within(form).getByRole('button', { name: 'Delete' }));
    resolveConfirm(false);
    await Promise.resolve();
    expect(admin.deleteMapArea).not.toHaveBeenCalled();
    admin.deleteMapArea.mockRejectedValueOnce(refusal(409, { error: 'En uso' }));
    fireEvent.click(within(form).getByRole('button', { name: 'Delete' }));
    resolveConfirm(true);
    await waitFor(() => expect(toastTexts()).toEqual(['En uso']));
    expect(rowNames()).toContain('Paleto Bay');
  });

  it('draws numbered corners and their coordinates, and never lists an area whose corners cannot be read', async () => {
    const odd = structuredClone(adminAreas);
    odd.regions[0].corners = [
      [1800.04, 1200.25],
      [2400, 1200],
    ];
    odd.regions[1].corners = [['900', 3900]] as unknown as [number, number][];
    await mount(odd);
    const form = await openArea('Sandy Shores');
    expect([...form.querySelectorAll('[data-corner]')].map((corner) => corner.textContent)).toEqual([
      '1',
      '2',
    ]);
    expect(within(form).getByText('1. 1800.0, 1200.3')).toBeTruthy();
    expect(form.querySelector('circle')?.getAttribute('fill')).toBe('#a855f7');
    expect(rowNames()).not.toContain('aeropuerto');
  });

  it('zooms the preview through its steps, stopping at both ends', async () => {
    await mount();
    const form = await openArea('Sandy Shores');
    const side = () => Number(form.querySelector('svg[viewBox]')!.getAttribute('viewBox')!.split(' ')[2]);
    // The region is 600 × 400: the default step adds 600 on each side.
    expect(side()).toBe(1800);
    const zoomIn = within(form).getByRole('button', { name: 'Zoom in' }) as HTMLButtonElement;
    fireEvent.click(zoomIn);
    expect(side()).toBe(600 + 2 * 210);
    expect(zoomIn.disabled).toBe(true);
    const zoomOut = within(form).getByRole('button', { name: 'Zoom out' }) as HTMLButtonElement;
    for (let press = 0; press < 3; press++) fireEvent.click(zoomOut);
    expect(side()).toBe(600 + 2 * 3600);
    expect(zoomOut.disabled).toBe(true);
  });
});
