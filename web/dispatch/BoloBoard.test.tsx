import { cleanup, fireEvent, render, screen, waitFor, within } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../i18n/I18nProvider';
import type { PermissionName } from '../channels/permissions';
import { storeOnFakeSockets } from '../voice/realtime/testSockets';
import { BoloBoard } from './BoloBoard';
import { boloAge } from './BoloCard';

const fleet = [
  { plate: 'ABC123', name: 'Falcon Interceptor', colorHex: '#2563eb', colorName: 'Blue' },
  { plate: 'ZZ-1', name: 'Bullhorn Prancer', colorHex: 'blue', colorName: 'Azure' },
  { plate: 'ZZ-2', name: 'Bullhorn Prancer' },
];

let realtime: ReturnType<typeof storeOnFakeSockets>;

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  realtime = storeOnFakeSockets();
  realtime.greet();
});
afterEach(() => {
  cleanup();
  realtime.stop();
  localStorage.clear();
  vi.useRealTimers();
});

function mount(rights: PermissionName[] = ['Manage BOLO'], vehicles: unknown = fleet) {
  render(() => (
    <I18nProvider>
      <BoloBoard
        chat={realtime.store}
        can={(flag) => rights.includes(flag)}
        listVehicles={async () => vehicles}
      />
    </I18nProvider>
  ));
}

const receive = (bolos: unknown[]) => realtime.last().receive({ t: 'bolo', bolos });
const openBoard = () => fireEvent.click(screen.getByTestId('bolo-button'));
async function openForm(vehicles?: unknown) {
  mount(['Manage BOLO'], vehicles);
  openBoard();
  fireEvent.click(screen.getByRole('button', { name: 'New BOLO' }));
  // The vehicle list arrives after the form opens.
  await Promise.resolve();
  await Promise.resolve();
}
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.input(field(label), { target: { value } });
const publish = () => screen.getByRole('button', { name: 'Publish BOLO' }) as HTMLButtonElement;
const sent = () => realtime.last().sentOf('bolo');

describe('the board', () => {
  it('is shown only with a BOLO right, counts the BOLOs and lists the newest first', () => {
    mount([]);
    expect(screen.queryByTestId('bolo-button')).toBeNull();
    cleanup();
    mount(['View BOLO']);
    openBoard();
    expect(screen.getByText('No active BOLOs.')).toBeInTheDocument();
    receive([
      { id: 'old', since: 1_000, reason: 'Robbery', createdByName: 'Ana' },
      { id: 'new', since: 2_000, reason: 'Stolen car', createdByName: 'Bea' },
    ]);
    expect(screen.getByTestId('bolo-count')).toHaveTextContent('2');
    expect(screen.getAllByTestId('bolo-card').map((card) => card.dataset.boloId)).toEqual(['new', 'old']);
  });

  it('gives a member without "Manage BOLO" cards without clear buttons and no form', () => {
    mount(['View BOLO']);
    receive([{ id: 'a', since: Date.now(), reason: 'Robbery' }]);
    openBoard();
    expect(screen.queryByRole('button', { name: 'Clear' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'New BOLO' })).toBeNull();
  });

  it('lets a manager clear a BOLO, and Escape closes form and panel', async () => {
    await openForm();
    receive([{ id: 'a', since: Date.now(), reason: 'Robbery' }]);
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(realtime.last().sentOf('bolo_clear')).toEqual([{ t: 'bolo_clear', id: 'a' }]);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByTestId('bolo-panel')).toBeNull();
    openBoard();
    expect(screen.queryByTestId('bolo-form')).toBeNull();
  });
});

describe('the card', () => {
  it.each([
    [0, 'just now'],
    [59_999, 'just now'],
    [60_000, '1m'],
    [59 * 60_000 + 59_999, '59m'],
    [60 * 60_000, '1h 0m'],
    [125 * 60_000, '2h 5m'],
  ])('after %i ms reads "%s"', (elapsed, shown) => {
    expect(boloAge(1_000_000, 1_000_000 + elapsed)).toBe(shown);
  });

  it('shows the age on the clock, the filled rows and a colour only when it is a hex code', () => {
    vi.useFakeTimers();
    mount(['View BOLO']);
    receive([
      {
        id: 'a',
        since: Date.now(),
        createdByName: 'Ana',
        personDesc: 'Tall man',
        vehicleColor: 'red; background: url(x)',
        vehicleColorName: 'Red',
        plate: 'ABC123',
      },
      { id: 'b', since: Date.now() - 1, vehicleColor: '#dc2626' },
    ]);
    openBoard();
    const [first, second] = screen.getAllByTestId('bolo-card');
    expect(within(first).getByTestId('bolo-age')).toHaveTextContent('just now');
    vi.advanceTimersByTime(61 * 60_000);
    expect(within(first).getByTestId('bolo-age')).toHaveTextContent('1h 1m');
    expect(within(first).getByText('Posted by Ana')).toBeInTheDocument();
    expect(within(first).getByText('Tall man')).toBeInTheDocument();
    expect(within(first).queryByText('Reason')).toBeNull();
    expect(first.innerHTML).not.toContain('url(x)');
    expect(within(first).getByText('Red')).toBeInTheDocument();
    expect(within(second).getByText('#dc2626')).toBeInTheDocument();
  });
});

describe('the form', () => {
  it('cannot post a location alone, and posts once a subject is given', async () => {
    await openForm();
    type('Last seen at', 'Main St');
    expect(publish()).toBeDisabled();
    type('Reason', '  Armed robbery ');
    expect(publish()).toBeEnabled();
  });

  it('looks a lower-case plate up and fills the vehicle only when it was empty', async () => {
    await openForm();
    type('Plate', 'abc123');
    expect(field('Plate').value).toBe('ABC123');
    expect(field('Vehicle').value).toBe('Falcon Interceptor');
    expect(screen.getByTestId('bolo-color')).toHaveTextContent('Blue');
    type('Vehicle', 'Red van');
    type('Plate', 'abc12');
    type('Plate', 'abc123');
    expect(field('Vehicle').value).toBe('Red van');
  });

  it('looks a plate typed before the vehicle list came up once it comes', async () => {
    let arrive!: (list: unknown) => void;
    await openForm(new Promise((resolve) => (arrive = resolve)));
    type('Plate', 'abc123');
    expect(field('Vehicle').value).toBe('');
    arrive(fleet);
    await waitFor(() => expect(field('Vehicle').value).toBe('Falcon Interceptor'));
    expect(screen.getByTestId('bolo-color')).toHaveTextContent('Blue');
  });

  it('suggests the distinct model names, sorted, and finds nothing in a list of the wrong shape', async () => {
    await openForm();
    const options = () =>
      [...document.querySelectorAll('datalist option')].map((option) => option.getAttribute('value'));
    expect(options()).toEqual(['Bullhorn Prancer', 'Falcon Interceptor']);
    cleanup();
    await openForm({ plate: 'ABC123' });
    expect(options()).toEqual([]);
    type('Plate', 'abc123');
    expect(field('Vehicle').value).toBe('');
  });

  it('toggles a swatch off when clicked again, and "bolo.colorClear" clears it', async () => {
    await openForm();
    const red = screen.getByRole('button', { name: 'Red' });
    fireEvent.click(red);
    expect(red).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(red);
    expect(red).toHaveAttribute('aria-pressed', 'false');
    expect(screen.queryByTestId('bolo-color')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Green' }));
    fireEvent.click(screen.getByRole('button', { name: 'No color' }));
    expect(screen.queryByTestId('bolo-color')).toBeNull();
  });

  it('sends every text trimmed, blanks left out, with the model and colour, then clears and closes', async () => {
    await openForm();
    type('Person', '  ');
    type('Plate', 'zz-2');
    type('Vehicle', ' falcon interceptor ');
    type('Reason', ' Stolen ');
    fireEvent.click(screen.getByRole('button', { name: 'Purple' }));
    fireEvent.click(publish());
    expect(sent()).toEqual([
      {
        t: 'bolo',
        vehicleDesc: 'falcon interceptor',
        vehicleColor: '#7c3aed',
        vehicleColorName: 'Purple',
        vehicleModel: 'Falcon Interceptor',
        plate: 'ZZ-2',
        reason: 'Stolen',
      },
    ]);
    expect(screen.queryByTestId('bolo-form')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'New BOLO' }));
    expect(field('Reason').value).toBe('');
  });

  it('takes the model from the plate when the vehicle text names no model', async () => {
    await openForm();
    type('Vehicle', 'Dark sedan');
    type('Plate', 'ZZ-2');
    type('Reason', 'Hit and run');
    fireEvent.click(publish());
    expect(sent()[0]).toMatchObject({ vehicleDesc: 'Dark sedan', vehicleModel: 'Bullhorn Prancer' });
  });

  it('while the socket is down is disabled and titled, and keeps what was typed', async () => {
    await openForm();
    type('Reason', 'Robbery');
    realtime.last().drop();
    expect(publish()).toBeDisabled();
    expect(publish()).toHaveAttribute('title', 'Reconnecting…');
    expect(field('Reason').value).toBe('Robbery');
    expect(sent()).toEqual([]);
  });
});
